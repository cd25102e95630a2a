/*
 * Checks that the reference time of a failed exam survives in the database and yields the right
 * remaining wait. All tests share one temporary folder and the default connection. Qt Test runs
 * them in the order of declaration, and the last one drops the table, so it has to stay last.
 */
#include "Database.h"
#include "ExamFlow.h"
#include "RetakeStore.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

class TestRetakeStore : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void waitOutlivesARestart();
    void examWithoutRowHasNoWait();
    void unreadableDatabaseMeansNoWait();

private:
    QTemporaryDir m_dir;
};

namespace {

const QByteArray kExam = QByteArray::fromHex("00112233445566778899aabb");
const QByteArray kOther = QByteArray::fromHex("bbaa99887766554433221100");

void Reopen(const QString &folder)
{
    // Passing false looks the connection up without opening it. After the close, values have to
    // come from the stored database.
    QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false).close();
    QVERIFY(OpenDatabase(folder));
}

} // namespace

void TestRetakeStore::initTestCase()
{
    // Test mode redirects the standard paths away from the user's own data, so it comes before the
    // first open.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
    Reopen(m_dir.path());
}

void TestRetakeStore::waitOutlivesARestart()
{
    const qint64 failedAt = 1'800'000'000;
    StoreRetakeReference(kExam, failedAt - 999);
    StoreRetakeReference(kExam, failedAt);  // a later fail replaces the earlier
    Reopen(m_dir.path());

    QCOMPARE(ReadRetakeReference(kExam), failedAt);
    ExamStanding exam;
    exam.wait = 90;
    exam.reference = ReadRetakeReference(kExam);
    // Of 90 minutes 20 have passed, leaving 70 * 60 = 4200 seconds.
    QCOMPARE(RetakeSecondsLeft(exam, failedAt + 20 * 60), qint64(70 * 60));
}

void TestRetakeStore::examWithoutRowHasNoWait()
{
    QCOMPARE(ReadRetakeReference(kOther), qint64(0));
}

void TestRetakeStore::unreadableDatabaseMeansNoWait()
{
    QSqlQuery drop;
    QVERIFY(drop.exec(QStringLiteral("DROP TABLE metas")));
    QCOMPARE(ReadRetakeReference(kExam), qint64(0));
    StoreRetakeReference(kExam, 5);  // fails quietly
}

QTEST_GUILESS_MAIN(TestRetakeStore)
#include "tst_retakestore.moc"
