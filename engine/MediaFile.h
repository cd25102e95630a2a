#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

class QRandomGenerator;

// The layout of ".quill" media files and the content-server range request:
// plain functions shared by streaming playback and offline downloads.
namespace media {

// Highest file version this program plays; new files are fetched in it.
inline constexpr int kCurrentVersion = 3;
// Bytes read to learn the header: the longest header of any version.
inline constexpr int kHeaderProbe = 186;
inline constexpr int kShortestHeader = 184;
// Build number sent to the content servers.
inline constexpr int kBuildNumber = 32;
inline constexpr int kMaxServers = 10;

// Header length of a file version, or -1 for a version this program does not know.
int HeaderLength(int version);

// What the first bytes of a media file (up to kHeaderProbe, read from offset
// 0) say about its header.
enum class HeaderCheck { Usable, Short, UnknownVersion };
HeaderCheck CheckHeader(const QByteArray &probe);

// The file variant a media item plays: the low-quality one when asked for and
// the item has one.
struct Variant
{
    QString fileName;
    qint64 mediaSize = 0;
    int mask = 0;
};
Variant ChooseVariant(const QByteArray &id, bool preferLow, const qint64 sizes[2], const int masks[2]);
QString FileName(const QByteArray &id, bool low);

// Content servers named by bits 0..9 of a mask; a mask below 1 means server 0.
QList<int> ServersFromMask(int mask);
// Shuffles in place with 32-bit draws: j = (x * (n + 1)) >> 32.
void ShuffleServers(QList<int> &servers, QRandomGenerator &random);

// The generator behind every shuffle; tests seed it.
QRandomGenerator &ShuffleRandom();
void SeedShuffleRandom(quint32 seed);

// Request number counter goes to servers[counter % n], on the even host of
// the pair during even passes over the list and the odd host otherwise.
int HostNumber(const QList<int> &servers, int counter);
QString HostPrefix(int hostNumber);
QUrl RangeRequestUrl(int hostNumber, const QString &remotePath, qint64 bytesOnDisk, int counter, int version);
// Transfer time-out: one more second for every double pass, at most 20 s.
int RequestTimeoutMs(int counter, int serverCount);
// Pause before retrying after a failure, and whether it is long enough that
// the user should be told (five double passes failed).
int RetryPauseSteps(int counter, int serverCount);
inline constexpr int kPollMs = 50;
inline bool RetryIsReported(int steps) { return steps > 10; }

// Seconds of media that are on disk, from the audio stream's index entries
// (byte positions relative to the media stream, timestamps in time-base
// units). Returns -1 when nothing can be said yet. start is where the
// previous walk stopped and is advanced.
struct IndexEntry
{
    qint64 pos;
    qint64 timestamp;
};
int DownloadedUpTo(const QList<IndexEntry> &entries, int timeBaseNum, int timeBaseDen, qint64 bytesOnDisk,
                   qint64 totalSize, int durationSeconds, int &start);

} // namespace media
