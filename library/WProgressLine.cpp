/*
 * Paints the whole line in the track colour, then the filled part over it.
 */
#include "WProgressLine.h"

#include "Colors.h"

#include <QPainter>

namespace {

constexpr int kHeight = 3;

} // namespace

WProgressLine::WProgressLine(QWidget *parent) : QWidget(parent)
{
    setFixedHeight(kHeight);
}

void WProgressLine::SetFraction(double fraction)
{
    // Out of range values are clamped, so 1.2 fills the line and no more.
    m_fraction = qBound(0.0, fraction, 1.0);
    update();
}

int WProgressLine::FilledWidth() const
{
    return qRound(width() * m_fraction);
}

void WProgressLine::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(Colors::Current().Track));
    // Right to left interfaces fill from the right.
    QRect filled(0, 0, FilledWidth(), height());
    // QRect's right edge is inclusive: 50 of 200 columns cover 150 to 199.
    if (layoutDirection() == Qt::RightToLeft)
        filled.moveRight(width() - 1);
    painter.fillRect(filled, QColor(Colors::Current().Mark));
}
