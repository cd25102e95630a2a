#pragma once

#include <QByteArray>
#include <QHash>

// The watched units of each media item (WatchedUnits), kept in the "metas"
// row (id, key 1): num = the number of watched units, buf = the bit set.
// Key 0 of the same item is its resume point. Failures are not reported: a
// lost row only means the marks start over.
//
// Interface thread only (the default database connection).
namespace WatchedStore {

QByteArray Read(const QByteArray &id);
// Every item's units, by identifier bytes.
QHash<QByteArray, QByteArray> ReadAll();
void Save(const QByteArray &id, const QByteArray &units);
// The resume point and the units of one item in one statement, so that a
// periodic save costs one commit.
void SaveWithPosition(const QByteArray &id, int position, const QByteArray &units);

} // namespace WatchedStore
