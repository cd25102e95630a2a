/*
 * Serves a course of short lessons plus the exam, prepares learner runs against it, and brings
 * records from two sources into one comparable form. LoggedRecord rebuilds a record from the
 * server's JSON log line, while QueuedRecord cuts the course header out of a queued body. Both
 * yield the kind byte followed by the payload, so what the program queued can be matched with what
 * the server received.
 */
#include "LearnerCourse.h"

#include "CourseFixture.h"
#include "ExamAttempts.h"
#include "KillRuns.h"
#include "QuillMedia.h"
#include "ServedCourse.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Bytes of the lesson file that the "size" in the course data leaves out.
constexpr int kHeader = 184;  // version 3
// Has to stay above the learner's kListenSeconds (6), or a lesson would end before the learner
// leaves it and its playback gets logged.
constexpr int kLessonSeconds = 12;

QByteArray MakeLesson(const QString &work)
{
    return MakeQuillMedia(work, QStringLiteral("lesson.m4a"),
                          {"-f", "lavfi", "-i", "sine=frequency=330:sample_rate=44100", "-ac", "2", "-t",
                           QString::number(kLessonSeconds), "-c:a", "aac"});
}

QJsonObject Exam()
{
    QJsonArray questions;
    for (int q = 0; q < ExamAttempts::kQuestions; ++q)
        questions.append(QJsonObject{{"_id", QString::fromLatin1(ExamAttempts::QuestionId(q).toHex())},
                                     {"desc", QStringLiteral("Question %1").arg(q + 1)},
                                     {"opts", QJsonArray{"a", "b", "c", "d"}}});
    return {{"type", "exm"}, {"_id", ExamAttempts::kExam}, {"name", "Exam"}, {"stat", 1},
            {"exam", QJsonObject{{"mark", 101}, {"online", 1}, {"wait", 0}, {"time", 0}}}, {"items", questions}};
}

// What a queued body starts with: the kind, a byte of 1, then the two course ids. QueuedRecord
// relies on this exact prefix.
QByteArray RecordHeader(char kind)
{
    return QByteArray(1, kind) + char(1) + QByteArray::fromHex(CourseFixture::kLid)
        + QByteArray::fromHex(CourseFixture::kCid);
}

} // namespace

// The last id byte is 0xc0 + lesson, so lesson 0 ends in c0 and lesson 23 in d7. Lesson 39 would
// give e7, the exam's own id, and from 64 on the number needs a third hex digit, which breaks the
// id's length.
QByteArray LessonId(int lesson)
{
    return QByteArray::fromHex(QByteArray("5f00000000000000000000") + QByteArray::number(0xc0 + lesson, 16));
}

bool ServeLearnerCourse(ServedCourse &served)
{
    const QString courseFolder = served.Path(QStringLiteral("course"));
    // The audio is made once and the same bytes are stored under each lesson's id; lessons differ
    // only in id and name.
    const QByteArray lessonBytes = MakeLesson(served.Path(QStringLiteral(".")));
    if (lessonBytes.isEmpty())
        return false;
    CourseFixture fixture(served.ServerFolder());
    QDir().mkpath(courseFolder);
    QJsonArray data{QJsonObject{{"type", "seg"}, {"name", "Part one"}, {"stat", 1}}};
    for (int lesson = 0; lesson < kLessons; ++lesson) {
        const QString id = QString::fromLatin1(LessonId(lesson).toHex());
        data.append(QJsonObject{{"type", "aud"}, {"_id", id}, {"name", id}, {"stat", 1},
                                {"time", kLessonSeconds * 1000},
                                {"size", QJsonArray{lessonBytes.size() - kHeader, 0}}, {"cdn", QJsonArray{1, 0}}});
        QFile local(QDir(courseFolder).filePath(id + QStringLiteral(".quill")));
        if (!local.open(QIODevice::WriteOnly) || local.write(lessonBytes) != lessonBytes.size())
            return false;
    }
    data.append(Exam());
    fixture.Write(fixture.CourseDir() + "/data.json", QJsonDocument(data).toJson());
    return served.Start(courseFolder, {{"prate", "15"}, {"pratea", "1"}});
}

void TakeExams(ProgramRun &learner, int lesson)
{
    // With the default of -1 the run opens the exam directly. With lesson 3 it opens the id ending
    // in c3, and the same "exams" part listens to it before moving on to the exam.
    const QByteArray first = lesson < 0 ? QByteArray(ExamAttempts::kExam) : LessonId(lesson).toHex();
    learner.SetEnv(QStringLiteral("QL_OPEN"), QStringLiteral("%1/%2/%3").arg(CourseFixture::kLid, CourseFixture::kCid,
                                                                            QString::fromLatin1(first)));
    learner.SetEnv(QStringLiteral("QL_LEARN"), QStringLiteral("exams"));
}

QByteArray LoggedRecord(const QByteArray &line)
{
    const QJsonObject record = QJsonDocument::fromJson(line).object();
    if (record.contains("rejected"))
        return {};
    const int kind = record.value("kind").toInt();
    if (kind == 110) {
        QByteArray payload = QByteArray(1, char(kind)) + QByteArray::fromHex(record.value("media").toString().toLatin1());
        for (const QJsonValue &span : record.value("spans").toArray())
            for (const QJsonValue &unit : span.toArray()) {
                // Each span unit is sent as two bytes, high byte first: 300 becomes 01 2c.
                const qint16 value = qint16(unit.toInt());
                payload += char((value >> 8) & 0xff);
                payload += char(value & 0xff);
            }
        return payload;
    }
    if (kind != 111)
        return {};
    QByteArray payload = QByteArray(1, char(kind)) + QByteArray::fromHex(record.value("exam").toString().toLatin1());
    payload += char(record.value("correct").toInt());
    for (const QJsonValue &answer : record.value("answers").toArray())
        payload += QByteArray::fromHex(answer.toObject().value("question").toString().toLatin1())
            + char(answer.toObject().value("option").toInt());
    return payload;
}

QByteArray QueuedRecord(const QByteArray &body)
{
    // The whole header must match, so a body of another course gives an empty result even when its
    // kind is 110 or 111.
    for (const char kind : {char(110), char(111)}) {
        const QByteArray header = RecordHeader(kind);
        if (body.startsWith(header))
            return QByteArray(1, kind) + body.mid(header.size());
    }
    return {};
}
