#pragma once

#include <QObject>

#include <optional>

class Inhibition;
class QDBusConnection;

// The program's sleep policy on freedesktop systems: the system does not go
// to sleep while the program runs, and while a video plays the screen saver
// stays off too. Interface thread only.
class SleepInhibitor : public QObject
{
public:
    SleepInhibitor(const QDBusConnection &bus, QObject *parent);

    // The first call takes the system's inhibition for the rest of the run.
    // Only a change of state goes to the desktop; it also retries what a
    // desktop service that was not running yet refused.
    void SetVideoPlaying(bool playing);

private:
    std::optional<bool> m_videoPlaying;
    Inhibition *m_system;
    Inhibition *m_screen;
};
