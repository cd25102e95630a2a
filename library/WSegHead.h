#pragma once

#include "KeyRow.h"

#include <QWidget>

class QGraphicsOpacityEffect;
class QLabel;
class WSegment;

// The clickable head of a segment: its name and the expand arrow.
class WSegHead : public QWidget, public KeyRow
{
    Q_OBJECT

public:
    WSegHead(WSegment *segment, const QString &name, QWidget *parent);

    // The arrow for the expanded or collapsed state.
    void SetArrow(bool expanded);
    // While the segment holds the open item it stays expanded and its arrow
    // is dimmed.
    void SetToggleEnabled(bool enabled);
    bool ToggleEnabled() const { return m_toggleEnabled; }
    void SetArrowOpacity(qreal opacity);
    qreal ArrowOpacity() const;

    // Opens or closes the segment, as a click does.
    void Activate() override;
    bool Expand(bool on) override;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    WSegment *m_segment;
    bool m_toggleEnabled = true;
    QLabel *m_arrow;
    QGraphicsOpacityEffect *m_arrowOpacity;
};
