#include "WatchedUnits.h"

#include <QtGlobal>

namespace WatchedUnits {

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
    for (int start = 0; start < durationSeconds; start += kUnitSeconds)
        if (Has(units, start / kUnitSeconds))
            seconds += qMin(kUnitSeconds, durationSeconds - start);
    return seconds;
}

double WatchedFraction(const QByteArray &units, int durationSeconds)
{
    return durationSeconds > 0 ? double(WatchedSeconds(units, durationSeconds)) / durationSeconds : 0.0;
}

} // namespace WatchedUnits
