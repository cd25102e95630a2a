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
// Seconds shown on screen or heard, from first to end (exclusive).
using Seconds = QPair<int, int>;

constexpr int kUnitSeconds = 5;
// Units past this are not kept: the playback log's own limit (signed 16-bit
// units, about 45 hours), so a file that claims absurd times costs no more.
constexpr int kMaxUnits = 32768;

// The units the stretches cover. Stretches may overlap or come in any order.
QByteArray FromStretches(const QVector<Stretch> &stretches);
// The units that were watched: a unit counts when at least half of it was
// shown. endSecond (-1: not reached) is where the item ended while playing;
// the unit it falls in is only as long as the part before it, so a short
// last unit played to the end counts.
QByteArray FromShown(const QVector<Seconds> &shown, int endSecond);
// Every unit set in either.
QByteArray Merge(const QByteArray &a, const QByteArray &b);
bool Has(const QByteArray &units, int unit);
int Count(const QByteArray &units);
// Seconds of [0, durationSeconds) inside watched units. The work follows the
// units stored, not the duration a document claims.
int WatchedSeconds(const QByteArray &units, int durationSeconds);
// WatchedSeconds over the duration, 0 for an item without duration.
double WatchedFraction(const QByteArray &units, int durationSeconds);

} // namespace WatchedUnits
