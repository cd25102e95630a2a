// The real program killed in the middle of a lesson: the next start resumes
// near where it was killed and the position bar marks what was played. The
// lesson plays at normal speed with the program's own save interval: at a
// faster rate the saves' timer jitter counts several times over in lesson
// seconds, and a late save would look like a lost one. The kill comes when
// the program itself reports second 25.

#include "LessonCourse.h"
#include "ProgressSaves.h"
#include "ServedCourse.h"
#include "WatchedUnits.h"

#include <QtTest>

namespace {

constexpr int kKillAt = 25;
constexpr int kNormalSpeed = 5;

} // namespace

class TestResumeKills : public QObject
{
    Q_OBJECT

    ServedCourse m_served;

    QVariant Stored(int key, const char *column) const
    {
        return m_served.Profile().Query(QStringLiteral("SELECT %1 FROM metas WHERE key=%2 AND id=x'%3'")
                                            .arg(QLatin1String(column)).arg(key).arg(QLatin1String(kCourseLesson)));
    }

private slots:
    void initTestCase() { QVERIFY2(ServeLessonCourse(m_served, kNormalSpeed), qPrintable(m_served.Error())); }

    void killAt25ResumesAfter15WithTheMarks()
    {
        ProgramRun program(m_served.Profile());
        ListenToLesson(program, ProgressSaves::kSaveEveryMs);
        QVERIFY(program.Start(qEnvironmentVariable("QL_LEARNER")));
        QStringList pending;
        LessonReport report;
        while (report.second < kKillAt) {
            report = NextLessonReport(program, pending);
            QVERIFY2(report.second >= 0, "the program ended before second 25");
        }
        QVERIFY(program.Kill());
        qInfo("killed at second %d", report.second);

        const int saved = Stored(0, "num").toInt();
        QVERIFY2(saved >= kKillAt - 10 && saved <= kKillAt, qPrintable(QString::number(saved)));
        const QByteArray units = Stored(1, "buf").toByteArray();
        for (int unit = 0; unit < 3; ++unit)
            QVERIFY2(WatchedUnits::Has(units, unit),
                     qPrintable(QStringLiteral("unit %1 of %2").arg(unit).arg(QString::fromLatin1(units.toHex()))));

        // The next start resumes there and marks the same units on the bar.
        pending.clear();
        QVERIFY(program.Start(qEnvironmentVariable("QL_LEARNER")));
        const LessonReport resumed = NextLessonReport(program, pending);
        QVERIFY2(resumed.second >= 0, "no position after the restart");
        QVERIFY(program.Kill());
        qInfo("resumed at second %d", resumed.second);
        QVERIFY2(resumed.second >= 15 && resumed.second <= 25, qPrintable(QString::number(resumed.second)));
        QVERIFY2(resumed.second >= saved, qPrintable(QStringLiteral("%1 < %2").arg(resumed.second).arg(saved)));
        for (int unit = 0; unit < 3; ++unit)
            QVERIFY(WatchedUnits::Has(resumed.watched, unit));
    }
};

QTEST_GUILESS_MAIN(TestResumeKills)
#include "tst_resumekills.moc"
