/*
 * Derives file names, header lengths, server choice, request timing and download progress for
 * media files. A mask becomes a server list, and a rising request counter then selects the host,
 * time-out and pause. Only the shuffle generator is shared state; callers keep the counter and the
 * index walk position.
 */
#include "MediaFile.h"

#include <QRandomGenerator>

#include <algorithm>

namespace media {

int HeaderLength(int version)
{
    switch (version) {
    case 0: return 186;
    case 1: return 184;
    case 2: return 186;
    case 3: return 184;
    default: return -1;
    }
}

HeaderCheck CheckHeader(const QByteArray &probe)
{
    if (probe.size() < kShortestHeader)
        return HeaderCheck::Short;
    return HeaderLength(quint8(probe.at(0))) < 0 ? HeaderCheck::UnknownVersion : HeaderCheck::Usable;
}

QString FileName(const QByteArray &id, bool low)
{
    return QString::fromLatin1(id.toHex()) + (low ? QStringLiteral("L.quill") : QStringLiteral(".quill"));
}

Variant ChooseVariant(const QByteArray &id, bool preferLow, const qint64 sizes[2], const int masks[2])
{
    const bool low = preferLow && sizes[1] != 0;
    return {FileName(id, low), sizes[low ? 1 : 0], masks[low ? 1 : 0]};
}

QList<int> ServersFromMask(int mask)
{
    if (mask < 1)
        mask = 1;
    QList<int> servers;
    for (int i = 0; i < kMaxServers; ++i)
        if (mask & (1 << i))
            servers.append(i);
    return servers;
}

void ShuffleServers(QList<int> &servers, QRandomGenerator &random)
{
    for (int n = servers.size() - 1; n >= 1; --n) {
        const quint64 x = random.generate();
        // Scales the draw to 0..n without a modulo: n = 3 and x = 2^31 give j = 2.
        const int j = int((x * quint64(n + 1)) >> 32);
        std::swap(servers[n], servers[j]);
    }
}

namespace {
QRandomGenerator g_shuffle(QRandomGenerator::system()->generate());
}

QRandomGenerator &ShuffleRandom()
{
    return g_shuffle;
}

void SeedShuffleRandom(quint32 seed)
{
    g_shuffle.seed(seed);
}

int HostNumber(const QList<int> &servers, int counter)
{
    // The list must not be empty, as its size is the divisor. Servers {2, 5} with counters 0 to 3
    // give hosts 4, 10, 5, 11.
    const int n = servers.size();
    return 2 * servers.at(counter % n) + (counter / n) % 2;
}

QString HostPrefix(int hostNumber)
{
    return QStringLiteral("http://dl%1").arg(hostNumber);
}

QUrl RangeRequestUrl(int hostNumber, const QString &remotePath, qint64 bytesOnDisk, int counter, int version)
{
    return QUrl(HostPrefix(hostNumber) + remotePath
                + QStringLiteral("?bytes=%1&r=%2&f=%3&v=%4").arg(bytesOnDisk).arg(counter).arg(version).arg(kBuildNumber));
}

int RequestTimeoutMs(int counter, int serverCount)
{
    // With two servers, counters 0 to 3 give 1000 ms and 4 to 7 give 2000 ms.
    return std::min((counter / (2 * serverCount) + 1) * 1000, 20000);
}

int RetryPauseSteps(int counter, int serverCount)
{
    const int k = counter / (2 * serverCount);
    // Runs from 2 to 20 steps; k = 5 gives 12, the first value RetryIsReported accepts.
    return std::min(k, 9) * 2 + 2;
}

int DownloadedUpTo(const QList<IndexEntry> &entries, int timeBaseNum, int timeBaseDen, qint64 bytesOnDisk,
                   qint64 totalSize, int durationSeconds, int &start)
{
    if (bytesOnDisk >= totalSize)
        return durationSeconds;
    for (int i = std::max(start, 0); i < entries.size(); ++i) {
        if (entries[i].pos < bytesOnDisk)
            continue;
        start = i;
        if (i < 2 || timeBaseDen == 0)
            return -1;
        // Steps back two entries from the first one not yet on disk. Timestamp 96000 in a 1/48000
        // time base gives 2 seconds.
        return int(entries[i - 2].timestamp * timeBaseNum / timeBaseDen);
    }
    return durationSeconds;
}

} // namespace media
