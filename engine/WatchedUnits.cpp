/*
 * Converts played stretches into a bit set and answers questions about such sets. FromShown first
 * has Joined sort and merge the seconds, then walks them unit by unit and sets a bit through
 * SetUnit. The arrays are only as long as their highest unit needed, so a missing byte means eight
 * unwatched units.
 */
#include "WatchedUnits.h"

#include <QtGlobal>

#include <algorithm>

namespace WatchedUnits {

namespace {

// Grows the array with zero bytes up to the unit's byte. Unit 10 needs two bytes and sets bit 2 of
// the second.
void SetUnit(QByteArray &units, int unit)
{
    if (units.size() <= unit / 8)
        units.append(unit / 8 + 1 - units.size(), '\0');
    units[unit / 8] = char(units[unit / 8] | (1 << (unit % 8)));
}

// The shown seconds as sorted stretches that neither overlap nor touch.
QVector<Seconds> Joined(QVector<Seconds> shown)
{
    constexpr int kLastSecond = kMaxUnits * kUnitSeconds;
    // Clamping bounds the walk in FromShown and the size of its result. A stretch wholly outside
    // the range becomes empty and is dropped below.
    for (Seconds &stretch : shown)
        stretch = {std::clamp(stretch.first, 0, kLastSecond), std::clamp(stretch.second, 0, kLastSecond)};
    std::sort(shown.begin(), shown.end());
    QVector<Seconds> joined;
    for (const Seconds &stretch : qAsConst(shown)) {
        if (stretch.second <= stretch.first)
            continue;
        // Sorting by start means that only the last joined stretch can meet the next one. Seconds
        // 0 to 3 and 3 to 5 become 0 to 5, so no second is counted twice.
        if (!joined.isEmpty() && stretch.first <= joined.last().second)
            joined.last().second = qMax(joined.last().second, stretch.second);
        else
            joined.append(stretch);
    }
    return joined;
}

} // namespace

QByteArray FromStretches(const QVector<Stretch> &stretches)
{
    QByteArray units;
    for (const Stretch &stretch : stretches) {
        const int first = qMax<int>(stretch.first, 0);
        const int end = stretch.second;
        if (end <= first)
            continue;
        if (units.size() < (end + 7) / 8)
            units.append((end + 7) / 8 - units.size(), '\0');
        for (int unit = first; unit < end; ++unit)
            units[unit / 8] = char(units[unit / 8] | (1 << (unit % 8)));
    }
    return units;
}

QByteArray FromShown(const QVector<Seconds> &shown, int endSecond)
{
    QByteArray units;
    int unit = -1;
    int covered = 0;
    // Decides the unit just walked, once its covered seconds are complete. With endSecond 12, unit
    // 2 starts at 10 and is 2 seconds long, so one second is enough. A full unit needs 3 of its 5
    // seconds. An endSecond of -1 matches no unit.
    const auto judge = [&] {
        if (unit < 0)
            return;
        const int start = unit * kUnitSeconds;
        const bool endsHere = endSecond > start && endSecond <= start + kUnitSeconds;
        const int length = endsHere ? endSecond - start : kUnitSeconds;
        if (2 * covered >= length)
            SetUnit(units, unit);
    };
    for (const Seconds &stretch : Joined(shown)) {
        for (int second = stretch.first; second < stretch.second;) {
            const int at = second / kUnitSeconds;
            if (at != unit) {
                // The previous unit must be judged before unit and covered are reset for the new
                // one.
                judge();
                unit = at;
                covered = 0;
            }
            // Cuts the stretch at the unit's border: seconds 3 to 7 give 2 seconds to unit 0 and 2
            // to unit 1.
            const int next = qMin((at + 1) * kUnitSeconds, stretch.second);
            covered += next - second;
            second = next;
        }
    }
    // No later unit follows to trigger the judging of the last one.
    judge();
    return units;
}

QByteArray Merge(const QByteArray &a, const QByteArray &b)
{
    QByteArray merged = a.size() >= b.size() ? a : b;
    const QByteArray &shorter = a.size() >= b.size() ? b : a;
    for (int i = 0; i < shorter.size(); ++i)
        merged[i] = char(merged[i] | shorter[i]);
    return merged;
}

bool Has(const QByteArray &units, int unit)
{
    return unit >= 0 && unit / 8 < units.size() && (units[unit / 8] >> (unit % 8)) & 1;
}

int Count(const QByteArray &units)
{
    int count = 0;
    for (int unit = 0; unit < units.size() * 8; ++unit)
        count += Has(units, unit);
    return count;
}

int WatchedSeconds(const QByteArray &units, int durationSeconds)
{
    int seconds = 0;
    // Multiplied in 64 bits, then cut to the duration. For 12 seconds with units 0 and 2 set, the
    // sum is 5 + 2 = 7.
    const int stored = int(qMin<qint64>(qint64(units.size()) * 8 * kUnitSeconds, durationSeconds));
    for (int start = 0; start < stored; start += kUnitSeconds)
        if (Has(units, start / kUnitSeconds))
            seconds += qMin(kUnitSeconds, durationSeconds - start);
    return seconds;
}

double WatchedFraction(const QByteArray &units, int durationSeconds)
{
    return durationSeconds > 0 ? double(WatchedSeconds(units, durationSeconds)) / durationSeconds : 0.0;
}

} // namespace WatchedUnits
