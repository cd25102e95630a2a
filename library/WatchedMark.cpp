/*
 * Computes the watched mark as plain rectangles, mirrors them for right-to-left rows and paints
 * them. Layout sets at most one of the two, and an empty rectangle passes through the other steps
 * undrawn.
 */
#include "WatchedMark.h"

#include "Colors.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kBarHeight = 2;
constexpr int kTickSize = 8;

} // namespace

WatchedMark LayoutWatchedMark(int width, int height, int margin, double fraction)
{
    WatchedMark mark;
    if (fraction >= kWatchedThrough) {
        // In the left margin, level with the name line.
        mark.tick = QRect((margin - kTickSize) / 2, 9, kTickSize, kTickSize);
    } else if (fraction > 0) {
        // At least one pixel, so that a barely started item still shows. With width 300, margin 15
        // and fraction 0.5 the bar is 270 * 0.5 = 135 long.
        const int length = qMax(1, qRound((width - 2 * margin) * fraction));
        mark.bar = QRect(margin, height - kBarHeight, length, kBarHeight);
    }
    return mark;
}

WatchedMark MirrorWatchedMark(const WatchedMark &mark, int width)
{
    const auto mirrored = [width](const QRect &r) {
        // In a row 300 wide, a bar at 15 with length 135 moves to 300 - 15 - 135 = 150 and so ends
        // 15 short of the right edge.
        return r.isEmpty() ? r : QRect(width - r.left() - r.width(), r.top(), r.width(), r.height());
    };
    return {mirrored(mark.bar), mirrored(mark.tick)};
}

void PaintWatchedMark(QPainter &painter, const WatchedMark &mark)
{
    const QColor accent(Colors::Current().Mark);
    if (!mark.bar.isEmpty())
        painter.fillRect(mark.bar, accent);
    if (!mark.tick.isEmpty()) {
        const QRectF t = mark.tick;
        QPainterPath path;
        path.moveTo(t.left(), t.top() + t.height() * 0.55);
        path.lineTo(t.left() + t.width() * 0.4, t.bottom());
        path.lineTo(t.right(), t.top());
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(accent, 2));
        painter.drawPath(path);
        painter.restore();
    }
}
