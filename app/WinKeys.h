#pragma once

#include <QObject>
#include <QPoint>

#include <functional>

class QKeyEvent;
class QWidget;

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
    Bookmark,
};

KeyAction KeyActionFor(int key);

// Volume step of a wheel turn over the player area: +1 away from the user,
// -1 otherwise (a purely sideways turn included).
inline int WheelStep(QPoint angleDelta)
{
    return angleDelta.y() > 0 ? 1 : -1;
}

// A line edit, an editable text view, a spin box: a widget that keeps the
// keys typed into it, the ones it has no use for included.
bool TakesTypedText(const QWidget *widget);
// Every key but the media keys, which act on playback wherever the focus is.
bool TypedKey(int key);

// Shows the window the keys pressed on its focused widget before that
// widget sees them, so a sidebar list that took the focus on a click does
// not take the arrows for scrolling, and the window decides where each key
// goes (RouteKey). Keys sent to the window itself are the window's to
// handle. Watches the whole application; interface thread only.
class KeyRouter : public QObject
{
public:
    // handle returns whether the window used the key.
    KeyRouter(QWidget *window, std::function<bool(QWidget *focus, QKeyEvent *)> handle);
    ~KeyRouter() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window;
    std::function<bool(QWidget *focus, QKeyEvent *)> m_handle;
};
