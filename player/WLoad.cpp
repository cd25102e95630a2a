/*
 * Draws a turning arc driven by an endless animation. SetProgress starts or stops that animation,
 * each new value is stored and requests a repaint, and paintEvent works out the arc from the value
 * and the running time.
 */
#include "WLoad.h"

#include <QPainter>
#include <QPen>

#include <cmath>

WLoad::WLoad(QWidget *parent, int a, int b, int c, const QColor &ring, const QBrush &background)
    : QWidget(parent), m_a(a), m_b(b), m_c(c), m_ring(ring), m_background(background)
{
    // Half the pen lies outside the square on each side, plus one spare pixel: a = 40 and b = 4
    // give 46, with the stroke from 1 to 45.
    setFixedSize(a + b + 2, a + b + 2);
    hide();
    m_animation.setStartValue(0.0);
    m_animation.setEndValue(2.0);
    m_animation.setDuration(2000);
    m_animation.setLoopCount(-1);
    connect(&m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_value = v.toDouble();
        update();
    });
    Centre();
}

void WLoad::SetProgress(double f)
{
    m_progress = f;
    if (f >= 1) {
        m_animation.stop();
        hide();
        return;
    }
    if (m_animation.state() != QAbstractAnimation::Running)
        m_animation.start();
    Centre();
    show();
    update();
}

void WLoad::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Centre();
}

void WLoad::Centre()
{
    m_square = QRectF((width() - m_a) / 2.0, (height() - m_a) / 2.0, m_a, m_a);
}

void WLoad::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_background.style() != Qt::NoBrush)
        painter.fillRect(rect(), m_background);
    painter.setPen(QPen(m_ring, m_b, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));

    const double v = m_value;
    // Counts on across loops, so the extra drift of t / 2 sixteenths of a degree does not jump
    // back when the value restarts.
    const int t = m_animation.currentTime();
    // At 1 both formulas give 225 degrees; at 2 the result is 720, two whole turns, so it meets
    // the 0 of the next loop.
    const double d = v <= 1 ? v * 225 : (v - 1) * 495 + 225;
    // Qt counts arcs in sixteenths of a degree, and negative means clockwise. The span grows from
    // 45 to 315 degrees, then shrinks back.
    const int start = -(t / 2) - int(std::trunc(d * 16));
    const int span = v <= 1 ? int(std::trunc(-16 * (v * 270 + 45)))
                            : int(std::trunc(-16 * (315 - (v - 1) * 270)));
    painter.drawArc(m_square, start, span);

    if (m_progress > 0 && m_c > 0) {
        painter.setPen(QColor("#FFF"));
        QFont font = painter.font();
        font.setPixelSize(m_c);
        font.setWeight(75);
        painter.setFont(font);
        painter.drawText(rect(), Qt::AlignCenter,
                         QStringLiteral("%1%").arg(std::lround(m_progress * 100)));
    }
}
