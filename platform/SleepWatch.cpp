/*
 * Subscribes to logind's sleep signal on the system bus and passes each one to the matching
 * callback.
 */
#include "SleepWatch.h"

#include "PlatformLog.h"

#include <QDBusConnection>

SleepWatch::SleepWatch(std::function<void()> aboutToSleep, std::function<void()> woke, QObject *parent)
    : QObject(parent), m_aboutToSleep(std::move(aboutToSleep)), m_woke(std::move(woke))
{
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) {
        qCDebug(lcPlatform) << "no system bus: no notice of sleep and wake";
        return;
    }
    // The slot is looked up by its text signature at run time, so renaming it or changing its
    // parameter breaks the connection without a compile error.
    bus.connect(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"), this,
                SLOT(OnPrepareForSleep(bool)));
}

void SleepWatch::OnPrepareForSleep(bool starting)
{
    // The same signal says false on waking up.
    const std::function<void()> &call = starting ? m_aboutToSleep : m_woke;
    if (call)
        call();
}
