/*
 * Reads and writes the metas rows with positional SQL parameters on Qt's default connection, and
 * keeps no state between calls.
 */
#include "WatchedStore.h"

#include "WatchedUnits.h"

#include <QSqlQuery>
#include <QVariant>

namespace WatchedStore {

// A failed query and an item without a row both give an empty array, which counts as no units
// watched.
QByteArray Read(const QByteArray &id)
{
    QSqlQuery query;
    if (!query.prepare(QStringLiteral("SELECT buf FROM metas WHERE id=? AND key=1")))
        return QByteArray();
    query.addBindValue(id);
    if (!query.exec() || !query.next())
        return QByteArray();
    return query.value(0).toByteArray();
}

QHash<QByteArray, QByteArray> ReadAll()
{
    QHash<QByteArray, QByteArray> all;
    QSqlQuery query;
    if (!query.exec(QStringLiteral("SELECT id, buf FROM metas WHERE key=1")))
        return all;
    while (query.next())
        all.insert(query.value(0).toByteArray(), query.value(1).toByteArray());
    return all;
}

void Save(const QByteArray &id, const QByteArray &units)
{
    QSqlQuery query;
    if (!query.prepare(QStringLiteral("REPLACE INTO metas (id, key, num, buf) VALUES (?, 1, ?, ?)")))
        return;
    query.addBindValue(id);
    query.addBindValue(WatchedUnits::Count(units));
    query.addBindValue(units);
    query.exec();
}

// Values are bound in the order of the question marks, so id is bound once for each row. With
// position 75 and three units set, the rows are (id, 0, 75, NULL) and (id, 1, 3, units).
void SaveWithPosition(const QByteArray &id, int position, const QByteArray &units)
{
    QSqlQuery query;
    if (!query.prepare(QStringLiteral("REPLACE INTO metas (id, key, num, buf) VALUES (?, 0, ?, NULL), (?, 1, ?, ?)")))
        return;
    query.addBindValue(id);
    query.addBindValue(position);
    query.addBindValue(id);
    query.addBindValue(WatchedUnits::Count(units));
    query.addBindValue(units);
    query.exec();
}

} // namespace WatchedStore
