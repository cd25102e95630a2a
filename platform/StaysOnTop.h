#pragma once

class QWidget;

// Gives the top-level window of window Qt's stays-on-top flag, or takes it
// away. QWidget::setWindowFlag would hide a shown window to recreate it, so a
// shown window takes the flag in place and its widget's own flags are brought
// along to stay true. Returns that window when it is on screen, for the
// system's own request that must follow; nullptr when Qt applies the flag
// itself as the window is shown.
QWidget *SetStaysOnTopFlag(QWidget *window, bool on);
