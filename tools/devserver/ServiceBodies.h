#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QVector>

// The binary bodies the player POSTs to the service address: a kind byte, a
// format version byte, then fields back to back without separators.
namespace devserver {

enum RequestKind : quint8 {
    kCourseRequest = 11,
    kExamCheck = 50,
    kPlaybackLog = 110,
    kExamResult = 111,
};
constexpr quint8 kFormatVersion = 1;

struct CourseRequest
{
    QByteArray lid;
    QByteArray cid;
    qint64 sync = 0;  // the stamp the player holds, 0 when it has none
};

struct ExamCheck
{
    QByteArray lid;
    QByteArray exam;
};

struct PlayedSpan
{
    int start = 0;  // 5-second units
    int end = 0;
};

struct ExamAnswer
{
    QByteArray question;
    int option = 0;  // index in the question's "opts"; 0 is the correct one
};

struct UploadRecord
{
    int kind = 0;  // kPlaybackLog or kExamResult
    QByteArray lid;
    QByteArray cid;
    QByteArray item;  // media item or exam
    QVector<PlayedSpan> spans;      // playback log
    int correct = 0;                // exam result: low 8 bits of the count
    QVector<ExamAnswer> answers;    // exam result, in page order
};

// Each parser fills `out` and returns an empty text, or returns why the body
// is malformed.
QString ParseCourseRequest(const QByteArray &body, CourseRequest &out);
QString ParseExamCheck(const QByteArray &body, ExamCheck &out);
QString ParseUploadRecord(const QByteArray &body, UploadRecord &out);

// The decoded record as one line of the upload log.
QJsonObject UploadRecordToJson(const UploadRecord &record);

} // namespace devserver
