/*
 * Takes the binary bodies of the course service apart and turns upload records into JSON. The
 * parsers return a reason or an empty string, and their output counts only with the latter. The
 * public ones check kind and version first, then the length, and only then read fields at fixed
 * offsets; this order keeps the reads inside the body. Numbers are big-endian, identifiers raw
 * bytes of fixed size.
 */
#include "ServiceBodies.h"

#include "Identifiers.h"

#include <QJsonArray>
#include <QtEndian>

namespace devserver {

namespace {

constexpr int kHeadSize = 2;         // kind and format version
constexpr int kSyncSize = 8;
constexpr int kSpanSize = 4;         // two signed 16-bit units
constexpr int kAnswerSize = kEntryIdSize + 1;
constexpr int kHighestOption = 3;    // four options at most

// Checks kind and version; returns why they are wrong, or "".
QString CheckHead(const QByteArray &body, quint8 kind)
{
    if (body.size() < kHeadSize)
        return QStringLiteral("body shorter than its kind and version");
    if (quint8(body[0]) != kind)
        return QStringLiteral("kind %1 where %2 was expected").arg(quint8(body[0])).arg(kind);
    if (quint8(body[1]) != kFormatVersion)
        return QStringLiteral("format version %1").arg(quint8(body[1]));
    return {};
}

QString CheckSize(const QByteArray &body, int expected)
{
    if (body.size() != expected)
        return QStringLiteral("%1 bytes where %2 were expected").arg(body.size()).arg(expected);
    return {};
}

QString ParsePlaybackLog(const QByteArray &payload, UploadRecord &out)
{
    const int pairsBytes = payload.size() - kEntryIdSize;
    // At least one span is needed: 12 + 4 = 16 bytes is the shortest payload, and 20 bytes hold
    // two spans.
    if (pairsBytes <= 0 || pairsBytes % kSpanSize != 0)
        return QStringLiteral("playback log of %1 bytes is not an id and whole spans").arg(payload.size());
    out.item = payload.left(kEntryIdSize);
    const auto *p = reinterpret_cast<const uchar *>(payload.constData()) + kEntryIdSize;
    for (int i = 0; i < pairsBytes / kSpanSize; ++i, p += kSpanSize) {
        PlayedSpan span{qFromBigEndian<qint16>(p), qFromBigEndian<qint16>(p + 2)};
        // A span may be empty (start equal to end) but must not be negative or run backwards.
        if (span.start < 0 || span.end < span.start)
            return QStringLiteral("span %1 runs from %2 to %3").arg(i).arg(span.start).arg(span.end);
        out.spans.append(span);
    }
    return {};
}

QString ParseExamResult(const QByteArray &payload, UploadRecord &out)
{
    const int answersBytes = payload.size() - kEntryIdSize - 1;
    // Unlike a playback log, an exam result may have an empty list: 13 bytes are an id and a
    // count, 39 add two answers of 13 bytes.
    if (answersBytes < 0 || answersBytes % kAnswerSize != 0)
        return QStringLiteral("exam result of %1 bytes is not an id, a count and whole answers").arg(payload.size());
    out.item = payload.left(kEntryIdSize);
    out.correct = quint8(payload[kEntryIdSize]);
    int zeroOptions = 0;
    for (int at = kEntryIdSize + 1; at < payload.size(); at += kAnswerSize) {
        ExamAnswer answer{payload.mid(at, kEntryIdSize), quint8(payload[at + kEntryIdSize])};
        if (answer.option > kHighestOption)
            return QStringLiteral("option %1 of question %2").arg(answer.option).arg(Hex(answer.question));
        zeroOptions += answer.option == 0;
        out.answers.append(answer);
    }
    // The count travels in one byte, so the comparison is modulo 256: 260 answers with option 0
    // must come with a count of 4.
    if ((zeroOptions & 0xFF) != out.correct)
        return QStringLiteral("%1 correct counted but %2 answers chose option 0").arg(out.correct).arg(zeroOptions);
    return {};
}

} // namespace

QString ParseCourseRequest(const QByteArray &body, CourseRequest &out)
{
    QString error = CheckHead(body, kCourseRequest);
    // 34 bytes in all: kind and version, lid at 2, cid at 14, the stamp at 26.
    if (error.isEmpty())
        error = CheckSize(body, kHeadSize + kLidSize + kCidSize + kSyncSize);
    if (!error.isEmpty())
        return error;
    out.lid = body.mid(kHeadSize, kLidSize);
    out.cid = body.mid(kHeadSize + kLidSize, kCidSize);
    out.sync = qFromBigEndian<qint64>(body.constData() + kHeadSize + kLidSize + kCidSize);
    return {};
}

QString ParseExamCheck(const QByteArray &body, ExamCheck &out)
{
    QString error = CheckHead(body, kExamCheck);
    if (error.isEmpty())
        error = CheckSize(body, kHeadSize + kLidSize + kEntryIdSize);
    if (!error.isEmpty())
        return error;
    out.lid = body.mid(kHeadSize, kLidSize);
    // The size check has fixed the body at 26 bytes, so the rest is exactly one entry id.
    out.exam = body.mid(kHeadSize + kLidSize);
    return {};
}

QString ParseUploadRecord(const QByteArray &body, UploadRecord &out)
{
    const quint8 kind = body.isEmpty() ? 0 : quint8(body[0]);
    // Two kinds are valid here, so the kind is checked first and then handed to CheckHead, which
    // is left to test length and version.
    if (kind != kPlaybackLog && kind != kExamResult)
        return QStringLiteral("kind %1 is not an upload record").arg(kind);
    QString error = CheckHead(body, kind);
    if (!error.isEmpty())
        return error;
    constexpr int kPayloadAt = kHeadSize + kLidSize + kCidSize;
    if (body.size() < kPayloadAt)
        return QStringLiteral("%1 bytes cannot hold both identifiers").arg(body.size());
    // Cleared because the payload parsers append: a record used twice would otherwise keep the
    // spans or answers of the first body.
    out = UploadRecord();
    out.kind = kind;
    out.lid = body.mid(kHeadSize, kLidSize);
    out.cid = body.mid(kHeadSize + kLidSize, kCidSize);
    const QByteArray payload = body.mid(kPayloadAt);
    return kind == kPlaybackLog ? ParsePlaybackLog(payload, out) : ParseExamResult(payload, out);
}

QJsonObject UploadRecordToJson(const UploadRecord &record)
{
    QJsonObject line{{QStringLiteral("kind"), record.kind},
                     {QStringLiteral("lid"), Hex(record.lid)},
                     {QStringLiteral("cid"), Hex(record.cid)}};
    // The item goes out as "media" or "exam" depending on the kind. Any kind other than a playback
    // log is written as an exam result.
    if (record.kind == kPlaybackLog) {
        QJsonArray spans;
        for (const PlayedSpan &span : record.spans)
            spans.append(QJsonArray{span.start, span.end});
        line.insert(QStringLiteral("media"), Hex(record.item));
        line.insert(QStringLiteral("spans"), spans);
    } else {
        QJsonArray answers;
        for (const ExamAnswer &answer : record.answers)
            answers.append(QJsonObject{{QStringLiteral("question"), Hex(answer.question)},
                                       {QStringLiteral("option"), answer.option}});
        line.insert(QStringLiteral("exam"), Hex(record.item));
        line.insert(QStringLiteral("correct"), record.correct);
        line.insert(QStringLiteral("answers"), answers);
    }
    return line;
}

} // namespace devserver
