#include "WinMediaKey.h"

#include "PlatformLog.h"

#include <QCoreApplication>
#include <QWidget>

#include <windows.h>

namespace {
// Hot key ids of an application lie in 0x0000-0xBFFF; the program has one.
constexpr int kPlayPauseHotKey = 1;
}

WinMediaKey::WinMediaKey(QWidget *window, std::function<void()> toggle)
    : QObject(window)
    , m_window(window)
    , m_toggle(std::move(toggle))
{
    const HWND hwnd = reinterpret_cast<HWND>(window->winId());
    m_hwnd = reinterpret_cast<quintptr>(hwnd);
    // MOD_NOREPEAT: a key held down toggles once, not at the keyboard's
    // repeat rate.
    m_registered = RegisterHotKey(hwnd, kPlayPauseHotKey, MOD_NOREPEAT, VK_MEDIA_PLAY_PAUSE) != FALSE;
    if (!m_registered)
        qCWarning(lcPlatform) << "media key: the play/pause key is another program's hot key, error"
                              << GetLastError();
    QCoreApplication::instance()->installNativeEventFilter(this);
}

WinMediaKey::~WinMediaKey()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
    // A window already destroyed has given its hot keys back.
    if (m_registered)
        UnregisterHotKey(reinterpret_cast<HWND>(m_hwnd), kPlayPauseHotKey);
}

bool WinMediaKey::nativeEventFilter(const QByteArray &eventType, void *message, long *result)
{
    // Qt's event loop and its windows' procedure hand messages over under
    // these two names.
    if ((eventType != "windows_generic_MSG" && eventType != "windows_dispatcher_MSG") || !m_window)
        return false;
    const MSG *msg = static_cast<const MSG *>(message);
    if (msg->message == WM_HOTKEY && msg->wParam == WPARAM(kPlayPauseHotKey)
        && reinterpret_cast<quintptr>(msg->hwnd) == m_hwnd) {
        m_toggle();
        return true;
    }
    // Qt would turn the command into a key press for the window in front;
    // taking it here gives it the hot key's behaviour. It bubbles up from a
    // focused child window to the top, and is taken where first seen.
    if (msg->message == WM_APPCOMMAND && GET_APPCOMMAND_LPARAM(msg->lParam) == APPCOMMAND_MEDIA_PLAY_PAUSE) {
        m_toggle();
        // An application command that was handled is answered with TRUE.
        if (result)
            *result = TRUE;
        return true;
    }
    return false;
}
