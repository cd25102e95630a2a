#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

// The keyboard's media play/pause key on Windows. The key is registered as a
// system-wide hot key of the window, so it reaches the program also while
// another program has the focus; the system then sends it as WM_HOTKEY.
// Remote controls, headsets and keyboards whose drivers send application
// commands deliver it as WM_APPCOMMAND to the window in front instead, and
// that is taken too. Interface thread only.
class WinMediaKey : public QObject, public QAbstractNativeEventFilter
{
public:
    // A child of window: the hot key goes with it.
    WinMediaKey(QWidget *window, std::function<void()> toggle);
    ~WinMediaKey() override;

    // False when another program holds the key as its hot key; the
    // application commands still arrive while the window is in front.
    bool Registered() const { return m_registered; }

    bool nativeEventFilter(const QByteArray &eventType, void *message, long *result) override;

private:
    QPointer<QWidget> m_window;
    std::function<void()> m_toggle;
    quintptr m_hwnd = 0;  // the window the hot key was registered for
    bool m_registered = false;
};
