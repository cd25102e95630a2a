/*
 * Publishes the player object on the bus and passes its state and the play/pause request between
 * the bus and the program. The constructor registers the object first and then asks for a name
 * without waiting; the answer may lead to one more request under another name. An empty m_name
 * means that the object was never registered, and then neither the destructor nor SetPlaying sends
 * anything.
 */
#include "MediaKeys.h"

#include "MprisAdaptors.h"
#include "PlatformLog.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QWidget>

namespace {
const QString kObjectPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kBusName = QStringLiteral("org.mpris.MediaPlayer2.quillmoret");
// RequestName: fail at once instead of waiting in line for a taken name.
constexpr uint kDoNotQueue = 0x4;
constexpr uint kPrimaryOwner = 1;
constexpr uint kAlreadyOwner = 4;

QDBusMessage BusDaemonCall(const QString &method)
{
    return QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                          QStringLiteral("/org/freedesktop/DBus"),
                                          QStringLiteral("org.freedesktop.DBus"), method);
}
}

MediaKeys::MediaKeys(const QDBusConnection &bus, QWidget *window, std::function<void()> toggle)
    : QObject(window)
    , m_bus(bus)
    , m_window(window)
    , m_toggle(std::move(toggle))
{
    // The adaptors must be children before registerObject, because ExportAdaptors publishes the
    // adaptors attached to the object. As children they are also deleted with it.
    new MprisRoot(this);
    new MprisPlayer(this);
    if (!m_bus.registerObject(kObjectPath, this, QDBusConnection::ExportAdaptors)) {
        qCWarning(lcPlatform) << "media keys: object path" << kObjectPath << "is taken";
        return;
    }
    RequestName(kBusName, true);
}

MediaKeys::~MediaKeys()
{
    if (m_name.isEmpty())
        return;
    m_bus.unregisterObject(kObjectPath);
    // Without an application object the bus connection is going away, and the
    // name with it.
    if (QCoreApplication::instance())
        m_bus.send(BusDaemonCall(QStringLiteral("ReleaseName")) << m_name);
}

// The bus answers name requests quickly, but the interface never waits for it.
void MediaKeys::RequestName(const QString &name, bool fallBack)
{
    // Stored before the answer arrives, so the destructor releases a name still being requested,
    // and after a fallback it releases the second one.
    m_name = name;
    auto *watcher = new QDBusPendingCallWatcher(
        m_bus.asyncCall(BusDaemonCall(QStringLiteral("RequestName")) << name << kDoNotQueue), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, name, fallBack] {
        watcher->deleteLater();
        const QDBusPendingReply<uint> reply = *watcher;
        // An error takes the same way as a taken name. Process 1234 then asks for the name ending
        // in ".quillmoret.instance1234", with fallBack false, so there are at most two requests.
        if (!reply.isError() && (reply.value() == kPrimaryOwner || reply.value() == kAlreadyOwner))
            return;
        // Another copy of the program is running: publish under a name of our own.
        if (fallBack)
            RequestName(name + QStringLiteral(".instance") + QString::number(QCoreApplication::applicationPid()),
                        false);
        else
            qCWarning(lcPlatform) << "media keys: cannot own" << name << reply.error().message();
    });
}

void MediaKeys::SetPlaying(bool playing)
{
    if (playing == m_playing)
        return;
    // Kept even when nothing was published, so that Playing() and PlaybackStatus() stay right. It
    // must also precede the signal, which reads the new status from it.
    m_playing = playing;
    if (m_name.isEmpty())
        return;
    QDBusMessage changed = QDBusMessage::createSignal(kObjectPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("PropertiesChanged"));
    // The arguments are the interface, the changed values and the names of invalidated properties;
    // the last list is empty because the new value is sent along.
    changed << kPlayerInterface
            << QVariantMap{{QStringLiteral("PlaybackStatus"), PlaybackStatus()}}
            << QStringList();
    m_bus.send(changed);
}

QString MediaKeys::PlaybackStatus() const
{
    return m_playing ? QStringLiteral("Playing") : QStringLiteral("Paused");
}

void MediaKeys::Toggle()
{
    if (m_toggle)
        m_toggle();
}

void MediaKeys::RaiseWindow()
{
    if (!m_window)
        return;
    // Clears only the minimized bit, so a maximized or full-screen window comes back as it was.
    m_window->setWindowState(m_window->windowState() & ~Qt::WindowMinimized);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}
