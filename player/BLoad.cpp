#include "BLoad.h"

#include "AccessibleRole.h"
#include "WLoad.h"

#include <QHBoxLayout>
#include <QLabel>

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

void BLoad::mouseReleaseEvent(QMouseEvent *event)
{
    QFrame::mouseReleaseEvent(event);
    Click();
}

void BLoad::Click()
{
    if (!m_busy)
        emit Clicked();
}
