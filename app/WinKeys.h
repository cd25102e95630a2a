#pragma once

#include <QPoint>

// What a key does in the main window.
enum class KeyAction {
    None,
    TogglePlay,
    Slower,
    Faster,
    LeaveFullScreen,
    ToggleFullScreen,
    Back,
    Forward,
    Louder,
    Quieter,
};

KeyAction KeyActionFor(int key);

// Volume step of a wheel turn over the player area: +1 away from the user,
// -1 otherwise (a purely sideways turn included).
inline int WheelStep(QPoint angleDelta)
{
    return angleDelta.y() > 0 ? 1 : -1;
}
