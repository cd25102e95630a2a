// The program's database under kills and damage. Killed at random points
// while the learner's exams write to it (queued records, their deletion,
// the course documents), "ql5.db" always opens and passes SQLite's
// integrity check. A file of random bytes, or one cut short, makes start-up
// show its database error dialog; the program writes nothing into the file
// and ends normally once the dialog is answered. Each run is fixed by its
// seed.

#include "LearnerCourse.h"
#include "ServedCourse.h"

#include <QFile>
#include <QRandomGenerator>
#include <QtTest>

namespace {

constexpr int kKills = 20;
constexpr int kMostAttempts = 6;
constexpr int kDialogLimitMs = 30000;

QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

} // namespace

class TestDatabaseKills : public QObject
{
    Q_OBJECT

private:
    ServedCourse m_served;
    const ProgramProfile &m_profile = m_served.Profile();

private slots:
    void initTestCase()
    {
        QVERIFY2(ServeLearnerCourse(m_served), qPrintable(m_served.Error()));
    }

    void killedWritesLeaveAnIntactFile()
    {
        SeededRun run;
        ProgramRun learner(m_profile);
        TakeExams(learner);
        int attempts = 0;
        const int wanted = KillRounds(kKills);
        for (int kill = 0; kill < wanted; ++kill) {
            learner.SetEnv(QStringLiteral("QL_FIRST_ATTEMPT"), QString::number(attempts));
            QVERIFY2(learner.Start(qEnvironmentVariable("QL_LEARNER")), run.note);
            const int target = run.random.bounded(kMostAttempts + 1);
            int graded = 0;
            QTRY_VERIFY2_WITH_TIMEOUT((graded += learner.NewLines().size()) >= target, run.note, 60000);
            QVERIFY2(learner.Kill(), run.note);
            attempts += graded + learner.NewLines().size() + 1;
            QCOMPARE(m_profile.Query(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        }
        qInfo("%d kills, %d attempts graded, %d integrity checks passed", wanted, attempts - wanted, wanted);
    }

    void damagedFileShowsTheErrorDialog_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("random bytes") << "random";
        QTest::newRow("cut short") << "cut";
        QTest::newRow("header only") << "header";
    }

    void damagedFileShowsTheErrorDialog()
    {
        QFETCH(QString, damage);
        SeededRun run;
        const QByteArray intact = ReadFile(m_profile.DatabaseFile());
        QVERIFY2(intact.size() > 4096, run.note);
        QByteArray damaged;
        if (damage == QLatin1String("random")) {
            damaged.resize(run.random.bounded(1, 64) * 1024);
            for (char &byte : damaged)
                byte = char(run.random.generate());
        } else if (damage == QLatin1String("cut")) {
            damaged = intact.left(run.random.bounded(100, intact.size() - 1));
        } else {
            damaged = intact.left(run.random.bounded(1, 100));
        }
        // The damaged file alone, without a journal that a killed run left.
        const QString journal = m_profile.DatabaseFile() + QStringLiteral("-journal");
        QFile::remove(journal);
        QVERIFY(WriteFile(m_profile.DatabaseFile(), damaged));

        ProgramRun learner(m_profile);
        learner.SetEnv(QStringLiteral("QL_LEARN"), QStringLiteral("dialog"));
        QVERIFY2(learner.Start(qEnvironmentVariable("QL_LEARNER")), run.note);
        QVERIFY2(learner.WaitForExit(kDialogLimitMs), run.note);
        // The English text of "DbErr." and its one button, "Close APP".
        const QStringList lines = learner.NewLines();
        QVERIFY2(lines.size() == 1 && lines.first().startsWith(QLatin1String("dialog "))
                     && lines.first().contains(QLatin1String("database could not be opened"))
                     && lines.first().endsWith(QLatin1String("[Close the Program]")),
                 run.note + " " + lines.join('|').toUtf8());
        QVERIFY2(!learner.Crashed() && learner.ExitCode() == 0, run.note);
        QVERIFY2(ReadFile(m_profile.DatabaseFile()) == damaged,
                 run.note + " the program wrote into the damaged file of " + QByteArray::number(damaged.size())
                     + " bytes");
        QVERIFY2(!QFile::exists(journal), run.note + " the program began a transaction on the damaged file");
        QVERIFY(WriteFile(m_profile.DatabaseFile(), intact));
    }
};

QTEST_GUILESS_MAIN(TestDatabaseKills)
#include "tst_databasekills.moc"
