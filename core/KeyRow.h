#pragma once

#include <QPoint>

// A sidebar row a keyboard user can reach: Enter does what a click does,
// the menu key opens the menu a right click opens, Right and Left open and
// close what the row holds.
class KeyRow
{
public:
    virtual ~KeyRow() = default;

    virtual void Activate() = 0;
    // globalPos: where the menu opens. A row without a menu ignores it.
    virtual void OpenMenu(const QPoint &globalPos) { Q_UNUSED(globalPos) }
    // Opens (on) or closes the row; false when there is nothing to do.
    virtual bool Expand(bool on)
    {
        Q_UNUSED(on)
        return false;
    }
};

class QWidget;

// The row a focusable widget stands for: the widget itself, or the row
// whose line it is. Null for any other widget.
KeyRow *KeyRowOf(QWidget *widget);
