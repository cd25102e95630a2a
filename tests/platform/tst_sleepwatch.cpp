// The notices that the system is about to sleep and that it woke: the test
// plays logind on a private bus, published as the system bus, and sends
// PrepareForSleep as logind does, before sleeping (true) and after waking
// (false).
#include "LinuxPlatform.h"
#include "PrivateSessionBus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QtTest>

namespace {

QDBusMessage PrepareForSleep(bool starting)
{
    QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/login1"),
                                                     QStringLiteral("org.freedesktop.login1.Manager"),
                                                     QStringLiteral("PrepareForSleep"));
    signal << starting;
    return signal;
}

} // namespace

// Counts every PrepareForSleep on the program's own system bus connection,
// from any sender: once it has seen a signal, so has the program.
class SignalCounter : public QObject
{
    Q_OBJECT

public:
    int seen = 0;

public slots:
    void Count(bool) { ++seen; }
};

class TestSleepWatch : public QObject
{
    Q_OBJECT

    PrivateSessionBus m_bus;

private slots:
    void onlyLogindsNoticesCall()
    {
        const QString address = m_bus.Start();
        QVERIFY(!address.isEmpty());
        // Read when the program first asks for the system bus.
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", address.toUtf8());
        QDBusConnection logind = QDBusConnection::connectToBus(address, QStringLiteral("logind"));
        QDBusConnection stranger = QDBusConnection::connectToBus(address, QStringLiteral("stranger"));
        QVERIFY(logind.isConnected() && stranger.isConnected());
        QVERIFY(logind.registerService(QStringLiteral("org.freedesktop.login1")));

        LinuxPlatform platform;
        QObject owner;
        int calls = 0;
        int wakes = 0;
        platform.WatchSleep(&owner, [&calls] { ++calls; });
        platform.WatchWake(&owner, [&wakes] { ++wakes; });
        SignalCounter counter;
        QVERIFY(QDBusConnection::systemBus().connect(QString(), QStringLiteral("/org/freedesktop/login1"),
                                                     QStringLiteral("org.freedesktop.login1.Manager"),
                                                     QStringLiteral("PrepareForSleep"), &counter, SLOT(Count(bool))));

        QVERIFY(logind.send(PrepareForSleep(true)));
        QTRY_COMPARE_WITH_TIMEOUT(calls, 1, 20000);
        QCOMPARE(wakes, 0);
        // Waking up calls only the wake watch; the same signals from a
        // sender that is not logind call nothing.
        QVERIFY(logind.send(PrepareForSleep(false)));
        QVERIFY(stranger.send(PrepareForSleep(true)));
        QVERIFY(stranger.send(PrepareForSleep(false)));
        QVERIFY(logind.send(PrepareForSleep(true)));
        QTRY_COMPARE_WITH_TIMEOUT(counter.seen, 5, 20000);
        QCOMPARE(calls, 2);
        QCOMPARE(wakes, 1);
    }
};

QTEST_GUILESS_MAIN(TestSleepWatch)
#include "tst_sleepwatch.moc"
