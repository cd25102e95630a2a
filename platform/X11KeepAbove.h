#pragma once

#include <QWindow>

// Asks the X11 window manager to keep a mapped window above all others (the
// _NET_WM_STATE_ABOVE state of the freedesktop window-manager hints), or to
// stop. Qt 5.15 writes that state only when it maps a window, so a shown
// window needs the request. False when no X server could be reached.
bool RequestKeepAbove(WId window, bool on);
