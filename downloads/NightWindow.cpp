#include "NightWindow.h"

#include <algorithm>

namespace {

// Checks run this long after an edge, so that the clock is surely past it.
constexpr qint64 kPastEdgeMs = 1000;

} // namespace

NightHours ReadNightHours(int from, int till)
{
    if (from < 0 || from > 23)
        return {};
    return {from, std::clamp(till, from + 1, 24)};
}

WindowState CheckNightWindow(const QDateTime &now, const NightHours &hours)
{
    if (hours.Off())
        return {};
    const QDate today = now.date();
    const QDateTime start(today, QTime(hours.from, 0));
    const QDateTime end = hours.till == 24 ? QDateTime(today.addDays(1), QTime(0, 0))
                                           : QDateTime(today, QTime(hours.till, 0));
    const qint64 toStart = now.msecsTo(start);
    const qint64 toEnd = now.msecsTo(end);
    // Open from the first millisecond of the from hour.
    if (toStart <= 0 && toEnd > 0)
        return {true, toEnd + kPastEdgeMs};
    if (toStart < 0)
        return {false, now.msecsTo(start.addDays(1)) + kPastEdgeMs};
    return {false, toStart + kPastEdgeMs};
}
