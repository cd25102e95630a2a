/*
 * Turns one playing flag into two inhibitions, one against system sleep and one against the screen
 * saver. Both are children of this object and are deleted with it.
 */
#include "SleepInhibitor.h"

#include "Inhibition.h"

SleepInhibitor::SleepInhibitor(const QDBusConnection &bus, QObject *parent)
    : QObject(parent)
    , m_system(new Inhibition(bus, QStringLiteral("org.freedesktop.PowerManagement"),
                              {QStringLiteral("/org/freedesktop/PowerManagement/Inhibit")},
                              QStringLiteral("org.freedesktop.PowerManagement.Inhibit"),
                              QStringLiteral("Playing and downloading courses"), this))
    , m_screen(new Inhibition(bus, QStringLiteral("org.freedesktop.ScreenSaver"),
                              {QStringLiteral("/org/freedesktop/ScreenSaver"), QStringLiteral("/ScreenSaver")},
                              QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("Playing a video"),
                              this))
{
}

void SleepInhibitor::SetVideoPlaying(bool playing)
{
    // The optional starts empty and so equals neither true nor false: a first call with false
    // still gets through and takes the system's inhibition.
    if (m_videoPlaying == playing)
        return;
    m_videoPlaying = playing;
    m_system->SetWanted(true);
    m_screen->SetWanted(playing);
}
