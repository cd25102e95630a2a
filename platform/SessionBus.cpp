#include "SessionBus.h"

#include "PlatformLog.h"

#include <QDBusError>

std::optional<QDBusConnection> SessionBus()
{
    // Without an address libdbus would try to launch a bus of its own through
    // X11; outside a desktop session the program simply does without.
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return std::nullopt;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        qCDebug(lcPlatform) << "no session bus:" << bus.lastError().message();
        return std::nullopt;
    }
    return bus;
}
