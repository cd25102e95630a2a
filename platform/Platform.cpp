#include "Platform.h"

#include "LinuxPlatform.h"

#include <atomic>

namespace {
std::atomic<Platform *> g_installed{nullptr};
}

Platform &Platform::Get()
{
    if (Platform *p = g_installed.load())
        return *p;
    static LinuxPlatform system;
    return system;
}

void Platform::Install(Platform *platform)
{
    g_installed.store(platform);
}
