// The sleep policy as the desktop sees it: the test publishes the power
// manager's and the screen saver's inhibition services on a private session
// bus and counts the inhibitions the program holds.
#include "LinuxPlatform.h"
#include "PrivateSessionBus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QSet>
#include <QStandardPaths>
#include <QtTest>

#include <memory>

namespace {
const QString kPowerService = QStringLiteral("org.freedesktop.PowerManagement");
const QString kPowerPath = QStringLiteral("/org/freedesktop/PowerManagement/Inhibit");
const QString kScreenService = QStringLiteral("org.freedesktop.ScreenSaver");
}

// A desktop service that grants inhibitions: Inhibit hands out a new cookie,
// UnInhibit gives one back.
class InhibitService : public QDBusVirtualObject
{
public:
    explicit InhibitService(const QString &interface)
        : m_interface(interface)
    {
    }

    int requests = 0;
    QSet<uint> held;
    QString application;

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        if (message.interface() != m_interface)
            return false;
        if (message.member() == QLatin1String("Inhibit")) {
            ++requests;
            application = message.arguments().value(0).toString();
            held.insert(++m_lastCookie);
            return connection.send(message.createReply(QVariant::fromValue(m_lastCookie)));
        }
        if (message.member() == QLatin1String("UnInhibit")) {
            held.remove(message.arguments().value(0).toUInt());
            return connection.send(message.createReply());
        }
        return false;
    }
    QString introspect(const QString &) const override { return {}; }

private:
    const QString m_interface;
    uint m_lastCookie = 0;
};

class TestSleepPolicy : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty(),
                 "needs dbus-daemon (package dbus)");
        const QString address = m_bus.Start();
        QVERIFY(!address.isEmpty());
        m_desktop = QDBusConnection::connectToBus(address, QStringLiteral("desktop"));
        QVERIFY(m_desktop.isConnected());
    }
    void init()
    {
        m_power = std::make_unique<InhibitService>(QStringLiteral("org.freedesktop.PowerManagement.Inhibit"));
        m_screen = std::make_unique<InhibitService>(QStringLiteral("org.freedesktop.ScreenSaver"));
        m_platform = std::make_unique<LinuxPlatform>();
    }
    void cleanup()
    {
        m_platform.reset();
        m_desktop.unregisterService(kPowerService);
        m_desktop.unregisterService(kScreenService);
        m_desktop.unregisterObject(kPowerPath);
        if (!m_screenPath.isEmpty())
            m_desktop.unregisterObject(m_screenPath);
        m_screenPath.clear();
    }

    void systemStaysAwakeAndScreenOnWhileAVideoPlays_data()
    {
        QTest::addColumn<QString>("screenPath");
        QTest::newRow("freedesktop path") << "/org/freedesktop/ScreenSaver";
        QTest::newRow("short path") << "/ScreenSaver";
    }
    void systemStaysAwakeAndScreenOnWhileAVideoPlays()
    {
        QFETCH(QString, screenPath);
        Publish(screenPath);

        m_platform->SetSleepPolicy(false);
        QTRY_COMPARE(m_power->held.size(), 1);
        QCOMPARE(m_power->application, QStringLiteral("Quillmoret"));
        m_platform->SetSleepPolicy(false);
        m_platform->SetSleepPolicy(true);
        QTRY_COMPARE(m_screen->held.size(), 1);
        m_platform->SetSleepPolicy(true);
        m_platform->SetSleepPolicy(false);
        QTRY_COMPARE(m_screen->held.size(), 0);
        m_platform->SetSleepPolicy(true);
        QTRY_COMPARE(m_screen->held.size(), 1);

        // One request per change of state; the system's inhibition is never let go.
        QCOMPARE(m_screen->requests, 2);
        QCOMPARE(m_power->requests, 1);
        QCOMPARE(m_power->held.size(), 1);

        m_platform.reset();
        QTRY_VERIFY(m_power->held.isEmpty() && m_screen->held.isEmpty());
    }

    // The state may change again before the screen saver answers.
    void quickChangesSettleOnTheLastState()
    {
        Publish(QStringLiteral("/org/freedesktop/ScreenSaver"));
        m_platform->SetSleepPolicy(true);
        m_platform->SetSleepPolicy(false);
        QTRY_COMPARE(m_screen->requests, 1);
        QTRY_COMPARE(m_screen->held.size(), 0);

        m_platform->SetSleepPolicy(true);
        m_platform->SetSleepPolicy(false);
        m_platform->SetSleepPolicy(true);
        QTRY_COMPARE(m_screen->held.size(), 1);
        QCOMPARE(m_screen->requests, 2);
        QCOMPARE(m_power->requests, 1);
    }

    void desktopWithoutTheServicesNeitherWaitsNorGivesUp()
    {
        QElapsedTimer clock;
        clock.start();
        m_platform->SetSleepPolicy(true);
        m_platform->SetSleepPolicy(false);
        m_platform->SetSleepPolicy(true);
        // Waiting for the refusals would take the bus timeout (25 s).
        QVERIFY(clock.elapsed() < 12000);
        // Let the refusals arrive (a request in flight is not repeated); the
        // bus may be slow while other tests keep the processors busy.
        QTest::qWait(3000);

        // The services start later, as on a session still logging in.
        Publish(QStringLiteral("/org/freedesktop/ScreenSaver"));
        m_platform->SetSleepPolicy(false);
        m_platform->SetSleepPolicy(true);
        QTRY_COMPARE(m_power->held.size(), 1);
        QTRY_COMPARE(m_screen->held.size(), 1);
    }

private:
    void Publish(const QString &screenPath)
    {
        m_screenPath = screenPath;
        QVERIFY(m_desktop.registerVirtualObject(kPowerPath, m_power.get()));
        QVERIFY(m_desktop.registerVirtualObject(screenPath, m_screen.get()));
        QVERIFY(m_desktop.registerService(kPowerService));
        QVERIFY(m_desktop.registerService(kScreenService));
    }

    PrivateSessionBus m_bus;
    QDBusConnection m_desktop{QStringLiteral("desktop")};
    std::unique_ptr<InhibitService> m_power;
    std::unique_ptr<InhibitService> m_screen;
    QString m_screenPath;
    std::unique_ptr<LinuxPlatform> m_platform;
};

QTEST_MAIN(TestSleepPolicy)
#include "tst_sleeppolicy.moc"
