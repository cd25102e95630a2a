/*
 * Serves a course with one audio lesson and one text item, sets up a learner that only listens,
 * and reads back the positions it prints. The lesson is written to the local course folder before
 * the server starts. After that, NextLessonReport is called repeatedly with the same pending list,
 * which carries unread output lines from one call to the next.
 */
#include "LessonCourse.h"

#include "CourseFixture.h"
#include "QuillMedia.h"
#include "ServedCourse.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

namespace {

constexpr int kHeader = 184;  // version 3

QByteArray MakeLesson(const QString &work)
{
    return MakeQuillMedia(work, QStringLiteral("lesson.m4a"),
                          {"-f", "lavfi", "-i", "sine=frequency=330:sample_rate=22050", "-ac", "1", "-t",
                           QString::number(kLessonCourseSeconds), "-c:a", "aac", "-b:a", "32k"});
}

} // namespace

bool ServeLessonCourse(ServedCourse &served, int rateStep)
{
    const QString courseFolder = served.Path(QStringLiteral("library/course"));
    const QByteArray lesson = MakeLesson(served.Path(QStringLiteral(".")));
    if (lesson.isEmpty() || !QDir().mkpath(courseFolder))
        return false;
    CourseFixture fixture(served.ServerFolder());
    const QJsonArray data{
        QJsonObject{{"type", "seg"}, {"name", "Part one"}, {"stat", 1}},
        QJsonObject{{"type", "aud"}, {"_id", kCourseLesson}, {"name", "Lesson"}, {"stat", 1},
                    {"time", kLessonCourseSeconds * 1000}, {"size", QJsonArray{lesson.size() - kHeader, 0}},
                    {"cdn", QJsonArray{1, 0}}},
        QJsonObject{{"type", "txt"}, {"_id", kCourseText}, {"name", "Notes"}, {"stat", 1}, {"text", "<p>Notes</p>"}}};
    fixture.Write(fixture.CourseDir() + "/data.json", QJsonDocument(data).toJson());
    QFile local(QDir(courseFolder).filePath(QStringLiteral("%1.quill").arg(kCourseLesson)));
    if (!local.open(QIODevice::WriteOnly) || local.write(lesson) != lesson.size())
        return false;
    // The file object lives until the function returns, so without this close buffered bytes could
    // still be missing on disk when the server starts.
    local.close();
    return served.Start(courseFolder,
                        {{"prate", QString::number(rateStep)}, {"pratea", "1"}, {"pcont", "1"}});
}

void ListenToLesson(ProgramRun &learner, int saveEveryMs)
{
    learner.SetEnv(QStringLiteral("QL_OPEN"),
                   QStringLiteral("%1/%2/%3").arg(CourseFixture::kLid, CourseFixture::kCid, kCourseLesson));
    learner.SetEnv(QStringLiteral("QL_LEARN"), QStringLiteral("positions"));
    learner.SetEnv(QStringLiteral("QL_SAVE_EVERY_MS"), QString::number(saveEveryMs));
}

// Takes lines up to and including the first position report and leaves later ones in pending.
// Other lines, such as "bookmarked 5", are dropped on the way. A default LessonReport comes back
// when the learner has ended with no report left, or after 60 seconds.
LessonReport NextLessonReport(ProgramRun &learner, QStringList &pending)
{
    // The space after "watched" is optional because trimming removes it when no units are marked:
    // "at 0 watched " arrives as "at 0 watched".
    static const QRegularExpression at(QStringLiteral("^at (\\d+) watched ?([0-9a-f]*)$"));
    LessonReport report;
    const auto found = [&] {
        pending += learner.NewLines();
        while (!pending.isEmpty()) {
            const QRegularExpressionMatch match = at.match(pending.takeFirst().trimmed());
            if (match.hasMatch()) {
                report = {match.captured(1).toInt(), QByteArray::fromHex(match.captured(2).toLatin1())};
                return true;
            }
        }
        // Checked only once pending is used up, so reports already read from a learner that has
        // ended are still delivered.
        return !learner.Running();
    };
    if (!QTest::qWaitFor(found, 60000))
        report = {};
    return report;
}
