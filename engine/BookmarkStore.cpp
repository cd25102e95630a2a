/*
 * Stores and reads bookmarks through short queries on the default database connection. The rowid
 * ties the calls together: reads and Add hand it out as the key, and Rename and Remove find the
 * row by it. Only Add creates the table, so the other calls must cope with its absence and then
 * report nothing found or no change.
 */
#include "BookmarkStore.h"

#include <QSqlQuery>
#include <QVariant>

QString BookmarkTime(int second)
{
    // Seconds are padded to two digits: 125 gives "2:05" and 3725 gives "62:05".
    return QStringLiteral("%1:%2").arg(second / 60).arg(second % 60, 2, 10, QLatin1Char('0'));
}

namespace BookmarkStore {

namespace {

// Columns: id, rowid, second, note.
Bookmark FromRow(const QSqlQuery &query)
{
    // Both SELECTs must keep this column order. Column 0 is skipped here because ReadAll groups by
    // it.
    return {query.value(1).toLongLong(), query.value(2).toInt(), query.value(3).toString()};
}

bool MakeTable()
{
    return QSqlQuery().exec(
        QStringLiteral("CREATE TABLE IF NOT EXISTS bookmarks (id BLOB, second INTEGER, note TEXT)"));
}

QString Cut(const QString &note)
{
    return note.left(kNoteLength);
}

} // namespace

QVector<Bookmark> Read(const QByteArray &id)
{
    QSqlQuery query;
    // The rowid settles the order of bookmarks at the same second.
    if (!query.prepare(QStringLiteral("SELECT id, rowid, second, note FROM bookmarks WHERE id=? ORDER BY second, rowid")))
        return {};
    query.addBindValue(id);
    QVector<Bookmark> found;
    // Fails while the table does not exist yet: no bookmarks.
    if (query.exec())
        while (query.next())
            found.append(FromRow(query));
    return found;
}

QHash<QByteArray, QVector<Bookmark>> ReadAll()
{
    QHash<QByteArray, QVector<Bookmark>> all;
    QSqlQuery query;
    // Rows arrive sorted over the whole table, so appending them leaves each item's list sorted
    // too.
    if (query.exec(QStringLiteral("SELECT id, rowid, second, note FROM bookmarks ORDER BY second, rowid")))
        while (query.next())
            all[query.value(0).toByteArray()].append(FromRow(query));
    return all;
}

qint64 Add(const QByteArray &id, int second, const QString &note)
{
    if (!MakeTable())
        return 0;
    QSqlQuery query;
    if (!query.prepare(QStringLiteral("INSERT INTO bookmarks (id, second, note) VALUES (?, ?, ?)")))
        return 0;
    query.addBindValue(id);
    // A negative second is stored as 0.
    query.addBindValue(qMax(0, second));
    query.addBindValue(Cut(note));
    return query.exec() ? query.lastInsertId().toLongLong() : 0;
}

bool Rename(qint64 key, const QString &note)
{
    QSqlQuery query;
    if (!query.prepare(QStringLiteral("UPDATE bookmarks SET note=? WHERE rowid=?")))
        return false;
    query.addBindValue(Cut(note));
    query.addBindValue(key);
    // A key that matches no row runs without an SQL error, so the row count decides success.
    return query.exec() && query.numRowsAffected() == 1;
}

bool Remove(qint64 key)
{
    QSqlQuery query;
    if (!query.prepare(QStringLiteral("DELETE FROM bookmarks WHERE rowid=?")))
        return false;
    query.addBindValue(key);
    return query.exec() && query.numRowsAffected() == 1;
}

void RemoveItems(const QVector<QByteArray> &ids)
{
    QSqlQuery query;
    if (ids.isEmpty() || !query.prepare(QStringLiteral("DELETE FROM bookmarks WHERE id=?")))
        return;
    QVariantList values;
    for (const QByteArray &id : ids)
        values.append(id);
    // Binding a list makes execBatch run the one prepared statement once per id.
    query.addBindValue(values);
    query.execBatch();
}

} // namespace BookmarkStore
