#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

#include <functional>

// The system's suspend and resume notices on Windows: every top-level window
// receives WM_POWERBROADCAST with PBT_APMSUSPEND shortly before the machine
// sleeps (about two seconds to act), and with PBT_APMRESUMEAUTOMATIC after
// every resume. The notice reaches each of the program's top-level windows,
// so it is taken once per broadcast. Either call may be empty. Interface
// thread only.
class WinSleepWatch : public QObject, public QAbstractNativeEventFilter
{
public:
    WinSleepWatch(std::function<void()> aboutToSleep, std::function<void()> woke, QObject *parent);
    ~WinSleepWatch() override;

    bool nativeEventFilter(const QByteArray &eventType, void *message, long *result) override;

private:
    std::function<void()> m_aboutToSleep;
    std::function<void()> m_woke;
    // The last broadcast taken, so that a second window's copy is skipped.
    unsigned long long m_lastKind = 0;
    unsigned long m_lastTime = 0;
};
