#pragma once

#include <QDBusConnection>

#include <optional>

// The desktop session's message bus, or nothing when the program runs without
// one; every desktop service of the program is optional.
std::optional<QDBusConnection> SessionBus();
