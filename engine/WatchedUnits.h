#pragma once

#include <QByteArray>
#include <QPair>
#include <QVector>

// Which 5-second units of a media item were played, as a bit set: bit u
// (byte u ÷ 8, bit u mod 8 from the least significant) is set when unit u,
// seconds 5u to 5u + 5, was played. Plain functions, any thread.
namespace WatchedUnits {

// A played stretch as the playback log keeps it: first unit, end unit
// (exclusive), both rounded from seconds.
using Stretch = QPair<qint16, qint16>;

constexpr int kUnitSeconds = 5;

// The units the stretches cover. Stretches may overlap or come in any order.
QByteArray FromStretches(const QVector<Stretch> &stretches);
// Every unit set in either.
QByteArray Merge(const QByteArray &a, const QByteArray &b);
bool Has(const QByteArray &units, int unit);
int Count(const QByteArray &units);
// Seconds of [0, durationSeconds) inside watched units.
int WatchedSeconds(const QByteArray &units, int durationSeconds);
// WatchedSeconds over the duration, 0 for an item without duration.
double WatchedFraction(const QByteArray &units, int durationSeconds);

} // namespace WatchedUnits
