#pragma once

#include <QRect>

class QPainter;

// The watched mark of a content row: a thin bar along the bottom, as long as
// the watched part, or a tick at the start of the row once nearly all of the
// item was watched.
struct WatchedMark
{
    QRect bar;  // empty: no bar
    QRect tick; // empty: no tick
};

// Counts as watched through: the last minutes are often credits or a summary.
inline constexpr double kWatchedThrough = 0.9;

// The mark of a row of width × height, inset by the row's side margin.
WatchedMark LayoutWatchedMark(int width, int height, int margin, double fraction);
// The same mark for a right-to-left row: the bar grows from the right and
// the tick sits in the right margin.
WatchedMark MirrorWatchedMark(const WatchedMark &mark, int width);
void PaintWatchedMark(QPainter &painter, const WatchedMark &mark);
