#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

#include <functional>

// The system's suspend notice on Windows: every top-level window receives
// WM_POWERBROADCAST with PBT_APMSUSPEND shortly before the machine sleeps
// (about two seconds to act). The notice reaches each of the program's
// top-level windows, so it is taken once per broadcast. Interface thread only.
class WinSleepWatch : public QObject, public QAbstractNativeEventFilter
{
public:
    WinSleepWatch(std::function<void()> aboutToSleep, QObject *parent);
    ~WinSleepWatch() override;

    bool nativeEventFilter(const QByteArray &eventType, void *message, long *result) override;

private:
    std::function<void()> m_aboutToSleep;
    // The broadcast's time stamp, so that a second window's copy is skipped.
    unsigned long m_lastNotice = 0;
};
