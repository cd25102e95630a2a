// The window's input: its own events, the player area's mouse and wheel,
// and the keyboard.

#include "Win.h"

#include "Config.h"
#include "Decoder.h"
#include "WFoot.h"
#include "WGain.h"
#include "WHead.h"
#include "WMain.h"
#include "WPane.h"
#include "WRate.h"
#include "WinKeys.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QSizeGrip>
#include <QWheelEvent>

#include <cmath>

bool Win::event(QEvent *event)
{
    switch (event->type()) {
    // True even when nothing is done, so timer events stop here and do not reach QFrame. Nothing
    // changes while paused or while the keyboard is on a player control.
    case QEvent::Timer:
        if (m_playing && !KeyboardInPlayerArea())
            m_main->Activity(false);
        return true;
    // Releases over the player area do not get here: FilterPlayerArea consumes them, so a back
    // button there seeks once, not twice.
    case QEvent::MouseButtonRelease:
        if (SeekButton(static_cast<QMouseEvent *>(event)->button()))
            return true;
        break;
    case QEvent::KeyPress: {
        m_main->Activity(true);
        auto *key = static_cast<QKeyEvent *>(event);
        // A key a text field passed on was still typed into it.
        if (TakesTypedText(focusWidget()) && TypedKey(key->key()))
            break;
        // A Space that a text field left unused does not get this far, while a media play key
        // does, since TypedKey excludes it.
        if (HandleKey(key))
            return true;
        break;
    }
    case QEvent::Resize:
        m_grip->move(width() - m_grip->width(), height() - m_grip->height());
        m_grip->raise();
        PlaceSidebar();
        break;
    // Fixed states, not the toggle -1: a second activation in a row must not pause again.
    case QEvent::WindowActivate:
        if (Config::Get().ppause)
            SetPlaying(1);
        break;
    case QEvent::WindowDeactivate:
        if (Config::Get().ppause)
            SetPlaying(0);
        break;
    case QEvent::WindowStateChange:
        m_main->Head()->ShowWindowState(windowState());
        m_main->Activity(true);
        break;
    default:
        break;
    }
    return QFrame::event(event);
}

// Also called by RouteFocusedKey for keys routed to this table, and by GoBack with an Escape of
// its own making. Only key() is read, so modifiers make no difference here; true means the key is
// used up.
bool Win::HandleKey(QKeyEvent *event)
{
    switch (KeyActionFor(event->key())) {
    case KeyAction::TogglePlay:
        SetPlaying(-1);
        return true;
    case KeyAction::Slower:
        m_main->Foot()->Rate()->SetValue(-1, true);
        return true;
    case KeyAction::Faster:
        m_main->Foot()->Rate()->SetValue(1, true);
        return true;
    case KeyAction::LeaveFullScreen:
        if (isFullScreen())
            showNormal();
        return true;
    case KeyAction::ToggleFullScreen:
        ToggleFullScreen();
        return true;
    case KeyAction::Back:
        SeekBy(-10);
        return true;
    case KeyAction::Forward:
        SeekBy(10);
        return true;
    case KeyAction::Louder:
        m_main->Foot()->Gain()->SetValue(1, true);
        return true;
    case KeyAction::Quieter:
        m_main->Foot()->Gain()->SetValue(-1, true);
        return true;
    case KeyAction::Bookmark:
        AddBookmark();
        return true;
    case KeyAction::None:
        break;
    }
    return false;
}

// The mouse's back and forward buttons, wherever they are released.
bool Win::SeekButton(Qt::MouseButton button)
{
    if (button == Qt::BackButton)
        SeekBy(-10);
    else if (button == Qt::ForwardButton)
        SeekBy(10);
    else
        return false;
    return true;
}

// Counts from the tracked position: at second 95 a step of -10 asks the engine for 85. No limit is
// applied to the sum here.
void Win::SeekBy(int seconds)
{
    m_decoder->Seek(m_positions.Position() + seconds);
}

bool Win::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_main)
        return FilterPlayerArea(event);
    // Disabling a screen sends this event as well; FocusFirstRow checks isEnabled itself and then
    // does nothing.
    if (event->type() == QEvent::EnabledChange)
        if (auto *screen = qobject_cast<WPane *>(watched))
            FocusFirstRow(screen);
    return QFrame::eventFilter(watched, event);
}

bool Win::FilterPlayerArea(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // Pressing another button during a drag ends it, and a full-screen window is not dragged.
        m_dragging = mouse->button() == Qt::LeftButton && !isFullScreen();
        if (m_dragging)
            m_dragAnchor = mouse->globalPos();
        return true;
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (m_dragging) {
            // Each move adds only the distance since the last one: window x 100, anchor 500 and
            // mouse 510 give 110, and the anchor becomes 510. Global coordinates are needed
            // because local ones shift with the window.
            move(pos() + mouse->globalPos() - m_dragAnchor);
            m_dragAnchor = mouse->globalPos();
        }
        return true;
    }
    case QEvent::MouseButtonRelease: {
        m_dragging = false;
        const auto button = static_cast<QMouseEvent *>(event)->button();
        if (button == Qt::MiddleButton)
            ToggleFullScreen();
        else
            SeekButton(button);
        return true;
    }
    case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            SetPlaying(-1);
        return true;
    case QEvent::Resize: {
        const qreal ratio = m_main->devicePixelRatioF();
        // The engine gets device pixels: a width of 801 at ratio 1.5 is 1201.5, rounded to 1202.
        // Returning false lets the area handle its own resize too.
        m_decoder->SetSize(int(std::lround(m_main->width() * ratio)), int(std::lround(m_main->height() * ratio)));
        return false;
    }
    case QEvent::Wheel:
        m_main->Foot()->Gain()->SetValue(WheelStep(static_cast<QWheelEvent *>(event)->angleDelta()), true);
        return true;
    case QEvent::HoverMove:
        m_main->Activity(true);
        return true;
    default:
        return false;
    }
}
