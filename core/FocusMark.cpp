/*
 * Draws the focus ring as a child widget laid over the window. Two inputs drive it: an
 * application-wide event filter, which notes whether keys or the pointer were used last, and Qt's
 * focusChanged signal, which names the control. Both lead to Follow, which records the control and
 * its ancestors, and then to Place, which computes the ring's position or hides it.
 */
#include "FocusMark.h"

#include "Colors.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QTimer>

namespace {
constexpr int kRingWidth = 2;
}

FocusMark::FocusMark(QWidget *window)
    : QWidget(window)
    , m_window(window)
{
    setObjectName(QStringLiteral("FocusMark"));
    // The ring lies above the control, so clicks have to pass through it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
    QCoreApplication::instance()->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { Follow(now); });
}

FocusMark::~FocusMark()
{
    if (QCoreApplication *application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

void FocusMark::Use()
{
    SetKeyboardUse(true);
}

QWidget *FocusMark::Marked() const
{
    return isVisible() ? m_focus.data() : nullptr;
}

void FocusMark::SetKeyboardUse(bool on)
{
    if (m_keyboardUse == on)
        return;
    m_keyboardUse = on;
    // Switching the mode need not move the focus, so no focusChanged may come; the ring is updated
    // here from the present focus.
    Follow(QApplication::focusWidget());
}

bool FocusMark::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // The filter sees the key before the focused control does, so the mode is already set when
        // the focus moves and Follow runs.
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
            SetKeyboardUse(true);
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::TouchBegin:
        SetKeyboardUse(false);
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        // The ring is not in this list, so its own moves and shows in Place do not trigger another
        // placement.
        for (const QPointer<QWidget> &widget : m_watched) {
            if (widget == watched) {
                // After the layout has placed everything.
                QTimer::singleShot(0, this, &FocusMark::Place);
                break;
            }
        }
        break;
    default:
        break;
    }
    return false;
}

void FocusMark::Follow(QWidget *focus)
{
    m_watched.clear();
    m_focus = focus;
    if (!m_keyboardUse || !focus || focus == m_window || focus->window() != m_window) {
        hide();
        return;
    }
    // Ancestors are included because a control's place in the window changes when a pane around it
    // moves, though the control itself gets no move event.
    for (QWidget *widget = focus; widget && widget != m_window; widget = widget->parentWidget())
        m_watched << widget;
    Place();
}

void FocusMark::Place()
{
    if (!m_keyboardUse || !m_focus || !m_focus->isVisible()) {
        hide();
        return;
    }
    // Only the part left visible by the scrolling panes around it.
    const QRect visible = m_focus->visibleRegion().boundingRect();
    if (visible.isEmpty()) {
        hide();
        return;
    }
    const QRect ring(m_focus->mapTo(m_window, visible.topLeft()), visible.size());
    // A control of 100 by 20 at (10, 10) gets a ring of 104 by 24 at (8, 8), cut off at the
    // window's edges.
    setGeometry(ring.adjusted(-kRingWidth, -kRingWidth, kRingWidth, kRingWidth) & m_window->rect());
    raise();
    show();
    update();
}

void FocusMark::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QPen pen{QColor(QLatin1String(Colors::Current().Focus))};
    pen.setWidth(kRingWidth);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    // The pen is centred on its line, so moving the rectangle in by half the pen's width keeps the
    // whole stroke inside the widget.
    painter.drawRect(rect().adjusted(kRingWidth / 2, kRingWidth / 2, -kRingWidth / 2, -kRingWidth / 2));
}
