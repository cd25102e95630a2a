/*
 * Shows a segment's name and arrow and turns clicks, or Activate and Expand calls, into
 * SetExpanded on the segment. The segment holds the expanded state; the head only reads it, and
 * its arrow changes when SetArrow is called.
 */
#include "WSegHead.h"

#include "AccessibleRole.h"
#include "Colors.h"
#include "RowLook.h"
#include "WSegment.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

// m_arrow must stay declared before m_arrowOpacity, which takes it as parent during
// initialisation.
WSegHead::WSegHead(WSegment *segment, const QString &name, QWidget *parent)
    : QWidget(parent)
    , m_segment(segment)
    , m_arrow(new QLabel(this))
    , m_arrowOpacity(new QGraphicsOpacityEffect(m_arrow))
{
    setObjectName(QStringLiteral("head"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(15, 15, 15, 0);
    layout->setSpacing(0);

    auto *nameLabel = new QLabel(ElideName(name), this);
    nameLabel->setObjectName(QStringLiteral("name"));
    nameLabel->setTextFormat(Qt::PlainText);
    // The label may show a shortened name, so the tooltip carries the full one.
    nameLabel->setToolTip(name);
    layout->addWidget(nameLabel);
    layout->addStretch();

    m_arrowOpacity->setOpacity(1);
    m_arrow->setGraphicsEffect(m_arrowOpacity);
    layout->addWidget(m_arrow);
    SetArrow(false);
    SetAccessibleRole(this, QAccessible::Button, [this, name] {
        // The state is read when the function is called, so the text does not freeze at the one in
        // force here.
        return name + (m_segment->Expanded() ? tr("Segment Open.") : tr("Segment Closed."));
    });
}

void WSegHead::SetArrow(bool expanded)
{
    const QString state = expanded ? QStringLiteral("d") : QStringLiteral("u");
    m_arrow->setPixmap(ItemIcon(state + QLatin1String(Colors::Current().IconVariant)));
}

void WSegHead::SetToggleEnabled(bool enabled)
{
    // Only blocks toggling; dimming the arrow is a separate call to SetArrowOpacity.
    m_toggleEnabled = enabled;
}

void WSegHead::SetArrowOpacity(qreal opacity)
{
    m_arrowOpacity->setOpacity(opacity);
}

qreal WSegHead::ArrowOpacity() const
{
    return m_arrowOpacity->opacity();
}

void WSegHead::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        Activate();
}

void WSegHead::Activate()
{
    if (m_toggleEnabled)
        m_segment->SetExpanded(!m_segment->Expanded());
}

// Returns true only if the segment was told to change; one already in the wanted state, or with
// toggling off, gives false.
bool WSegHead::Expand(bool on)
{
    if (!m_toggleEnabled || m_segment->Expanded() == on)
        return false;
    m_segment->SetExpanded(on);
    return true;
}
