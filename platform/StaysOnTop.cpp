/*
 * Sets or clears the stays-on-top flag by one of two routes, depending on whether the window is
 * already on screen.
 */
#include "StaysOnTop.h"

#include <QWidget>
#include <QWindow>

QWidget *SetStaysOnTopFlag(QWidget *window, bool on)
{
    if (!window)
        return nullptr;
    window = window->window();
    const Qt::WindowFlags flags = on ? window->windowFlags() | Qt::WindowStaysOnTopHint
                                     : window->windowFlags() & ~Qt::WindowStaysOnTopHint;
    if (!window->isVisible() || !window->windowHandle()) {
        window->setWindowFlags(flags);
        return nullptr;
    }
    window->windowHandle()->setFlag(Qt::WindowStaysOnTopHint, on);
    // Only records the flags in the widget; the native window was changed above.
    window->overrideWindowFlags(flags);
    return window;
}
