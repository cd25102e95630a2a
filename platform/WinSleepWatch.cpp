/*
 * Filters the program's native messages for suspend and resume notices and calls the matching
 * callback once per broadcast. The filter stays installed for as long as the object lives.
 */
#include "WinSleepWatch.h"

#include <QCoreApplication>

#include <windows.h>

WinSleepWatch::WinSleepWatch(std::function<void()> aboutToSleep, std::function<void()> woke, QObject *parent)
    : QObject(parent), m_aboutToSleep(std::move(aboutToSleep)), m_woke(std::move(woke))
{
    QCoreApplication::instance()->installNativeEventFilter(this);
}

WinSleepWatch::~WinSleepWatch()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool WinSleepWatch::nativeEventFilter(const QByteArray &eventType, void *message, long *)
{
    if (eventType != "windows_generic_MSG" && eventType != "windows_dispatcher_MSG")
        return false;
    const MSG *msg = static_cast<const MSG *>(message);
    if (msg->message != WM_POWERBROADCAST)
        return false;
    const std::function<void()> *call = nullptr;
    if (msg->wParam == PBT_APMSUSPEND)
        call = &m_aboutToSleep;
    else if (msg->wParam == PBT_APMRESUMEAUTOMATIC)
        call = &m_woke;
    // A notice with the kind and time of the last one taken is a copy; a resume after a suspend
    // differs in kind and passes.
    if (!call || (msg->wParam == m_lastKind && msg->time == m_lastTime))
        return false;
    // Recorded before the call, so a copy that arrives while the callback runs is skipped too.
    m_lastKind = msg->wParam;
    m_lastTime = msg->time;
    if (*call)
        (*call)();
    // Other windows and Qt still see the notice.
    return false;
}
