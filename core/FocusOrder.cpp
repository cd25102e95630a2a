/*
 * Sorts control indexes by vertical middle, cuts the result into lines and sorts each line
 * horizontally. Both sorts are stable, so controls that tie keep their earlier order.
 */
#include "FocusOrder.h"

#include <algorithm>
#include <numeric>

QVector<int> FocusOrder(const QVector<QRect> &rects, bool rightToLeft)
{
    QVector<int> order(rects.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return rects[a].center().y() < rects[b].center().y(); });
    auto lineStart = order.begin();
    while (lineStart != order.end()) {
        const QRect &first = rects[*lineStart];
        // With a first control from y 0 to 19, a middle at 19 still joins its line and one at 20
        // starts the next.
        auto lineEnd = std::find_if(lineStart, order.end(),
                                    [&](int index) { return rects[index].center().y() > first.bottom(); });
        std::stable_sort(lineStart, lineEnd, [&](int a, int b) {
            return rightToLeft ? rects[a].right() > rects[b].right() : rects[a].left() < rects[b].left();
        });
        lineStart = lineEnd;
    }
    return order;
}
