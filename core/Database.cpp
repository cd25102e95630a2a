/*
 * Opens the program's SQLite file on Qt's default connection, creates its tables when it is new
 * and brings in groups and courses from an older file. OpenDatabase fixes the folder first, since
 * the path helpers depend on it, then refuses damaged files before anything is written, and only
 * then creates the schema and imports. Queries elsewhere in this code name no connection and so
 * rely on that default one being open. Resetting ends the session, deletes the file and restarts
 * the program.
 */
#include "Database.h"

#include "Platform.h"
#include "ProgramEnd.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

Q_LOGGING_CATEGORY(lcDatabase, "quillmoret.database", QtWarningMsg)

namespace {
constexpr const char *kFileName = "ql5.db";
constexpr const char *kOldFileName = "ql.db";
constexpr const char *kOldConnection = "ql4";

QString g_folder;

// The version row comes last. If creation stops early, the next start finds no version, reads 0
// and runs the list again.
const char *const kSchema[] = {
    "CREATE TABLE licenses (lid BLOB PRIMARY KEY, user BLOB, info TEXT)",
    "CREATE TABLE courses (lid BLOB, cid BLOB, data BLOB, info TEXT, path TEXT, sync INTEGER, star INTEGER, "
    "last INTEGER, PRIMARY KEY (lid, cid))",
    "CREATE TABLE downloads (id INTEGER PRIMARY KEY AUTOINCREMENT, lid BLOB, cid BLOB, mid BLOB, low INTEGER, "
    "size INTEGER, name TEXT)",
    "CREATE UNIQUE INDEX uniq ON downloads (lid, cid, mid, low)",
    "CREATE TABLE uploads (id INTEGER PRIMARY KEY AUTOINCREMENT, body BLOB)",
    "CREATE TABLE metas (id BLOB, key INTEGER, num INTEGER, buf BLOB, PRIMARY KEY (id, key))",
    "CREATE TABLE configs (key TEXT PRIMARY KEY, val BLOB)",
    "INSERT INTO configs (key, val) VALUES ('ver', '1')",
};

// Reads the schema version. A new, empty file has no configs table and is
// version 0; any other failure means the file is not usable (not a
// database, locked, unreadable) and must not be written to.
bool ReadVersion(int &version)
{
    QSqlQuery query;
    if (!query.exec(QStringLiteral("SELECT val FROM configs WHERE key='ver'"))) {
        version = 0;
        // SQLite reports a missing table only as a general error, so the message text is what
        // tells a new file from an unusable one.
        return query.lastError().text().contains(QLatin1String("no such table"));
    }
    bool ok = false;
    // A missing row, or a value that is not a whole number, also counts as version 0 and leads to
    // CreateSchema.
    version = query.next() ? query.value(0).toByteArray().trimmed().toInt(&ok, 10) : 0;
    if (!ok)
        version = 0;
    return true;
}

// SQLite takes a file shorter than its 100-byte header as a new, empty
// database and would write a schema over what is left of a damaged one.
// A short file with a journal beside it is left to SQLite's rollback.
bool IsCutBelowHeader(const QString &path)
{
    constexpr qint64 kHeaderBytes = 100;
    // A file of 0 bytes passes as new, one of 40 bytes is refused, and one of 100 bytes or more is
    // left for SQLite to judge. A missing file has size 0 and passes too.
    const qint64 size = QFileInfo(path).size();
    return size > 0 && size < kHeaderBytes && !QFile::exists(path + QStringLiteral("-journal"));
}

void CreateSchema()
{
    QSqlQuery query;
    // A failed statement does not stop the loop: over a partly created schema, the tables that
    // exist fail and the missing ones are still added.
    for (const char *statement : kSchema) {
        if (!query.exec(QLatin1String(statement)))
            qCDebug(lcDatabase) << "schema statement failed:" << query.lastError().text();
    }
}

struct OldCourse {
    QVariant lid, cid, info, path;
};

// Reads everything the import needs first, so that a damaged old file is
// either imported whole or left alone.
bool ReadOldFile(QSqlDatabase &old, QList<QVariant> &groups, QList<OldCourse> &courses)
{
    QSqlQuery query(old);
    if (!query.exec(QStringLiteral("SELECT lid FROM licenses")))
        return false;
    while (query.next())
        groups.append(query.value(0));
    if (!query.exec(QStringLiteral("SELECT * FROM courses")))
        return false;
    // Columns are found by name because SELECT * returns them in the order of the old table. An
    // absent column has index -1, and the file is then rejected.
    const QSqlRecord record = query.record();
    const int lid = record.indexOf(QStringLiteral("lid")), cid = record.indexOf(QStringLiteral("cid"));
    const int info = record.indexOf(QStringLiteral("info")), path = record.indexOf(QStringLiteral("path"));
    if (lid < 0 || cid < 0 || info < 0 || path < 0)
        return false;
    while (query.next())
        courses.append({query.value(lid), query.value(cid), query.value(info), query.value(path)});
    // next() returns false both at the end of the rows and on a read error; only the last error
    // tells the two apart.
    return query.lastError().type() == QSqlError::NoError;
}

void ImportOldFile(const QString &folder)
{
    const QString oldPath = QDir(folder).filePath(QLatin1String(kOldFileName));
    if (!QFile::exists(oldPath))
        return;

    QList<QVariant> groups;
    QList<OldCourse> courses;
    bool read = false;
    {
        // The old file gets its own named, read-only connection, so the default one stays
        // untouched. The handle must go out of scope before removeDatabase below, or Qt warns that
        // the connection is still in use.
        QSqlDatabase old = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QLatin1String(kOldConnection));
        old.setDatabaseName(oldPath);
        old.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        read = old.open() && ReadOldFile(old, groups, courses);
        old.close();
    }
    QSqlDatabase::removeDatabase(QLatin1String(kOldConnection));
    if (!read) {
        qCWarning(lcDatabase) << "old database could not be read; import will be tried again:" << oldPath;
        return;
    }

    // Duplicates (for example a group already imported) fail and are skipped.
    QSqlDatabase db = QSqlDatabase::database();
    // One transaction makes the import visible as a whole and spares a disk sync per row. In
    // SQLite a key clash undoes only its own statement, so the inserts after a skipped duplicate
    // still count.
    db.transaction();
    QSqlQuery insertGroup;
    insertGroup.prepare(QStringLiteral("INSERT INTO licenses (lid) VALUES (?)"));
    for (const QVariant &lid : groups) {
        insertGroup.bindValue(0, lid);
        insertGroup.exec();
    }
    QSqlQuery insertCourse;
    insertCourse.prepare(QStringLiteral("INSERT INTO courses (lid, cid, info, path) VALUES (?, ?, ?, ?)"));
    for (const OldCourse &c : courses) {
        insertCourse.bindValue(0, c.lid);
        insertCourse.bindValue(1, c.cid);
        insertCourse.bindValue(2, c.info);
        insertCourse.bindValue(3, c.path);
        insertCourse.exec();
    }
    if (!db.commit()) {
        db.rollback();
        qCWarning(lcDatabase) << "import failed; will be tried again:" << db.lastError().text();
        return;
    }

    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-hh-mm"));
    const QString movedName = QStringLiteral("ql4@") + stamp + QStringLiteral(".db");
    // Renaming is what marks the import as done, so it happens only after the commit. If it fails,
    // the next start imports again and rows whose keys are already present are skipped.
    if (!QDir(folder).rename(QLatin1String(kOldFileName), movedName))
        qCWarning(lcDatabase) << "could not rename the imported database to" << movedName;
}
}

QString DataFolder()
{
    return g_folder.isEmpty() ? Platform::Get().DataFolder() : g_folder;
}

QString DatabasePath()
{
    return QDir(DataFolder()).filePath(QLatin1String(kFileName));
}

bool OpenDatabase(const QString &folder)
{
    g_folder = folder.isEmpty() ? Platform::Get().DataFolder() : folder;

    // A second call reuses the default connection instead of adding another. The false argument
    // keeps database() from opening it with the previous file name; the new name has to be set
    // while it is closed.
    QSqlDatabase db = QSqlDatabase::contains()
                          ? QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
    db.close();
    if (!QDir().mkpath(g_folder)) {
        qCWarning(lcDatabase) << "cannot create the data folder" << g_folder;
        return false;
    }
    if (IsCutBelowHeader(DatabasePath())) {
        qCWarning(lcDatabase) << "not a usable database:" << DatabasePath();
        return false;
    }
    db.setDatabaseName(DatabasePath());
    if (!db.open()) {
        qCWarning(lcDatabase) << "cannot open" << DatabasePath() << db.lastError().text();
        return false;
    }

    int version = 0;
    if (!ReadVersion(version)) {
        qCWarning(lcDatabase) << "not a usable database:" << DatabasePath();
        db.close();
        return false;
    }
    if (version == 0)
        CreateSchema();
    // A database of another schema version stays open and usable by the caller, but gets neither
    // new tables nor imported rows.
    if (version != 0 && version != kSchemaVersion)
        return true;
    ImportOldFile(g_folder);
    return true;
}

void ResetDatabase()
{
    // The open item is left and the playback log queued as on any end,
    // before the file with them goes.
    ProgramEnd::RunOrderlyEnd();
    // The connection is closed first because Windows does not delete a file that is still open.
    QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false).close();
    const QString path = DatabasePath();
    QFile::remove(path);
    // A journal left behind could be taken by SQLite as belonging to the next database created
    // under this name.
    QFile::remove(path + QStringLiteral("-journal"));
    ProgramEnd::Restart();
}

void DeleteGroup(const QByteArray &lid)
{
    QSqlQuery query;
    // All three tables carry the group's lid, so one bound value serves each statement. A lid
    // without rows deletes nothing and is no error.
    for (const char *statement : {"DELETE FROM licenses WHERE lid = ?", "DELETE FROM courses WHERE lid = ?",
                                  "DELETE FROM downloads WHERE lid = ?"}) {
        query.prepare(QLatin1String(statement));
        query.bindValue(0, lid);
        query.exec();
    }
}
