#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVector>

// A place in a media item the user marked, with an optional note.
struct Bookmark
{
    qint64 key = 0; // the row's own number in the table
    int second = 0;
    QString note;
};

// "m:ss" of a second of an item, the minutes not wrapped into hours.
QString BookmarkTime(int second);

// The bookmarks of every media item, in the "bookmarks" table of the local
// database (id, second, note), made on the first bookmark. Kept apart from
// the course's rows and files: deleting the files keeps them, deleting the
// course removes those of its items (RemoveItems).
//
// Interface thread only (the default database connection).
namespace BookmarkStore {

// Notes are cut at this length.
constexpr int kNoteLength = 100;

// The bookmarks of id, by second.
QVector<Bookmark> Read(const QByteArray &id);
// Every item's bookmarks, by identifier bytes.
QHash<QByteArray, QVector<Bookmark>> ReadAll();
// The new bookmark's key; 0 when it could not be stored.
qint64 Add(const QByteArray &id, int second, const QString &note);
bool Rename(qint64 key, const QString &note);
bool Remove(qint64 key);
void RemoveItems(const QVector<QByteArray> &ids);

} // namespace BookmarkStore
