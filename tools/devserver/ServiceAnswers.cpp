/*
 * Answers the course service's requests from the course folder. AnswerService routes by method and
 * path; a POST to "/" goes on to AnswerPost, which picks the handler by the first body byte. Those
 * handlers parse the body first (400), then look the identifiers up (404), and only then work on
 * documents or logs. Uploads change state: a record goes to the upload log and a passed exam into
 * the user document, from where the next course request returns it.
 */
#include "ServiceAnswers.h"

#include "CourseFolder.h"
#include "Identifiers.h"
#include "ServiceBodies.h"
#include "UploadLog.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace devserver {

namespace {

constexpr char kBinaryType[] = "application/octet-stream";

Answer JsonAnswer(const QJsonObject &object)
{
    Answer a;
    a.contentType = "application/json";
    a.body = QJsonDocument(object).toJson(QJsonDocument::Compact);
    return a;
}

// The course documents go along only when the player's stamp differs from
// the folder's; the group's documents always do.
Answer AnswerCourseRequest(const CourseFolder &folder, const QByteArray &body)
{
    CourseRequest request;
    const QString error = ParseCourseRequest(body, request);
    if (!error.isEmpty())
        return Answer::Text(400, error);
    if (!folder.HasCourse(request.lid, request.cid))
        return Answer::Text(404, QStringLiteral("unknown course"));

    const auto user = folder.UserDocument(request.lid);
    const auto group = folder.GroupInfo(request.lid);
    QJsonObject reply{{QStringLiteral("lcn"),
                       QJsonObject{{QStringLiteral("data"), user.value}, {QStringLiteral("info"), group.value}}}};
    QStringList documentErrors{user.error, group.error};
    const qint64 stamp = folder.SyncStamp(request.lid, request.cid);
    // Any difference counts, not just an older stamp: with the folder at 7, a player sending 5 or
    // 9 gets the documents, one sending 7 does not.
    if (stamp != request.sync) {
        const auto info = folder.CourseInfo(request.lid, request.cid);
        const auto data = folder.CourseData(request.lid, request.cid);
        documentErrors << info.error << data.error;
        reply.insert(QStringLiteral("crs"), QJsonObject{{QStringLiteral("info"), info.value},
                                                        {QStringLiteral("data"), data.value},
                                                        {QStringLiteral("sync"), stamp}});
    }
    // Documents read without trouble add empty strings; what is left after removing them are real
    // errors, and one is enough to fail the whole reply.
    documentErrors.removeAll(QString());
    if (!documentErrors.isEmpty())
        return Answer::Text(500, documentErrors.join(QStringLiteral("; ")));
    Answer a = JsonAnswer(reply);
    a.note = reply.contains(QLatin1String("crs")) ? QStringLiteral("documents, stamp %1").arg(stamp)
                                                  : QStringLiteral("stamp %1 unchanged").arg(stamp);
    return a;
}

Answer AnswerExamCheck(const CourseFolder &folder, const QByteArray &body)
{
    ExamCheck check;
    const QString error = ParseExamCheck(body, check);
    if (!error.isEmpty())
        return Answer::Text(400, error);
    if (!folder.HasGroup(check.lid))
        return Answer::Text(404, QStringLiteral("unknown group"));
    Answer a;
    const std::optional<QByteArray> wait = folder.ExamWait(check.lid, check.exam);
    // Without a wait the header is left out altogether; that is not an error, and the note says
    // so.
    if (wait)
        a.headers.append({"x-wait", *wait});
    a.note = wait ? QStringLiteral("x-wait %1").arg(QString::fromLatin1(*wait)) : QStringLiteral("no x-wait");
    return a;
}

// Records a pass in the user document so that the next course request
// returns the exam among "exams".
QString RecordPass(CourseFolder &folder, const UploadRecord &record)
{
    const QJsonObject exam = FindEntry(folder.CourseData(record.lid, record.cid).value, record.item,
                                       {QStringLiteral("exm")});
    // An exam not found in the course data is no error: the upload stays logged, but no pass is
    // recorded.
    if (exam.isEmpty())
        return {};
    int correct = 0;
    // Option 0 counts as correct, so the pass is worked out from the answers themselves, not from
    // the count the player sent.
    for (const ExamAnswer &answer : record.answers)
        correct += answer.option == 0;
    // The exam's own question count is the base, so questions missing from the upload count as
    // wrong.
    const int questions = exam.value(QLatin1String("items")).toArray().size();
    const int mark = ReadInt(exam.value(QLatin1String("exam")).toObject().value(QLatin1String("mark")));
    if (!ExamPasses(correct, questions, mark))
        return {};
    return folder.AddPassedExam(record.lid, record.item);
}

Answer AnswerUpload(CourseFolder &folder, UploadLog &uploads, const QByteArray &body)
{
    UploadRecord record;
    const QString error = ParseUploadRecord(body, record);
    if (!error.isEmpty())
        return Answer::Text(400, error);
    if (!folder.HasCourse(record.lid, record.cid))
        return Answer::Text(404, QStringLiteral("unknown course"));
    // The log line is written before the pass, so a 500 from RecordPass still leaves the record in
    // the log.
    if (!uploads.Append(UploadRecordToJson(record)))
        return Answer::Text(500, QStringLiteral("cannot write %1").arg(uploads.Path()));
    const QString passError = record.kind == kExamResult ? RecordPass(folder, record) : QString();
    if (!passError.isEmpty())
        return Answer::Text(500, passError);
    Answer a;
    a.note = QStringLiteral("record %1 logged").arg(record.kind);
    return a;
}

Answer AnswerPost(CourseFolder &folder, UploadLog &uploads, const ServiceRequest &request)
{
    // Parameters are cut off and case is ignored: "Application/Octet-Stream; x=1" is accepted.
    const QByteArray mediaType = request.contentType.split(';').value(0).trimmed().toLower();
    if (mediaType != kBinaryType)
        return Answer::Text(400, QStringLiteral("content type \"%1\"").arg(QString::fromLatin1(request.contentType)));
    switch (request.body.isEmpty() ? 0 : quint8(request.body[0])) {
    case kCourseRequest:
        return AnswerCourseRequest(folder, request.body);
    case kExamCheck:
        return AnswerExamCheck(folder, request.body);
    // Takes the upload kinds and all unknown ones, 0 for an empty body included; ParseUploadRecord
    // refuses the unknown ones, which gives a 400.
    default:
        return AnswerUpload(folder, uploads, request.body);
    }
}

Answer AnswerPicture(const CourseFolder &folder, const QString &name)
{
    const QString path = folder.PicturePath(name);
    if (path.isEmpty())
        return Answer::Text(404, QStringLiteral("no picture \"%1\"").arg(name));
    // Only the path is set; WriteAnswer has the bytes read while they are sent.
    Answer a;
    a.file = path;
    a.note = name;
    return a;
}

Answer AnswerUpdateCheck(const CourseFolder &folder)
{
    const auto text = folder.UpdateAnswer();
    if (!text)
        return Answer::Text(404, QStringLiteral("no player.txt"));
    Answer a;
    a.contentType = "text/plain";
    a.body = *text;
    a.note = QString::fromLatin1(*text);
    return a;
}

} // namespace

bool ExamPasses(int correct, int questions, int minimumPercent)
{
    // Avoids dividing by zero; an exam without questions passes only if no positive minimum is
    // set.
    if (questions <= 0)
        return minimumPercent <= 0;
    // Adding 0.5 before the cut to int does the rounding: 2 of 3 is 66.67, which becomes 67 and
    // meets a minimum of 67; 1 of 8 is 12.5, which becomes 13.
    const int percent = int(correct * 100.0 / questions + 0.5);
    return percent >= minimumPercent;
}

Answer AnswerService(CourseFolder &folder, UploadLog &uploads, const ServiceRequest &request)
{
    const QString picturePrefix = QStringLiteral("/img/");
    if (request.method == "POST" && request.path == QLatin1String("/")) {
        Answer a = AnswerPost(folder, uploads, request);
        // A refused POST goes to the upload log too, with its reason and its whole body in hex.
        // The result of this Append is not checked; the answer stays as it was.
        if (a.status >= 400) {
            const quint8 kind = request.body.isEmpty() ? 0 : quint8(request.body[0]);
            uploads.Append({{QStringLiteral("rejected"), a.note},
                            {QStringLiteral("status"), a.status},
                            {QStringLiteral("kind"), kind},
                            {QStringLiteral("body"), Hex(request.body)}});
        }
        return a;
    }
    if (request.method == "GET" && request.path.startsWith(picturePrefix))
        return AnswerPicture(folder, request.path.mid(picturePrefix.size()));
    if (request.method == "GET" && request.path == QLatin1String("/player/"))
        return AnswerUpdateCheck(folder);
    return Answer::Text(404, QStringLiteral("nothing at %1 %2").arg(QString::fromLatin1(request.method), request.path));
}

} // namespace devserver
