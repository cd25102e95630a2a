#include "SleepWatch.h"

#include "PlatformLog.h"

#include <QDBusConnection>

SleepWatch::SleepWatch(std::function<void()> aboutToSleep, QObject *parent)
    : QObject(parent), m_aboutToSleep(std::move(aboutToSleep))
{
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) {
        qCDebug(lcPlatform) << "no system bus: no save before sleep";
        return;
    }
    bus.connect(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"), this,
                SLOT(OnPrepareForSleep(bool)));
}

void SleepWatch::OnPrepareForSleep(bool starting)
{
    // The same signal says false on waking up; only going down matters.
    if (starting && m_aboutToSleep)
        m_aboutToSleep();
}
