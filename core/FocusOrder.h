#pragma once

#include <QRect>
#include <QVector>

// The reading order of controls from where they are: lines from the top,
// and within a line from the start edge (the right one in right-to-left
// screens). Controls whose middles lie within the first control's height
// share its line. Returns indexes into rects.
QVector<int> FocusOrder(const QVector<QRect> &rects, bool rightToLeft);
