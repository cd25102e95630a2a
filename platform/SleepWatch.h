#pragma once

#include <QObject>

#include <functional>

// Calls aboutToSleep when logind announces that the system is going to
// sleep (PrepareForSleep(true) on the system bus). Without a system bus or
// logind it never calls. Interface thread only.
class SleepWatch : public QObject
{
    Q_OBJECT

public:
    SleepWatch(std::function<void()> aboutToSleep, QObject *parent);

private slots:
    void OnPrepareForSleep(bool starting);

private:
    std::function<void()> m_aboutToSleep;
};
