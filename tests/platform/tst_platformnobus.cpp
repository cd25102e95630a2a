// Outside a desktop session there is no session bus: the desktop services
// are left out and the program runs on.
#include "LinuxPlatform.h"

#include <QElapsedTimer>
#include <QWidget>
#include <QtTest>

class TestNoBus : public QObject
{
    Q_OBJECT

private slots:
    void desktopServicesAreLeftOut_data()
    {
        QTest::addColumn<QByteArray>("address");
        QTest::newRow("no address") << QByteArray();
        QTest::newRow("bus not there") << QByteArray("unix:path=/nonexistent/quillmoret-test-bus");
    }
    void desktopServicesAreLeftOut()
    {
        QFETCH(QByteArray, address);
        if (address.isEmpty())
            qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        else
            qputenv("DBUS_SESSION_BUS_ADDRESS", address);

        QWidget window;
        int toggles = 0;
        QElapsedTimer clock;
        clock.start();
        {
            LinuxPlatform platform;
            platform.WatchPlayPauseKey(&window, [&] { ++toggles; });
            platform.SetPlaybackStatus(true);
            platform.SetSleepPolicy(true);
            platform.SetSleepPolicy(false);
            QTest::qWait(100);
        }
        // A call that waited for an answer would take the bus timeout (25 s).
        QVERIFY2(clock.elapsed() < 12000, "a missing bus must not hold the interface up");
        QCOMPARE(toggles, 0);
        QVERIFY(window.findChildren<QObject *>().isEmpty());
    }
};

QTEST_MAIN(TestNoBus)
#include "tst_platformnobus.moc"
