/*
 * Puts a ring and a label in a row and turns a left press and release into the Clicked signal.
 * Mouse clicks go through Click(), which holds the busy check.
 */
#include "BLoad.h"

#include "AccessibleRole.h"
#include "WLoad.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

#include <utility>

namespace {
// Ring: diameter and pen width; it never writes a percentage.
constexpr int kRingDiameter = 12;
constexpr int kRingPen = 2;
}

BLoad::BLoad(const QString &text, QWidget *parent)
    : QFrame(parent)
    , m_ring(new WLoad(nullptr, kRingDiameter, kRingPen, 0, QColor(QStringLiteral("#FFF"))))
    , m_label(new QLabel(text))
{
    // The ring and the label are created without a parent; adding them to this layout makes the
    // frame their owner.
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(4, 4, 4, 7);
    row->setSpacing(6);
    row->addStretch();
    row->addWidget(m_ring);
    row->addWidget(m_label);
    row->addStretch();
    setAccessibleName(text);
    setFocusPolicy(Qt::TabFocus);
    SetAccessibleRole(this, QAccessible::Button);
}

void BLoad::mousePressEvent(QMouseEvent *event)
{
    QFrame::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        m_pressed = true;
}

void BLoad::mouseReleaseEvent(QMouseEvent *event)
{
    QFrame::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    // The exchange clears the press even when the release is outside, so a press that was dragged
    // away cannot count towards a later release.
    const bool inside = std::exchange(m_pressed, false) && rect().contains(event->pos());
    if (inside)
        Click();
}

void BLoad::Click()
{
    if (!m_busy)
        emit Clicked();
}
