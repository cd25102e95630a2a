#include "NightWindow.h"

#include <QTimeZone>

#include <algorithm>
#include <set>

namespace {

// Checks run this long after an edge, so that the clock is surely past it.
constexpr qint64 kPastEdgeMs = 1000;
constexpr qint64 kHourMs = 3600 * 1000;
constexpr qint64 kDayMs = 24 * kHourMs;

QDateTime InZoneOf(const QDateTime &like, qint64 instantMs)
{
    if (like.timeSpec() == Qt::TimeZone)
        return QDateTime::fromMSecsSinceEpoch(instantMs, like.timeZone());
    return QDateTime::fromMSecsSinceEpoch(instantMs, like.timeSpec(), like.offsetFromUtc());
}

// What the wall clock of like's zone reads at instantMs, as milliseconds
// counted as if that reading were UTC.
qint64 WallMs(const QDateTime &like, qint64 instantMs)
{
    return instantMs + qint64(InZoneOf(like, instantMs).offsetFromUtc()) * 1000;
}

// The first moment at which the wall clock of now's zone reads hour:00 of day
// (hour 24 is the next midnight). A skipped hour begins at the change, so an
// edge inside it falls there; an edge inside a repeated hour is its first
// pass.
QDateTime WallEdge(const QDateTime &now, const QDate &day, int hour)
{
    const qint64 wall = QDateTime(day, QTime(0, 0), Qt::UTC).toMSecsSinceEpoch() + hour * kHourMs;
    // Zones are at most a day off UTC, so these see the offsets on either
    // side of any change near the edge.
    std::set<qint64> offsets;
    for (qint64 probe : {wall - kDayMs, wall, wall + kDayMs})
        offsets.insert(WallMs(now, probe) - probe);
    // The larger the offset, the earlier the moment: the first that reads
    // the edge is its first pass.
    for (auto offset = offsets.rbegin(); offset != offsets.rend(); ++offset)
        if (WallMs(now, wall - *offset) == wall)
            return InZoneOf(now, wall - *offset);
    // The edge falls in a skipped stretch: find the change, the first moment
    // whose reading is past it.
    qint64 before = wall - *offsets.rbegin();
    qint64 after = wall - *offsets.begin();
    while (after - before > 1) {
        const qint64 middle = before + (after - before) / 2;
        if (WallMs(now, middle) < wall)
            before = middle;
        else
            after = middle;
    }
    return InZoneOf(now, after);
}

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
    const qint64 toStart = now.msecsTo(WallEdge(now, today, hours.from));
    const qint64 toEnd = now.msecsTo(WallEdge(now, today, hours.till));
    if (toStart > 0)
        return {false, toStart + kPastEdgeMs};
    // Open from the first millisecond of the from hour.
    if (toEnd > 0)
        return {true, toEnd + kPastEdgeMs};
    // Today's window is over (or the day skipped it altogether).
    return {false, now.msecsTo(WallEdge(now, today.addDays(1), hours.from)) + kPastEdgeMs};
}
