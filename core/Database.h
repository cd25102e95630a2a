#pragma once

#include <QByteArray>
#include <QString>

// The local database: one SQLite file on the default connection, used from
// the interface thread only.

inline constexpr int kSchemaVersion = 1;

// Folder of the database and the program's other per-user files.
QString DataFolder();
QString DatabasePath();

// Opens (and on first use creates) the database in folder, or in DataFolder()
// when folder is empty, and imports an older "ql.db" found beside it.
// False when the file cannot be opened or is not a readable database.
bool OpenDatabase(const QString &folder = QString());

// Deletes the database and starts a fresh instance of the program; the
// caller's instance is asked to quit.
void ResetDatabase();

// Removes a group with its courses and downloads. Playback positions and
// queued uploads stay.
void DeleteGroup(const QByteArray &lid);
