/*
 * Decides where a key press goes, keeping no state between calls. RouteKey applies its rules in
 * order of precedence: typed text first, then Tab, then the case of pointer use, and only then the
 * rules of the focused control. Rows and fields have a helper each, and what no rule claims falls
 * to the window's key table.
 */
#include "KeyRoute.h"

namespace {

bool Confirms(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

bool OpensMenu(int key, Qt::KeyboardModifiers modifiers)
{
    // F10 needs Shift to count here; pressed alone on a row it ends up in the key table.
    return key == Qt::Key_Menu || (key == Qt::Key_F10 && (modifiers & Qt::ShiftModifier));
}

KeyRoute RowRoute(int key, Qt::KeyboardModifiers modifiers, bool rightToLeft)
{
    switch (key) {
    case Qt::Key_Up:
        return KeyRoute::PreviousRow;
    case Qt::Key_Down:
        return KeyRoute::NextRow;
    case Qt::Key_Right:
        return rightToLeft ? KeyRoute::Collapse : KeyRoute::Expand;
    case Qt::Key_Left:
        return rightToLeft ? KeyRoute::Expand : KeyRoute::Collapse;
    case Qt::Key_Escape:
        return KeyRoute::Back;
    default:
        if (Confirms(key))
            return KeyRoute::Activate;
        return OpensMenu(key, modifiers) ? KeyRoute::Menu : KeyRoute::Table;
    }
}

bool FieldKey(int key)
{
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return true;
    default:
        return false;
    }
}

} // namespace

KeyRoute RouteKey(int key, Qt::KeyboardModifiers modifiers, FocusKind focus, bool keyboardUse, bool rightToLeft)
{
    // Typed text stays where it is typed; only the media keys pass.
    if (focus == FocusKind::Text)
        return key == Qt::Key_MediaPlay || key == Qt::Key_MediaTogglePlayPause ? KeyRoute::Table : KeyRoute::Widget;
    // Has to stand before the keyboardUse test: otherwise Tab would go to the key table after a
    // pointer press and could not move the focus.
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
        return KeyRoute::Widget;
    if (!keyboardUse)
        return KeyRoute::Table;
    switch (focus) {
    case FocusKind::Row:
        return RowRoute(key, modifiers, rightToLeft);
    case FocusKind::Button:
        if (Confirms(key) || key == Qt::Key_Space)
            return KeyRoute::Press;
        return key == Qt::Key_Escape ? KeyRoute::Back : KeyRoute::Table;
    case FocusKind::Field:
        // Escape is not among the field keys, which lets the next line turn it into Back.
        if (FieldKey(key))
            return KeyRoute::Widget;
        return key == Qt::Key_Escape ? KeyRoute::Back : KeyRoute::Table;
    case FocusKind::Player:
    case FocusKind::None:
    // Text has already returned above; it is listed so that the switch names every kind.
    case FocusKind::Text:
        break;
    }
    return KeyRoute::Table;
}
