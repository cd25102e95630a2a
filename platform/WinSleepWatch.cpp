#include "WinSleepWatch.h"

#include <QCoreApplication>

#include <windows.h>

WinSleepWatch::WinSleepWatch(std::function<void()> aboutToSleep, QObject *parent)
    : QObject(parent), m_aboutToSleep(std::move(aboutToSleep))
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
    if (msg->message != WM_POWERBROADCAST || msg->wParam != PBT_APMSUSPEND)
        return false;
    if (msg->time != m_lastNotice) {
        m_lastNotice = msg->time;
        m_aboutToSleep();
    }
    // Other windows and Qt still see the notice.
    return false;
}
