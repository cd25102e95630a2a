/*
 * Assembles the binary request bodies from a shared two-byte head and the caller's fields. No
 * lengths are written or checked here, so callers must pass identifiers of the size the service
 * expects.
 */
#include "ServiceRecords.h"

#include <QtEndian>

namespace {
constexpr int kUploadKindBase = 109;

QByteArray Head(quint8 kind)
{
    QByteArray body;
    body.append(char(kind));
    body.append(char(kRecordFormatVersion));
    return body;
}
}

QByteArray CourseRequestBody(const QByteArray &lid, const QByteArray &cid, qint64 sync)
{
    char stamp[sizeof(qint64)];
    qToBigEndian(sync, stamp);
    return Head(kCourseRequestKind) + lid + cid + QByteArray(stamp, sizeof stamp);
}

QByteArray ExamCheckBody(const QByteArray &lid, const QByteArray &payload)
{
    return Head(kExamCheckKind) + lid + payload;
}

QByteArray UploadRecordBody(int kind, const QByteArray &lid, const QByteArray &cid, const QByteArray &payload)
{
    // Kind -1 gives 110 and kind -2 gives 111.
    return Head(quint8(kUploadKindBase - kind)) + lid + cid + payload;
}
