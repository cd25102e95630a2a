// The keyboard's media key reaches the program through the MPRIS interfaces on
// a real (private) session bus; the test's own connection plays the desktop
// that routes the key to the player.
#include "LinuxPlatform.h"
#include "PrivateSessionBus.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QStandardPaths>
#include <QWidget>
#include <QtTest>

#include <memory>

namespace {
const QString kName = QStringLiteral("org.mpris.MediaPlayer2.quillmoret");
const QString kPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kRoot = QStringLiteral("org.mpris.MediaPlayer2");
const QString kPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");
}

// The player's PropertiesChanged signals as the desktop receives them.
class PropertiesLog : public QObject
{
    Q_OBJECT

public:
    QList<QVariantMap> playerChanges;

public slots:
    // Both MPRIS interfaces share one object path, so changes of the root interface may arrive
    // here too and are dropped.
    void Changed(const QString &interface, const QVariantMap &changed, const QStringList &)
    {
        if (interface == kPlayer)
            playerChanges << changed;
    }
};

class TestMediaKeys : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty(),
                 "needs dbus-daemon (package dbus)");
        // The bus has to be up before init builds the first LinuxPlatform, since Start also
        // publishes its address. The named desktop connection is separate from the program's own,
        // so calls between them travel through the daemon.
        const QString address = m_bus.Start();
        QVERIFY(!address.isEmpty());
        m_desktop = QDBusConnection::connectToBus(address, QStringLiteral("desktop"));
        QVERIFY(m_desktop.isConnected());
    }
    void init()
    {
        m_platform = std::make_unique<LinuxPlatform>();
        m_toggles = 0;
    }
    void cleanup()
    {
        // The window goes first, as its end withdraws the published name, and the platform that
        // watched it outlives it.
        m_window.reset();
        m_platform.reset();
    }

    void mediaKeyTogglesPlaybackWhileTheWindowLives()
    {
        Watch();
        // The name may appear only after Watch has returned, so its arrival is polled for.
        QTRY_VERIFY(Published(kName));
        QCOMPARE(Call(kName, kPlayer, QStringLiteral("PlayPause")).type(), QDBusMessage::ReplyMessage);
        QCOMPARE(m_toggles, 1);

        m_window.reset();
        QTRY_VERIFY(!Published(kName));
    }

    // toggles is the number of callbacks expected. The program hands over only a toggle, so Play
    // and Pause must call it just when the state would change: Play while playing gives 0, Pause
    // while playing gives 1. Next and Previous are answered but toggle nothing.
    void desktopCommandsFollowThePlayState_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<bool>("playing");
        QTest::addColumn<int>("toggles");
        QTest::newRow("PlayPause while paused") << "PlayPause" << false << 1;
        QTest::newRow("PlayPause while playing") << "PlayPause" << true << 1;
        QTest::newRow("Play while paused") << "Play" << false << 1;
        QTest::newRow("Play while playing") << "Play" << true << 0;
        QTest::newRow("Pause while playing") << "Pause" << true << 1;
        QTest::newRow("Pause while paused") << "Pause" << false << 0;
        QTest::newRow("Stop while playing") << "Stop" << true << 1;
        QTest::newRow("Stop while paused") << "Stop" << false << 0;
        QTest::newRow("Next") << "Next" << true << 0;
        QTest::newRow("Previous") << "Previous" << true << 0;
    }
    void desktopCommandsFollowThePlayState()
    {
        QFETCH(QString, method);
        QFETCH(bool, playing);
        QFETCH(int, toggles);
        // The state told before the player is published counts too.
        m_platform->SetPlaybackStatus(playing);
        Watch();
        QTRY_VERIFY(Published(kName));
        QCOMPARE(Call(kName, kPlayer, method).type(), QDBusMessage::ReplyMessage);
        QCOMPARE(m_toggles, toggles);
    }

    void playbackStatusFollowsTheProgram()
    {
        Watch();
        QTRY_VERIFY(Published(kName));
        PropertiesLog log;
        // An empty service name takes the signal from any sender at this path.
        QVERIFY(m_desktop.connect(QString(), kPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                  QStringLiteral("PropertiesChanged"), &log,
                                  SLOT(Changed(QString, QVariantMap, QStringList))));
        QCOMPARE(Property(kPlayer, QStringLiteral("PlaybackStatus")), QVariant(QStringLiteral("Paused")));

        m_platform->SetPlaybackStatus(true);
        // The repeat changes nothing and must send no signal; with the return to false the log
        // comes to 2 entries, not 3.
        m_platform->SetPlaybackStatus(true);
        QCOMPARE(Property(kPlayer, QStringLiteral("PlaybackStatus")), QVariant(QStringLiteral("Playing")));
        m_platform->SetPlaybackStatus(false);
        QCOMPARE(Property(kPlayer, QStringLiteral("PlaybackStatus")), QVariant(QStringLiteral("Paused")));

        QTRY_COMPARE(log.playerChanges.size(), 2);
        QCOMPARE(log.playerChanges[0].value(QStringLiteral("PlaybackStatus")), QVariant(QStringLiteral("Playing")));
        QCOMPARE(log.playerChanges[1].value(QStringLiteral("PlaybackStatus")), QVariant(QStringLiteral("Paused")));
        // log is a local object, so the subscription is ended before it goes out of scope.
        m_desktop.disconnect(QString(), kPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                             QStringLiteral("PropertiesChanged"), &log, SLOT(Changed(QString, QVariantMap, QStringList)));
    }

    void describesItselfAsAPlayerTheDesktopMayRaise()
    {
        Watch();
        QTRY_VERIFY(Published(kName));
        QCOMPARE(Property(kRoot, QStringLiteral("Identity")), QVariant(QStringLiteral("Quillmoret")));
        QCOMPARE(Property(kRoot, QStringLiteral("CanRaise")), QVariant(true));
        QCOMPARE(Property(kRoot, QStringLiteral("CanQuit")), QVariant(false));
        QCOMPARE(Property(kRoot, QStringLiteral("HasTrackList")), QVariant(false));
        QCOMPARE(Property(kPlayer, QStringLiteral("CanControl")), QVariant(true));

        // Raise has to bring back a window that is shown but minimized. The state is read right
        // after the reply, so it must be restored by then.
        m_window->show();
        m_window->setWindowState(Qt::WindowMinimized);
        QCOMPARE(Call(kName, kRoot, QStringLiteral("Raise")).type(), QDBusMessage::ReplyMessage);
        QVERIFY(!(m_window->windowState() & Qt::WindowMinimized));
        QVERIFY(m_window->isVisible());
    }

    void secondCopyPublishesUnderItsOwnName()
    {
        // The test takes the plain name first, as another running copy would, which leaves the
        // player the name with its process id: for pid 4242, kName followed by .instance4242. The
        // player runs in this process, so the pid is the test's own.
        QVERIFY(m_desktop.registerService(kName));
        Watch();
        const QString own = kName + QStringLiteral(".instance") + QString::number(QCoreApplication::applicationPid());
        QTRY_VERIFY(Published(own));
        QCOMPARE(Call(own, kPlayer, QStringLiteral("PlayPause")).type(), QDBusMessage::ReplyMessage);
        QCOMPARE(m_toggles, 1);
        // Handed back so that a later player can take the plain name.
        QVERIFY(m_desktop.unregisterService(kName));
    }

private:
    void Watch()
    {
        m_window = std::make_unique<QWidget>();
        m_platform->WatchPlayPauseKey(m_window.get(), [this] { ++m_toggles; });
    }
    // This asks the daemon, a separate process, so blocking for its answer does not depend on the
    // player in this thread.
    bool Published(const QString &name) { return m_desktop.interface()->isServiceRegistered(name); }

    // Calls the player as the desktop does and waits for the answer without
    // blocking the player, which lives on this thread.
    QDBusMessage Call(const QString &service, const QString &interface, const QString &method,
                      const QVariantList &arguments = {})
    {
        QDBusMessage call = QDBusMessage::createMethodCall(service, kPath, interface, method);
        call.setArguments(arguments);
        // The call times out after 5 seconds and the wait after 6, so a silent player normally
        // shows up as an error reply before the wait gives up. qWaitFor keeps the event loop
        // running, which the player needs in order to answer.
        const QDBusPendingCall pending = m_desktop.asyncCall(call, 5000);
        if (!QTest::qWaitFor([&] { return pending.isFinished(); }, 6000))
            return {};  // an invalid message: no answer in time
        return pending.reply();
    }
    QVariant Property(const QString &interface, const QString &name)
    {
        const QDBusMessage reply = Call(kName, QStringLiteral("org.freedesktop.DBus.Properties"),
                                        QStringLiteral("Get"), {interface, name});
        // Get wraps the value in a D-Bus variant. An error or a missing answer ends as an invalid
        // QVariant, which equals none of the expected values.
        return reply.arguments().value(0).value<QDBusVariant>().variant();
    }

    // Declared first and so destroyed last: the daemon outlives the window, the platform and the
    // desktop connection handle.
    PrivateSessionBus m_bus;
    // QDBusConnection has no default constructor, so this starts as an unconnected handle that
    // initTestCase replaces.
    QDBusConnection m_desktop{QStringLiteral("desktop")};
    std::unique_ptr<LinuxPlatform> m_platform;
    std::unique_ptr<QWidget> m_window;
    int m_toggles = 0;
};

QTEST_MAIN(TestMediaKeys)
#include "tst_mediakeys.moc"
