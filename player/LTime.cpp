/*
 * Turns seconds into clock text and shows it in a label. The setters and the click each change one
 * field and then rebuild the whole text in Redraw.
 */
#include "LTime.h"

#include <QMouseEvent>
#include <QTime>
#include <QtGlobal>

QString TimeFormat(int duration)
{
    if (duration < 60)
        return QStringLiteral("ss");
    if (duration < 600)
        return QStringLiteral("m:ss");
    if (duration < 3600)
        return QStringLiteral("mm:ss");
    return QStringLiteral("h:mm:ss");
}

QString TimeText(int duration, int position, bool remaining)
{
    // The duration alone picks the format, so both halves look alike: position 65 of 3700 gives
    // "0:01:05/1:01:40", and as remaining time 65 of 600 gives "-08:55/10:00".
    const QString format = TimeFormat(duration);
    // A report may pass the document's rounded duration; a clock time below
    // zero would wrap to the end of the day.
    const int shown = qMax(0, remaining ? duration - position : position);
    const QTime zero(0, 0);
    return (remaining ? QStringLiteral("-") : QString()) + zero.addSecs(shown).toString(format) + QLatin1Char('/')
           + zero.addSecs(duration).toString(format);
}

LTime::LTime(QWidget *parent) : QLabel(parent)
{
    setText(QStringLiteral("00:00:00"));
}

void LTime::SetDuration(int seconds)
{
    m_duration = seconds;
    Redraw();
}

void LTime::SetPosition(int seconds)
{
    m_position = seconds;
    Redraw();
}

void LTime::mouseReleaseEvent(QMouseEvent *event)
{
    // The button is not checked, so releasing any mouse button switches the display.
    m_remaining = !m_remaining;
    Redraw();
    event->accept();
}

void LTime::Redraw()
{
    setText(TimeText(m_duration, m_position, m_remaining));
}
