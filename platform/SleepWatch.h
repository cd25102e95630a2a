#pragma once

#include <QObject>

#include <functional>

// Calls aboutToSleep when logind announces that the system is going to
// sleep (PrepareForSleep(true) on the system bus) and woke when it announces
// the resume (PrepareForSleep(false)); either may be empty. Without a system
// bus or logind it never calls. Interface thread only.
class SleepWatch : public QObject
{
    Q_OBJECT

public:
    SleepWatch(std::function<void()> aboutToSleep, std::function<void()> woke, QObject *parent);

private slots:
    void OnPrepareForSleep(bool starting);

private:
    std::function<void()> m_aboutToSleep;
    std::function<void()> m_woke;
};
