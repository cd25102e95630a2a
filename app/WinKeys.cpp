/*
 * Sorts key presses for the window. A KeyRouter, installed on the application, sees a press before
 * the focused control does and hands it to its handler, whose true keeps it from that control.
 * KeyActionFor turns a key code into a player action, and the two typing tests together tell when
 * a key belongs to a text field.
 */
#include "WinKeys.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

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
    case Qt::Key_B:
        return KeyAction::Bookmark;
    default:
        return KeyAction::None;
    }
}

bool TakesTypedText(const QWidget *widget)
{
    // The toolkit's own mark of a widget that accepts text input.
    return widget && widget->testAttribute(Qt::WA_InputMethodEnabled);
}

// Arrows, Enter and Escape count as typed too; only the two media keys do not.
bool TypedKey(int key)
{
    return key != Qt::Key_MediaPlay && key != Qt::Key_MediaTogglePlayPause;
}

KeyRouter::KeyRouter(QWidget *window, std::function<bool(QWidget *focus, QKeyEvent *)> handle)
    : m_window(window)
    , m_handle(std::move(handle))
{
    QCoreApplication::instance()->installEventFilter(this);
}

KeyRouter::~KeyRouter()
{
    // The application may already be gone when the router is destroyed.
    if (QCoreApplication *application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

bool KeyRouter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    // Only the first delivery, to the focused widget: what it passes on
    // reaches the window the usual way.
    auto *widget = static_cast<QWidget *>(watched);
    // A key in another window fails this test as well. With the window itself focused, there is no
    // control to get ahead of.
    if (widget == m_window || widget != m_window->focusWidget())
        return false;
    return m_handle(widget, static_cast<QKeyEvent *>(event));
}
