/*
 * Answers a request for a media file as a content server would. AnswerContent checks the query,
 * then the path, course, group and media name, then whether the server behind the host holds the
 * file, and finally the copy's version and length. The first check that fails decides the status
 * and the note. On success the answer names a file and an offset and leaves the reading to whoever
 * sends it. The parsers above it return their result through an out parameter.
 */
#include "ContentRequests.h"

#include "CourseFolder.h"
#include "Identifiers.h"

#include <QFile>
#include <QJsonArray>
#include <QRegularExpression>

#include <limits>

namespace devserver {

namespace {

// One bit per server: ten servers give 0x3ff.
constexpr int kAllServersMask = (1 << kContentServers) - 1;
constexpr int kHighestVersionByte = 255;

// The file named by the player: the media item's id in lower-case hex, "L"
// for the low-quality variant, ".quill".
struct MediaName
{
    // The 24 hex digits decoded to 12 raw bytes.
    QByteArray id;
    bool low = false;
};

// Patterns are per thread: QRegularExpression is reentrant, not thread-safe.
bool ParseMediaName(const QString &name, MediaName &out)
{
    thread_local const QRegularExpression pattern(QStringLiteral("^([0-9a-f]{24})(L?)\\.quill$"));
    const QRegularExpressionMatch m = pattern.match(name);
    if (!m.hasMatch())
        return false;
    out.id = QByteArray::fromHex(m.captured(1).toLatin1());
    out.low = !m.captured(2).isEmpty();
    return true;
}

// Accepts plain digits only, so signs, spaces and empty text are refused. Eighteen digits fit a
// qint64, so the conversion cannot overflow. A number above max is still stored in out, but the
// result is false.
bool ReadDecimal(const QString &text, qint64 max, qint64 &out)
{
    thread_local const QRegularExpression digits(QStringLiteral("^[0-9]{1,18}$"));
    if (!digits.match(text).hasMatch())
        return false;
    out = text.toLongLong();
    return out <= max;
}

// Servers holding the file: bits 0-9 of its "cdn" mask; a mask below 1 means
// server 0 alone, as the player reads it.
int ServerMask(const QJsonObject &entry, bool low)
{
    // The array's first entry is for the normal file, the second for the low-quality one.
    const int mask = ReadInt(entry.value(QLatin1String("cdn")).toArray().at(low ? 1 : 0));
    return mask < 1 ? 1 : mask & kAllServersMask;
}

// Mask 12 has bits 2 and 3 set and gives 2; a mask with no server bit gives 0.
int LowestServer(int mask)
{
    for (int s = 0; s < kContentServers; ++s) {
        if (mask & (1 << s))
            return s;
    }
    return 0;
}

} // namespace

bool ParseContentHost(const QString &host, ContentHost &out)
{
    // Up to four digits without leading zeros, so dl7 is accepted and dl07 is not. The host is put
    // in lower case first, which also makes the domain ready for comparison.
    thread_local const QRegularExpression pattern(QStringLiteral("^dl(0|[1-9][0-9]{0,3})\\.(.+)$"));
    const QRegularExpressionMatch m = pattern.match(host.toLower());
    if (!m.hasMatch())
        return false;
    out.number = m.captured(1).toInt();
    out.domain = m.captured(2);
    return true;
}

// Returns an empty string on success, otherwise the reason. The fields may come in any order and
// unknown keys are ignored, but each of the four must appear exactly once. out is filled only when
// all are valid.
QString ParseContentQuery(const QueryItems &items, ContentQuery &out)
{
    struct Field
    {
        const char *key;
        qint64 max;
        qint64 value = -1;
    };
    // The order matters: the values are read back by index below. The limits also keep the casts
    // to int from losing anything.
    Field fields[] = {{"bytes", std::numeric_limits<qint64>::max() / 2},
                      {"f", kHighestVersionByte},
                      {"r", std::numeric_limits<int>::max()},
                      {"v", std::numeric_limits<int>::max()}};
    for (Field &field : fields) {
        int seen = 0;
        for (const auto &item : items) {
            if (item.first != QLatin1String(field.key))
                continue;
            ++seen;
            if (!ReadDecimal(item.second, field.max, field.value))
                return QStringLiteral("query %1=%2 is not a number in range").arg(field.key, item.second);
        }
        // Catches both a missing field (0) and a repeated one (2 or more).
        if (seen != 1)
            return QStringLiteral("query has %1 \"%2\" fields").arg(seen).arg(field.key);
    }
    out.bytes = fields[0].value;
    out.version = int(fields[1].value);
    out.retry = int(fields[2].value);
    out.build = int(fields[3].value);
    return {};
}

Answer AnswerContent(const CourseFolder &folder, const ContentHost &host, const QString &path,
                     const QueryItems &query)
{
    ContentQuery q;
    const QString queryError = ParseContentQuery(query, q);
    if (!queryError.isEmpty())
        return Answer::Text(400, queryError);

    const QStringList parts = path.split(QLatin1Char('/'));
    // The leading slash yields an empty first part, so four path segments make five parts.
    if (parts.size() != 5 || !parts[0].isEmpty())
        return Answer::Text(404, QStringLiteral("not /<lid>/<segment>/<cid>/<file>"));
    const QByteArray lid = IdFromHex(parts[1], kLidSize);
    const QByteArray cid = IdFromHex(parts[3], kCidSize);
    if (!folder.HasCourse(lid, cid))
        return Answer::Text(404, QStringLiteral("no such course"));
    const QJsonObject group = folder.GroupInfo(lid).value;
    // The group stores its domain with a dot before and a slash after, so the host's domain is
    // wrapped the same way.
    if (group.value(QLatin1String("dom")).toString().toLower() != QLatin1Char('.') + host.domain + QLatin1Char('/'))
        return Answer::Text(404, QStringLiteral("the group's content domain is not %1").arg(host.domain));
    if (group.value(QLatin1String("path")).toString() != parts[2])
        return Answer::Text(404, QStringLiteral("not the group's path segment"));
    MediaName name;
    if (!ParseMediaName(parts[4], name))
        return Answer::Text(404, QStringLiteral("not a media file name"));
    const QJsonObject entry = FindEntry(folder.CourseData(lid, cid).value, name.id,
                                        {QStringLiteral("vid"), QStringLiteral("aud")});
    if (entry.isEmpty())
        return Answer::Text(404, QStringLiteral("no media item with that id"));

    // Two host numbers share a server: dl6 and dl7 both mean server 3.
    const int server = host.number / 2;
    if (server >= kContentServers)
        return Answer::Text(404, QStringLiteral("no content server %1").arg(server));
    const int mask = ServerMask(entry, name.low);
    // If the mask is 12 and server 0 is asked, the status is 300 + 2 * 2 = 304, which points to
    // dl4.
    if (!(mask & (1 << server))) {
        // Names the even host of a server that holds the file.
        return Answer::Text(300 + 2 * LowestServer(mask), QStringLiteral("server %1 does not hold the file").arg(server));
    }
    const QString copy = folder.MediaCopy(lid, cid, server, parts[4]);
    QFile file(copy);
    if (copy.isEmpty() || !file.open(QIODevice::ReadOnly))
        return Answer::Text(404, QStringLiteral("server %1 has no copy").arg(server));
    // The first byte of a copy is its version; for an empty file it stays 0.
    char versionByte = 0;
    file.getChar(&versionByte);
    // Only a resumed download must match, since its earlier bytes came from that version. From
    // offset 0 any version will do.
    if (q.bytes > 0 && quint8(versionByte) != q.version)
        return Answer::Text(500, QStringLiteral("server %1 holds version %2").arg(server).arg(quint8(versionByte)));
    // An offset equal to the size passes and leaves nothing to send.
    if (q.bytes > file.size())
        return Answer::Text(416, QStringLiteral("offset beyond the file's %1 bytes").arg(file.size()));
    Answer a;
    // The body stays empty, because file takes its place.
    a.file = copy;
    a.offset = q.bytes;
    a.note = QStringLiteral("%1 from %2").arg(parts[4]).arg(q.bytes);
    return a;
}

} // namespace devserver
