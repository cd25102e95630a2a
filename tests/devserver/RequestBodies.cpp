/*
 * Builds the binary bodies that the tests post to the service. Each starts with two fixed bytes,
 * followed by raw ids and big-endian numbers without separators, so callers must pass ids already
 * decoded with Hex().
 */
#include "RequestBodies.h"

#include <QtEndian>

namespace bodies {

namespace {

QByteArray BigEndian16(qint16 value)
{
    QByteArray bytes(2, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

} // namespace

QByteArray Hex(const char *hex)
{
    return QByteArray::fromHex(hex);
}

QByteArray CourseRequest(const QByteArray &lid, const QByteArray &cid, qint64 sync)
{
    QByteArray stamp(8, '\0');
    qToBigEndian(sync, stamp.data());
    // The literal ends at its first zero byte, but stamp carries its own length, so its zero bytes
    // are kept.
    return QByteArray("\x0b\x01") + lid + cid + stamp;
}

QByteArray ExamCheck(const QByteArray &lid, const QByteArray &exam)
{
    return QByteArray("\x32\x01") + lid + exam;
}

QByteArray PlaybackLog(const QByteArray &lid, const QByteArray &cid, const QByteArray &media,
                       const QVector<QPair<qint16, qint16>> &spans)
{
    // 0x6e is 110, the "kind" by which a fault rule picks out this request.
    QByteArray body = QByteArray("\x6e\x01") + lid + cid + media;
    for (const auto &span : spans)
        body += BigEndian16(span.first) + BigEndian16(span.second);
    return body;
}

QByteArray ExamResult(const QByteArray &lid, const QByteArray &cid, const QByteArray &exam, quint8 correct,
                      const QVector<QPair<QByteArray, quint8>> &answers)
{
    QByteArray body = QByteArray("\x6f\x01") + lid + cid + exam + char(correct);
    for (const auto &answer : answers)
        body += answer.first + char(answer.second);
    return body;
}

} // namespace bodies
