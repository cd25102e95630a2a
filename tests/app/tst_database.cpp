/*
 * Checks the life of the database file: creating it, repairing it, refusing unusable ones,
 * importing the older ql.db, deleting a group and resetting everything. OpenDatabase works on the
 * default connection, and the tests look at the result through that same connection with Column
 * and SchemaObjects. Files that must exist beforehand are written by MakeDatabase on a separate
 * connection. A test plays a program restart by calling cleanup and then OpenDatabase on the same
 * folder.
 */
#include "Database.h"
#include "LinuxPlatform.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Records restarts instead of starting a program.
class RecordingPlatform : public LinuxPlatform
{
public:
    // Returning true tells the caller that the new program was started.
    bool StartDetachedSelf() override
    {
        ++restarts;
        return true;
    }
    int restarts = 0;
};

// Gives one string per row with the columns joined by "|", for example "ver|1". NULL and empty
// text look alike in it, so queries that must tell them apart select "x IS NULL", which prints 1
// or 0. A failed query returns its error as the only entry, so the comparison fails and shows the
// reason.
QStringList Column(const QString &sql, const QString &connection = QLatin1String(QSqlDatabase::defaultConnection))
{
    QSqlQuery query(QSqlDatabase::database(connection));
    QStringList values;
    if (!query.exec(sql))
        return {QStringLiteral("ERROR: ") + query.lastError().text()};
    while (query.next()) {
        QStringList row;
        for (int i = 0; i < query.record().count(); ++i)
            row << query.value(i).toString();
        values << row.join(QLatin1Char('|'));
    }
    return values;
}

// Lists entries such as "table:configs", sorted by name without the type, so "index:uniq" stands
// between metas and uploads. Names starting with sqlite_ are left out because SQLite makes those
// itself, for instance the indexes behind primary keys.
QStringList SchemaObjects()
{
    return Column(QStringLiteral("SELECT type || ':' || name FROM sqlite_master "
                                 "WHERE name NOT LIKE 'sqlite_%' ORDER BY name"));
}

// Writes a database file with the given statements on a private connection.
void MakeDatabase(const QString &path, const QStringList &statements)
{
    {
        // The inner block matters: the connection object and the query must be destroyed before
        // removeDatabase, which otherwise warns that the connection is still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fixture"));
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery query(db);
        for (const QString &s : statements)
            QVERIFY2(query.exec(s), qPrintable(s + QLatin1String(": ") + query.lastError().text()));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fixture"));
}

// Two licences and two courses with every course column but one data field filled, so that an
// import test can see which columns are carried over and which are dropped.
QStringList OldGenerationFile()
{
    return {
        QStringLiteral("CREATE TABLE licenses (lid BLOB PRIMARY KEY, user BLOB, info TEXT)"),
        QStringLiteral("CREATE TABLE courses (lid BLOB, cid BLOB, data BLOB, info TEXT, path TEXT, sync INTEGER, "
                       "star INTEGER, last INTEGER, PRIMARY KEY (lid, cid))"),
        QStringLiteral("INSERT INTO licenses VALUES (x'0a0b', x'7b7d', '{\"g\":1}')"),
        QStringLiteral("INSERT INTO licenses VALUES (x'0c0d', NULL, NULL)"),
        QStringLiteral("INSERT INTO courses VALUES (x'0a0b', x'01', x'7b7d', '{\"name\":\"A\"}', '/c/a', 77, 1, 999)"),
        QStringLiteral("INSERT INTO courses VALUES (x'0c0d', x'02', NULL, '{\"name\":\"B\"}', '/c/b', 5, 0, 5)"),
    };
}
}

class TestDatabase : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_dir.reset(new QTemporaryDir);
        QVERIFY(m_dir->isValid());
    }
    void cleanup()
    {
        // The argument false fetches the connection without opening it. Closing it releases the
        // file, so the next OpenDatabase finds it as a new start of the program would. QtTest
        // calls this after each test, and tests also call it themselves between two starts.
        QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false).close();
    }

    void freshDatabase()
    {
        // None of these nested folders exists yet, so OpenDatabase must create the whole path.
        const QString folder = m_dir->filePath(QStringLiteral("a/b/Quillmoret"));
        QVERIFY(OpenDatabase(folder));
        QVERIFY(QFile::exists(folder + QStringLiteral("/ql5.db")));
        QCOMPARE(DatabasePath(), folder + QStringLiteral("/ql5.db"));
        QCOMPARE(SchemaObjects(), (QStringList{"table:configs", "table:courses", "table:downloads",
                                               "table:licenses", "table:metas", "index:uniq", "table:uploads"}));
        QCOMPARE(Column(QStringLiteral("SELECT key, val FROM configs")), QStringList{"ver|1"});
        // SQLite keeps the text of a CREATE statement as it was given, so this comparison is
        // exact: even a changed space or column order fails it.
        QCOMPARE(Column(QStringLiteral("SELECT sql FROM sqlite_master WHERE name='courses'")),
                 QStringList{"CREATE TABLE courses (lid BLOB, cid BLOB, data BLOB, info TEXT, path TEXT, "
                             "sync INTEGER, star INTEGER, last INTEGER, PRIMARY KEY (lid, cid))"});

        // A second start changes nothing.
        cleanup();
        QVERIFY(OpenDatabase(folder));
        QCOMPARE(Column(QStringLiteral("SELECT key, val FROM configs")), QStringList{"ver|1"});
    }

    // SQLite opens a 1-byte file as an empty database; every cut shorter
    // than its header must be refused without writing.
    void fileCutBelowTheHeaderIsRefused()
    {
        const QString path = m_dir->filePath(QStringLiteral("ql5.db"));
        MakeDatabase(path, {QStringLiteral("CREATE TABLE configs (key TEXT PRIMARY KEY, val BLOB)")});
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray intact = file.readAll();
        file.close();
        // SQLite's header is 100 bytes long, so 99 is the longest cut that still lacks part of it.
        for (int length : {1, 2, 50, 99}) {
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(intact.left(length));
            file.close();
            QVERIFY2(!OpenDatabase(m_dir->path()), QByteArray::number(length));
            // Closes whatever the refused open may have left open before the bytes are compared.
            cleanup();
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), intact.left(length));
            file.close();
        }
        // An empty file is a new database.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.close();
        QVERIFY(OpenDatabase(m_dir->path()));
        QCOMPARE(Column(QStringLiteral("SELECT key, val FROM configs")), QStringList{"ver|1"});
    }

    void lostVersionRowIsRepaired()
    {
        QVERIFY(OpenDatabase(m_dir->path()));
        // A QSqlQuery constructed from SQL text runs it at once on the default connection.
        QSqlQuery(QStringLiteral("INSERT INTO courses (lid, cid, path) VALUES (x'01', x'02', '/x')"));
        QSqlQuery(QStringLiteral("DELETE FROM configs"));
        cleanup();
        // The tables are there but the version row is not. The row must come back without the
        // tables being made anew, which the surviving course shows.
        QVERIFY(OpenDatabase(m_dir->path()));
        QCOMPARE(Column(QStringLiteral("SELECT key, val FROM configs")), QStringList{"ver|1"});
        QCOMPARE(Column(QStringLiteral("SELECT path FROM courses")), QStringList{"/x"});
    }

    void newerVersionIsLeftAlone()
    {
        const QString path = m_dir->filePath(QStringLiteral("ql5.db"));
        // Version 2 is above the 1 that this program writes. Opening still succeeds, but no table
        // may be added, and the old file placed beside it must be neither imported nor renamed.
        MakeDatabase(path, {QStringLiteral("CREATE TABLE configs (key TEXT PRIMARY KEY, val BLOB)"),
                            QStringLiteral("INSERT INTO configs VALUES ('ver', '2')")});
        MakeDatabase(m_dir->filePath(QStringLiteral("ql.db")), OldGenerationFile());
        QVERIFY(OpenDatabase(m_dir->path()));
        QCOMPARE(SchemaObjects(), QStringList{"table:configs"});
        QVERIFY(QFile::exists(m_dir->filePath(QStringLiteral("ql.db"))));
    }

    void importOfOldGeneration()
    {
        MakeDatabase(m_dir->filePath(QStringLiteral("ql.db")), OldGenerationFile());
        // The renamed file carries the time to the minute. Taking the time before and after allows
        // for a minute that turns during the import: with 10:59 before and 11:00 after, either
        // stamp passes.
        const QDateTime before = QDateTime::currentDateTime();
        QVERIFY(OpenDatabase(m_dir->path()));
        const QDateTime after = QDateTime::currentDateTime();

        // Only the id of a licence is taken over. The first one had user and info filled, and both
        // must be NULL afterwards.
        QCOMPARE(Column(QStringLiteral("SELECT hex(lid), user IS NULL, info IS NULL FROM licenses ORDER BY lid")),
                 (QStringList{"0A0B|1|1", "0C0D|1|1"}));
        // Courses keep their ids, info and path. The remaining columns start as NULL although the
        // old rows held values such as sync 77 and last 999.
        QCOMPARE(Column(QStringLiteral("SELECT hex(lid), hex(cid), info, path, data IS NULL, sync IS NULL, "
                                       "last IS NULL, star IS NULL FROM courses ORDER BY cid")),
                 (QStringList{"0A0B|01|{\"name\":\"A\"}|/c/a|1|1|1|1", "0C0D|02|{\"name\":\"B\"}|/c/b|1|1|1|1"}));

        QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("ql.db"))));
        const QStringList moved = QDir(m_dir->path()).entryList({QStringLiteral("ql4@*.db")});
        QCOMPARE(moved.size(), 1);
        // "ql4@" takes 4 characters and the stamp yyyy-MM-dd-hh-mm the next 16.
        const QString stamp = moved.first().mid(4, 16);
        const QStringList allowed{before.toString(QStringLiteral("yyyy-MM-dd-hh-mm")),
                                  after.toString(QStringLiteral("yyyy-MM-dd-hh-mm"))};
        QVERIFY2(allowed.contains(stamp), qPrintable(moved.first()));

        // The next start finds no old file and changes nothing.
        QSqlQuery(QStringLiteral("UPDATE courses SET sync = 3"));
        cleanup();
        QVERIFY(OpenDatabase(m_dir->path()));
        // The two tables are joined without a condition, so 2 licences times 2 courses give 4
        // rows. One query thus shows that no row was added to either table and that sync kept its
        // 3.
        QCOMPARE(Column(QStringLiteral("SELECT count(*), min(sync) FROM licenses, courses")), QStringList{"4|3"});
        QCOMPARE(QDir(m_dir->path()).entryList({QStringLiteral("ql4@*.db")}), moved);
    }

    void importSkipsRowsAlreadyPresent()
    {
        QVERIFY(OpenDatabase(m_dir->path()));
        // Has the same lid and cid as the first course of the old file, so the import meets a key
        // that is taken.
        QVERIFY(QSqlQuery().exec(QStringLiteral(
            "INSERT INTO courses (lid, cid, info, path, sync) VALUES (x'0a0b', x'01', '{}', '/mine', 9)")));
        cleanup();
        MakeDatabase(m_dir->filePath(QStringLiteral("ql.db")), OldGenerationFile());
        QVERIFY(OpenDatabase(m_dir->path()));
        // The present row keeps its own path and sync. The other course is added, and its NULL
        // sync prints as nothing after the last "|".
        QCOMPARE(Column(QStringLiteral("SELECT hex(cid), path, sync FROM courses ORDER BY cid")),
                 (QStringList{"01|/mine|9", "02|/c/b|"}));
    }

    void damagedOldFileStaysForNextStart()
    {
        // Longer than a database header but without SQLite's signature, so the old file can't be
        // read as a database.
        const QByteArray junk(4096, 'x');
        QFile old(m_dir->filePath(QStringLiteral("ql.db")));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(junk);
        old.close();

        // A failed import must not stop the program: the open succeeds, and the old file keeps its
        // name and its bytes. The insert below shows that the new database still accepts writes
        // after the failure.
        QVERIFY(OpenDatabase(m_dir->path()));
        QVERIFY(QFile::exists(old.fileName()));
        QVERIFY(QDir(m_dir->path()).entryList({QStringLiteral("ql4@*")}).isEmpty());
        QVERIFY(QSqlQuery().exec(QStringLiteral("INSERT INTO licenses (lid) VALUES (x'01')")));
        QCOMPARE(Column(QStringLiteral("SELECT count(*) FROM licenses")), QStringList{"1"});
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), junk);
    }

    void unusableFiles_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("folder cannot be created") << "blocked folder";
        QTest::newRow("file is not a database") << "not sqlite";
        QTest::newRow("file is a folder") << "folder";
    }
    void unusableFiles()
    {
        QFETCH(QString, kind);
        QString folder = m_dir->filePath(QStringLiteral("Quillmoret"));
        const QByteArray text("this is a text file, not a database\n");
        // A regular file stands where a parent folder is needed, so the path below it can't be
        // created.
        if (kind == QLatin1String("blocked folder")) {
            QFile blocker(m_dir->filePath(QStringLiteral("blocker")));
            QVERIFY(blocker.open(QIODevice::WriteOnly));
            folder = blocker.fileName() + QStringLiteral("/Quillmoret");
        } else if (kind == QLatin1String("not sqlite")) {
            QVERIFY(QDir().mkpath(folder));
            QFile file(folder + QStringLiteral("/ql5.db"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            // 36 bytes times 200 make 7200, well beyond the header length, so the file is refused
            // for its content and not for being too short.
            file.write(text.repeated(200));
        } else {
            QVERIFY(QDir().mkpath(folder + QStringLiteral("/ql5.db")));
        }
        QVERIFY(!OpenDatabase(folder));
        // Only this kind has content that could be overwritten; it must be unchanged after the
        // refusal.
        if (kind == QLatin1String("not sqlite")) {
            QFile file(folder + QStringLiteral("/ql5.db"));
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), text.repeated(200));
        }
    }

    void lockedFileIsNotWritten()
    {
        QVERIFY(OpenDatabase(m_dir->path()));
        // The default connection must let go of the file first, or the exclusive lock below might
        // not be granted.
        cleanup();
        // Another process holding an exclusive lock: simulated by a second
        // connection inside an exclusive transaction.
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
        other.setDatabaseName(m_dir->filePath(QStringLiteral("ql5.db")));
        other.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
        QVERIFY(other.open());
        QSqlQuery lock(other);
        QVERIFY(lock.exec(QStringLiteral("BEGIN EXCLUSIVE")));
        // Connect options take effect at the next open, so they are set while the connection is
        // closed. The short timeout keeps the test from waiting long for a lock that won't go
        // away.
        QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false)
            .setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=100"));
        QVERIFY(!OpenDatabase(m_dir->path()));
        QVERIFY(lock.exec(QStringLiteral("ROLLBACK")));
        lock.finish();
        other.close();
        // The connection is shared by all tests, so the options are cleared before it is used
        // again.
        QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false).setConnectOptions();
        QVERIFY(OpenDatabase(m_dir->path()));
        QCOMPARE(Column(QStringLiteral("SELECT key, val FROM configs")), QStringList{"ver|1"});
    }

    void deleteGroupKeepsPositionsAndUploads()
    {
        QVERIFY(OpenDatabase(m_dir->path()));
        // Two groups with a course each, and for the first also a download. The download's mid and
        // the id in metas are both x'ff', so the stored position belongs to the very medium whose
        // download row disappears.
        for (const char *sql : {"INSERT INTO licenses (lid) VALUES (x'01')", "INSERT INTO licenses (lid) VALUES (x'02')",
                                "INSERT INTO courses (lid, cid) VALUES (x'01', x'0a')",
                                "INSERT INTO courses (lid, cid) VALUES (x'02', x'0b')",
                                "INSERT INTO downloads (lid, cid, mid, low) VALUES (x'01', x'0a', x'ff', 0)",
                                "INSERT INTO metas (id, key, num) VALUES (x'ff', 0, 42)",
                                "INSERT INTO uploads (body) VALUES (x'6e')"})
            QVERIFY(QSqlQuery().exec(QLatin1String(sql)));
        // Licence, course and download rows of group 01 go, and group 02 stays. The position 42
        // and the waiting upload must survive.
        DeleteGroup(QByteArray::fromHex("01"));
        QCOMPARE(Column(QStringLiteral("SELECT hex(lid) FROM licenses")), QStringList{"02"});
        QCOMPARE(Column(QStringLiteral("SELECT hex(cid) FROM courses")), QStringList{"0B"});
        QCOMPARE(Column(QStringLiteral("SELECT count(*) FROM downloads")), QStringList{"0"});
        QCOMPARE(Column(QStringLiteral("SELECT num FROM metas")), QStringList{"42"});
        QCOMPARE(Column(QStringLiteral("SELECT count(*) FROM uploads")), QStringList{"1"});
    }

    void resetDeletesFileAndRestarts()
    {
        RecordingPlatform platform;
        Platform::Install(&platform);
        QVERIFY(OpenDatabase(m_dir->path()));
        QVERIFY(QSqlQuery().exec(QStringLiteral("INSERT INTO licenses (lid) VALUES (x'01')")));
        QSignalSpy quit(QCoreApplication::instance(), &QCoreApplication::aboutToQuit);
        // Queued so that the reset runs inside the event loop: a quit requested before exec() has
        // no effect, and the loop would then never end.
        QTimer::singleShot(0, [] { ResetDatabase(); });
        const int code = QCoreApplication::exec(); // returns when the reset asks to quit
        // The platform object lives on this stack frame, so it is uninstalled before the checks,
        // any of which may leave the function early.
        Platform::Install(nullptr);
        QCOMPARE(code, 0);
        QCOMPARE(platform.restarts, 1);
        QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("ql5.db"))));

        // The restarted program finds a new, empty library.
        QVERIFY(OpenDatabase(m_dir->path()));
        QCOMPARE(Column(QStringLiteral("SELECT count(*) FROM licenses")), QStringList{"0"});
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

QTEST_GUILESS_MAIN(TestDatabase)
#include "tst_database.moc"
