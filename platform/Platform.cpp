/*
 * Selects the platform layer at compile time and hands it out through Get, unless Install has put
 * another in force.
 */
#include "Platform.h"

// The one place that chooses the system's implementation.
#if defined(Q_OS_WIN)
#include "WindowsPlatform.h"
using SystemPlatform = WindowsPlatform;
#elif defined(Q_OS_LINUX)
#include "LinuxPlatform.h"
using SystemPlatform = LinuxPlatform;
#else
#error "Quillmoret has no platform layer for this system"
#endif

#include <atomic>

namespace {
// Null means the system's own implementation answers.
std::atomic<Platform *> g_installed{nullptr};
}

Platform &Platform::Get()
{
    if (Platform *p = g_installed.load())
        return *p;
    // Built on the first call that finds nothing installed, so installing one before that avoids
    // constructing it.
    static SystemPlatform system;
    return system;
}

// The bytes of argv are in the locale's encoding.
QStringList Platform::Arguments(int argc, char **argv) const
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

void Platform::Install(Platform *platform)
{
    g_installed.store(platform);
}

bool Platform::PrefersHighContrast() const
{
    const QByteArray forced = qgetenv("QL_HIGH_CONTRAST");
    // Any other value, such as "yes", falls through to the system's setting.
    if (forced == "1" || forced == "0")
        return forced == "1";
    return SystemHighContrast();
}
