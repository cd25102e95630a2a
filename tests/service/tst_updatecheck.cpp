// The update check against the real devserver: every kind of answer, an
// HTTP error and no connection at all.

#include "ErrorCodes.h"
#include "ServiceNetwork.h"
#include "ServiceTestbed.h"
#include "UpdateCheck.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QtTest>

// Each data row of answers() sets up one server state, runs a single check and compares the one
// code reported, then looks at the request the devserver logged. Qt Test calls init() before every
// row, so faults and logged requests of one row do not reach the next.
class TestUpdateCheck : public QObject
{
    Q_OBJECT

private:
    ServiceTestbed m_bed;

private slots:
    void initTestCase() { QVERIFY2(m_bed.Start(), qPrintable(m_bed.Error())); }
    void init() { m_bed.Reset(); }

    void answers_data()
    {
        QTest::addColumn<QByteArray>("answer"); // null: no player.txt
        QTest::addColumn<QByteArray>("faults");
        QTest::addColumn<int>("code");
        QTest::newRow("30-32: this is the latest") << QByteArray("30-32") << QByteArray() << kNoError;
        QTest::newRow("30-33: a newer build") << QByteArray("30-33") << QByteArray() << kUpdateAvailable;
        QTest::newRow("33-33: this build is no longer supported") << QByteArray("33-33") << QByteArray()
                                                                  << kUpdateRequired;
        // The minimum equals the 32 that the request sends as v, so this is the last supported
        // case; 33-33 above is one past it.
        QTest::newRow("32-40: still supported") << QByteArray("32-40") << QByteArray() << kUpdateAvailable;
        QTest::newRow("33: one number") << QByteArray("33") << QByteArray() << kNoError;
        QTest::newRow("1-2-3: three numbers") << QByteArray("1-2-3") << QByteArray() << kNoError;
        // An empty but non-null answer, so player.txt does exist and holds just a newline, unlike
        // in the 404 row.
        QTest::newRow("empty") << QByteArray("") << QByteArray() << kNoError;
        QTest::newRow("x-33: minimum reads 0") << QByteArray("x-33") << QByteArray() << kUpdateAvailable;
        QTest::newRow("40-x: latest reads 0") << QByteArray("40-x") << QByteArray() << kNoError;
        QTest::newRow("no answer file: 404") << QByteArray() << QByteArray() << kNoError;
        // The file would give kUpdateRequired, so kNoError here shows that the failed request
        // decided the result.
        QTest::newRow("server error") << QByteArray("33-33")
                                      << QByteArray(R"({"faults":[{"file":"player","status":503}]})") << kNoError;
        QTest::newRow("no connection") << QByteArray("33-33") << QByteArray("closed") << kNoError;
    }
    void answers()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QByteArray, faults);
        QFETCH(int, code);
        QFile::remove(m_bed.fixture->Root() + "/player.txt");
        if (!answer.isNull())
            m_bed.fixture->Write("player.txt", answer + "\n");
        // "closed" is a marker of this test, not JSON for SetFaults: the service address then
        // points at a port where nothing listens.
        if (faults == "closed")
            m_bed.UseService(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(ServiceTestbed::ClosedPort())));
        else if (!faults.isEmpty())
            m_bed.SetFaults(faults);

        QNetworkAccessManager network;
        ConfigureServiceNetwork(network);
        QObject context;
        QList<int> reports;
        CheckForUpdate(network, &context, [&reports](int c) { reports << c; });
        QTRY_COMPARE_WITH_TIMEOUT(reports.size(), 1, 15000);
        QCOMPARE(reports.first(), code);
        const QJsonArray requests = m_bed.Requests("GET", "/player/");
        // One request even for the 404 and the 503; with the closed port the devserver sees none.
        QCOMPARE(requests.size(), faults == "closed" ? 0 : 1);
        if (!requests.isEmpty())
            QCOMPARE(requests[0].toObject().value("query").toString(), QStringLiteral("p=1&v=32&u="));
    }
};

QTEST_GUILESS_MAIN(TestUpdateCheck)
#include "tst_updatecheck.moc"
