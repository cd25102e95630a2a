// The real program killed in the middle of a lesson: the next start resumes
// near where it was killed and the position bar marks what was played. The
// lesson plays at four times the speed and the program saves every 2.5 s,
// which is every ten seconds of the lesson, so the test waits a few seconds
// instead of half a minute. The kill comes when the program itself reports
// second 25.

#include "CourseFixture.h"
#include "QuillMedia.h"
#include "ServedCourse.h"
#include "WatchedUnits.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QtTest>

namespace {

constexpr int kHeader = 184;  // version 3
constexpr int kLessonSeconds = 90;
constexpr int kKillAt = 25;
constexpr char kLesson[] = "5f00000000000000000000e1";
// Four times the speed (rate step 35) and a save every 2.5 s: a save every
// ten seconds of the lesson.
constexpr char kRateStep[] = "35";
constexpr char kSaveEveryMs[] = "2500";

QByteArray MakeLesson(const QString &work)
{
    return MakeQuillMedia(work, QStringLiteral("lesson.m4a"),
                          {"-f", "lavfi", "-i", "sine=frequency=330:sample_rate=22050", "-ac", "1", "-t",
                           QString::number(kLessonSeconds), "-c:a", "aac", "-b:a", "32k"});
}

struct Report
{
    int second = -1;
    QByteArray watched;
};

// The learner's next "at N watched <hex>" line, waiting for it; second -1
// when the program ended or said nothing for a minute.
Report NextReport(ProgramRun &program, QStringList &pending)
{
    static const QRegularExpression at(QStringLiteral("^at (\\d+) watched ([0-9a-f]*)$"));
    Report report;
    const auto found = [&] {
        pending += program.NewLines();
        while (!pending.isEmpty()) {
            const QRegularExpressionMatch match = at.match(pending.takeFirst().trimmed());
            if (match.hasMatch()) {
                report = {match.captured(1).toInt(), QByteArray::fromHex(match.captured(2).toLatin1())};
                return true;
            }
        }
        return !program.Running();
    };
    if (!QTest::qWaitFor(found, 60000))
        report = {};
    return report;
}

} // namespace

class TestResumeKills : public QObject
{
    Q_OBJECT

    ServedCourse m_served;
    QString m_courseFolder = m_served.Path(QStringLiteral("library/course"));

    QVariant Stored(int key, const char *column) const
    {
        return m_served.Profile().Query(QStringLiteral("SELECT %1 FROM metas WHERE key=%2 AND id=x'%3'")
                                            .arg(QLatin1String(column)).arg(key).arg(QLatin1String(kLesson)));
    }

private slots:
    void initTestCase()
    {
        const QByteArray lesson = MakeLesson(m_served.Path(QStringLiteral(".")));
        QVERIFY(!lesson.isEmpty());
        CourseFixture fixture(m_served.ServerFolder());
        const QJsonObject entry{{"type", "aud"}, {"_id", kLesson}, {"name", "Lesson"}, {"stat", 1},
                                {"time", kLessonSeconds * 1000}, {"size", QJsonArray{lesson.size() - kHeader, 0}},
                                {"cdn", QJsonArray{1, 0}}};
        fixture.Write(fixture.CourseDir() + "/data.json",
                      QJsonDocument(QJsonArray{QJsonObject{{"type", "seg"}, {"name", "Part one"}, {"stat", 1}}, entry})
                          .toJson());
        QVERIFY(QDir().mkpath(m_courseFolder));
        QFile local(QDir(m_courseFolder).filePath(QStringLiteral("%1.quill").arg(kLesson)));
        QVERIFY(local.open(QIODevice::WriteOnly) && local.write(lesson) == lesson.size());
        local.close();
        QVERIFY2(m_served.Start(m_courseFolder, {{"prate", kRateStep}, {"pratea", "1"}, {"pcont", "1"}}),
                 qPrintable(m_served.Error()));
    }

    void killAt25ResumesAfter15WithTheMarks()
    {
        ProgramRun program(m_served.Profile());
        program.SetEnv(QStringLiteral("QL_OPEN"),
                       QStringLiteral("%1/%2/%3").arg(CourseFixture::kLid, CourseFixture::kCid, kLesson));
        program.SetEnv(QStringLiteral("QL_LEARN"), QStringLiteral("positions"));
        program.SetEnv(QStringLiteral("QL_SAVE_EVERY_MS"), QString::fromLatin1(kSaveEveryMs));
        QVERIFY(program.Start(qEnvironmentVariable("QL_LEARNER")));
        QStringList pending;
        Report report;
        while (report.second < kKillAt) {
            report = NextReport(program, pending);
            QVERIFY2(report.second >= 0, "the program ended before second 25");
        }
        QVERIFY(program.Kill());
        qInfo("killed at second %d", report.second);

        const int saved = Stored(0, "num").toInt();
        QVERIFY2(saved >= kKillAt - 10 && saved <= kKillAt, qPrintable(QString::number(saved)));
        const QByteArray units = Stored(1, "buf").toByteArray();
        for (int unit = 0; unit < 3; ++unit)
            QVERIFY2(WatchedUnits::Has(units, unit), qPrintable(QStringLiteral("unit %1 of %2").arg(unit).arg(QString::fromLatin1(units.toHex()))));

        // The next start resumes there and marks the same units on the bar.
        pending.clear();
        QVERIFY(program.Start(qEnvironmentVariable("QL_LEARNER")));
        const Report resumed = NextReport(program, pending);
        QVERIFY2(resumed.second >= 0, "no position after the restart");
        QVERIFY(program.Kill());
        qInfo("resumed at second %d", resumed.second);
        QVERIFY2(resumed.second >= 15 && resumed.second <= 25, qPrintable(QString::number(resumed.second)));
        for (int unit = 0; unit < 3; ++unit)
            QVERIFY(WatchedUnits::Has(resumed.watched, unit));
    }
};

QTEST_GUILESS_MAIN(TestResumeKills)
#include "tst_resumekills.moc"
