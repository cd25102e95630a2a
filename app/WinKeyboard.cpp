// The window's keyboard use beyond its key table: Tab through the sidebar
// and the player, rows moved through with the arrows, buttons pressed with
// Enter, Escape back a screen.

#include "Win.h"

#include "BLoad.h"
#include "FocusMark.h"
#include "FocusOrder.h"
#include "KeyRoute.h"
#include "KeyRow.h"
#include "MExam.h"
#include "SCourse.h"
#include "SCourses.h"
#include "WMain.h"
#include "WSide.h"
#include "WinKeys.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QRadioButton>
#include <QScrollArea>
#include <QTimer>

namespace {

QList<WPane *> Screens(WSide *side)
{
    return {side->Courses(), side->CourseScreen(), side->DownloadsScreen(), side->SettingsScreen()};
}

bool Within(const QWidget *area, const QWidget *widget)
{
    return widget && (area == widget || area->isAncestorOf(widget));
}

} // namespace

FocusKind Win::FocusKindOf(QWidget *widget) const
{
    if (TakesTypedText(widget))
        return FocusKind::Text;
    if (KeyRowOf(widget))
        return FocusKind::Row;
    // A text to read: the arrows and page keys scroll it.
    if (qobject_cast<QAbstractScrollArea *>(widget) && !qobject_cast<QScrollArea *>(widget))
        return FocusKind::Field;
    if (Within(m_main, widget) && !Within(m_examPage, widget))
        return FocusKind::Player;
    if (qobject_cast<QRadioButton *>(widget) || qobject_cast<QComboBox *>(widget)
        || qobject_cast<QAbstractSlider *>(widget) || qobject_cast<QAbstractSpinBox *>(widget))
        return FocusKind::Field;
    if (qobject_cast<QAbstractButton *>(widget) || qobject_cast<BLoad *>(widget))
        return FocusKind::Button;
    return FocusKind::None;
}

bool Win::RouteFocusedKey(QWidget *focus, QKeyEvent *event)
{
    const KeyRoute route = RouteKey(event->key(), event->modifiers(), FocusKindOf(focus), m_focusMark->KeyboardUse(),
                                    m_side->layoutDirection() == Qt::RightToLeft);
    switch (route) {
    case KeyRoute::Table:
        return HandleKey(event);
    case KeyRoute::Widget:
        return false;
    case KeyRoute::PreviousRow:
        MoveToRow(focus, -1);
        return true;
    case KeyRoute::NextRow:
        MoveToRow(focus, 1);
        return true;
    case KeyRoute::Expand:
    case KeyRoute::Collapse:
        KeyRowOf(focus)->Expand(route == KeyRoute::Expand);
        return true;
    case KeyRoute::Activate:
        m_keysFollowScreen = true;
        KeyRowOf(focus)->Activate();
        return true;
    case KeyRoute::Menu:
        KeyRowOf(focus)->OpenMenu(focus->mapToGlobal(QPoint(focus->width() / 2, focus->height())));
        return true;
    case KeyRoute::Press:
        m_keysFollowScreen = true;
        if (auto *button = qobject_cast<QAbstractButton *>(focus))
            button->click();
        else if (auto *load = qobject_cast<BLoad *>(focus))
            load->Click();
        return true;
    case KeyRoute::Back:
        GoBack(focus);
        return true;
    }
    return false;
}

void Win::GoBack(QWidget *from)
{
    WPane *screen = CurrentScreen();
    if (!screen || !Within(screen, from) || !screen->BackButton()->isVisible()) {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        HandleKey(&escape);
        return;
    }
    m_keysFollowScreen = true;
    screen->BackButton()->click();
}

WPane *Win::CurrentScreen() const
{
    if (!m_side->isVisible())
        return nullptr;
    for (WPane *screen : Screens(m_side)) {
        if (screen->isVisible())
            return screen;
    }
    return nullptr;
}

QList<QWidget *> Win::TabStops(QWidget *area) const
{
    QList<QWidget *> stops;
    QVector<QRect> rects;
    const QList<QWidget *> children = area->findChildren<QWidget *>();
    for (QWidget *widget : children) {
        if (!(widget->focusPolicy() & Qt::TabFocus) || !widget->isVisible() || !widget->isEnabled())
            continue;
        // A scrolling pane is no stop of its own: what it holds is.
        if (qobject_cast<QScrollArea *>(widget))
            continue;
        stops << widget;
        rects << QRect(widget->mapTo(area, QPoint(0, 0)), widget->size());
    }
    QList<QWidget *> ordered;
    for (int index : FocusOrder(rects, area->layoutDirection() == Qt::RightToLeft))
        ordered << stops.at(index);
    return ordered;
}

QList<QWidget *> Win::TabChain() const
{
    QList<QWidget *> chain;
    if (WPane *screen = CurrentScreen())
        chain << TabStops(screen);
    if (m_main->isVisible())
        chain << TabStops(m_main);
    return chain;
}

bool Win::focusNextPrevChild(bool next)
{
    // The focused control went away after a key action. On the exam page
    // (the start button once the exam runs) the page's first control takes
    // the keyboard; else the window holds it until the next screen shows.
    QWidget *focus = focusWidget();
    if (m_keysFollowScreen && focus && focus != this && !focus->isVisible()) {
        const QList<QWidget *> page = Within(m_examPage, focus) && m_examPage->isVisible() ? TabStops(m_examPage)
                                                                                            : QList<QWidget *>();
        if (!page.isEmpty())
            FocusByKeys(page.first());
        else
            setFocus(Qt::OtherFocusReason);
        return true;
    }
    const QList<QWidget *> chain = TabChain();
    if (chain.isEmpty())
        return QFrame::focusNextPrevChild(next);
    const int at = chain.indexOf(focus);
    int to;
    if (at < 0)
        to = next ? 0 : chain.size() - 1;
    else
        to = (at + (next ? 1 : chain.size() - 1)) % chain.size();
    // Also asked when the focused control goes away: then the focus moves
    // on quietly unless the keyboard is in use.
    if (m_focusMark->KeyboardUse())
        FocusByKeys(chain.at(to), next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    else
        chain.at(to)->setFocus(Qt::OtherFocusReason);
    return true;
}

void Win::MoveToRow(QWidget *from, int step)
{
    WPane *screen = CurrentScreen();
    if (!screen)
        return;
    QList<QWidget *> rows = TabStops(screen);
    rows.erase(std::remove_if(rows.begin(), rows.end(), [](QWidget *widget) { return !KeyRowOf(widget); }),
               rows.end());
    const int at = rows.indexOf(from);
    if (at < 0)
        return;
    const int to = at + step;
    if (to >= 0 && to < rows.size())
        FocusByKeys(rows.at(to));
}

void Win::FocusByKeys(QWidget *target, Qt::FocusReason reason)
{
    m_focusMark->Use();
    target->setFocus(reason);
    for (QWidget *parent = target->parentWidget(); parent; parent = parent->parentWidget()) {
        if (auto *area = qobject_cast<QScrollArea *>(parent)) {
            area->ensureWidgetVisible(target, 0, 0);
            break;
        }
    }
}

void Win::FollowScreensByKeys()
{
    for (WPane *screen : Screens(m_side)) {
        screen->installEventFilter(this);
        connect(screen, &WPane::Shown, this, [this, screen] { FocusFirstRow(screen); });
    }
}

void Win::FocusFirstRow(WPane *screen)
{
    // A screen is built while the sidebar is disabled (an opening course)
    // or before it enables itself (the courses list): its rows take no
    // focus until then, and the enabling calls this again.
    if (!m_keysFollowScreen || !m_focusMark->KeyboardUse() || !screen->isVisible() || !screen->isEnabled()
        || Within(screen, focusWidget()))
        return;
    // Once the screen has laid out what it shows.
    QTimer::singleShot(0, this, [this, screen] {
        if (!m_keysFollowScreen || !screen->isVisible() || !screen->isEnabled() || Within(screen, focusWidget()))
            return;
        const QList<QWidget *> stops = TabStops(screen);
        auto row = std::find_if(stops.begin(), stops.end(), [](QWidget *widget) { return KeyRowOf(widget); });
        m_keysFollowScreen = false;
        if (row != stops.end())
            FocusByKeys(*row);
        else if (!stops.isEmpty())
            FocusByKeys(stops.first());
    });
}

bool Win::KeyboardInPlayerArea() const
{
    QWidget *marked = m_focusMark->Marked();
    return marked && FocusKindOf(marked) == FocusKind::Player;
}
