/*
 * Sets up a fixed-size icon button and keeps its accessible name equal to its tool tip through the
 * change event.
 */
#include "BButton.h"

#include <QEvent>

BButton::BButton(const QString &icon, const QString &toolTip, int s, int w, int h, int p, QWidget *parent)
    : QPushButton(parent)
{
    SetIcon(icon);
    setToolTip(toolTip);
    setIconSize(QSize(s, s));
    setFixedSize(w, h ? h : w);
    setFlat(true);
    // Reached by Tab; a click leaves the focus where it was.
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    if (p)
        setStyleSheet(QStringLiteral("QPushButton {padding-bottom: %1}").arg(p));
}

void BButton::SetIcon(const QString &icon)
{
    m_icon = icon;
    setIcon(QIcon(QStringLiteral(":/img/") + icon + QStringLiteral(".svg")));
}

bool BButton::event(QEvent *event)
{
    // The constructor's own setToolTip arrives here too, because the object is already a BButton
    // when its body runs.
    if (event->type() == QEvent::ToolTipChange)
        setAccessibleName(toolTip());
    return QPushButton::event(event);
}
