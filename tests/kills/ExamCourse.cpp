/*
 * Publishes a course holding a single exam, points a learner run at it, and turns upload log lines
 * back into payload bytes. The exam takes its ids from ExamAttempts, so a payload recovered from
 * the log can be compared byte for byte with ExamAttempts::Payload of an attempt number.
 */
#include "ExamCourse.h"

#include "CourseFixture.h"
#include "ExamAttempts.h"
#include "KillRuns.h"
#include "ServedCourse.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

bool ServeExamCourse(ServedCourse &served)
{
    CourseFixture fixture(served.ServerFolder());
    QJsonArray questions;
    for (int q = 0; q < ExamAttempts::kQuestions; ++q)
        questions.append(QJsonObject{{"_id", QString::fromLatin1(ExamAttempts::QuestionId(q).toHex())},
                                     {"desc", QStringLiteral("Question %1").arg(q + 1)},
                                     {"opts", QJsonArray{"a", "b", "c", "d"}}});
    const QJsonObject exam{{"type", "exm"}, {"_id", ExamAttempts::kExam}, {"name", "Exam"}, {"stat", 1},
                           {"exam", QJsonObject{{"mark", 101}, {"online", 1}, {"wait", 0}, {"time", 0}}},
                           {"items", questions}};
    fixture.Write(fixture.CourseDir() + "/data.json",
                  QJsonDocument(QJsonArray{QJsonObject{{"type", "seg"}, {"name", "Part one"}, {"stat", 1}}, exam}).toJson());
    return served.Start(served.Path(QStringLiteral("course")));
}

void TakeExams(ProgramRun &learner)
{
    learner.SetEnv(QStringLiteral("QL_OPEN"),
                   QStringLiteral("%1/%2/%3").arg(CourseFixture::kLid, CourseFixture::kCid, ExamAttempts::kExam));
    learner.SetEnv(QStringLiteral("QL_LEARN"), QStringLiteral("exams"));
}

QByteArray LoggedExamPayload(const QByteArray &line)
{
    // A line that is not JSON parses to an empty object whose kind reads as 0, so it too returns
    // empty here.
    const QJsonObject record = QJsonDocument::fromJson(line).object();
    if (record.value("kind").toInt() != 111 || record.contains("rejected"))
        return {};
    // Same order as ExamAttempts::Payload. Attempt 4 skips question 0 and has the other five
    // right: 12 id bytes, a 5, then five entries of 13 bytes.
    QByteArray payload = QByteArray::fromHex(record.value("exam").toString().toLatin1());
    payload += char(record.value("correct").toInt());
    for (const QJsonValue &answer : record.value("answers").toArray())
        payload += QByteArray::fromHex(answer.toObject().value("question").toString().toLatin1())
            + char(answer.toObject().value("option").toInt());
    return payload;
}
