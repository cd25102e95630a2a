#include "WinKeys.h"

#include <Qt>

KeyAction KeyActionFor(int key)
{
    switch (key) {
    case Qt::Key_Space:
    case Qt::Key_MediaPlay:
    case Qt::Key_MediaTogglePlayPause:
        return KeyAction::TogglePlay;
    case Qt::Key_BracketLeft:
        return KeyAction::Slower;
    case Qt::Key_BracketRight:
        return KeyAction::Faster;
    case Qt::Key_Escape:
        return KeyAction::LeaveFullScreen;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return KeyAction::ToggleFullScreen;
    case Qt::Key_Left:
        return KeyAction::Back;
    case Qt::Key_Right:
        return KeyAction::Forward;
    case Qt::Key_Up:
        return KeyAction::Louder;
    case Qt::Key_Down:
        return KeyAction::Quieter;
    default:
        return KeyAction::None;
    }
}
