// Installs the build folder into a temporary prefix, as the Debian package
// does, and checks what a desktop finds there: the files and their
// validators, the course package type, and the installed program drawing the
// same start view as the program in the build folder.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// The name has to be a string literal, since it is joined to the message at compile time. QSKIP
// returns from the function it stands in, so use this directly in a test slot and not in a helper,
// where the test would carry on after it.
#define REQUIRE_COMMAND(name)                                   \
    if (QStandardPaths::findExecutable(name).isEmpty())         \
        QSKIP(name " is not installed");

namespace {
// Also the base name of the installed desktop entry, metainfo, MIME package and application icons,
// so the paths checked below follow from it.
const QString kAppId = QStringLiteral("org.quillmoret.Quillmoret");
const QString kCourseType = QStringLiteral("application/x-quillmoret-course");

// What a finished command left behind. The code stays -1 when the process crashed or was killed,
// so a check for 0 fails in those cases too.
struct Outcome
{
    int code = -1;
    QString output;
};

Outcome Execute(const QString &program, const QStringList &args,
                const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(env);
    // Errors and normal output land in one text, which the tests print on failure and the
    // validator test searches for complaints.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, args);
    // After two minutes the command is killed, and the second wait lets the process object take
    // note of its end before the exit status is read. A killed process doesn't count as a normal
    // exit, so the code stays -1 while the output so far is still returned.
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
    }
    Outcome outcome;
    outcome.output = QString::fromLocal8Bit(process.readAll());
    if (process.exitStatus() == QProcess::NormalExit)
        outcome.code = process.exitCode();
    return outcome;
}

// The X id of that process's mapped window with that title; 0 while there is
// none. Other tests' programs may show the same title on the same display.
// Qt's helper window of the same title is never mapped.
WId WindowId(qint64 pid, const QString &title)
{
    // The title is escaped and anchored at both ends because xdotool takes a pattern: without the
    // anchors a search for "Quillmoret" would also find the window "Quillmoret Language".
    const Outcome search = Execute(QStringLiteral("xdotool"),
                                   {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                                    QString::number(pid), QStringLiteral("--name"),
                                    QLatin1Char('^') + QRegularExpression::escape(title) + QLatin1Char('$')});
    // xdotool prints one decimal id per line and fails when nothing matches. Of the output
    // "62914563\n62914570\n" the first id, 62914563, is taken.
    return search.code == 0 ? search.output.section(QLatin1Char('\n'), 0, 0).toULong() : 0;
}

// The keys of a desktop entry's main group (QSettings would take ';' for a
// comment).
QHash<QString, QString> DesktopEntry(const QString &path)
{
    // Stays empty when the file can't be opened, so a caller sees empty values and not an error.
    QHash<QString, QString> keys;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return keys;
    bool inMainGroup = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        // Every group header switches the flag, so keys of later groups, such as actions with an
        // Exec of their own, can't overwrite those of the main group. A line is split at its first
        // '=' only: "Exec=a --b=c" gives the key "Exec" and the value "a --b=c".
        if (line.startsWith(QLatin1Char('[')))
            inMainGroup = line == QLatin1String("[Desktop Entry]");
        else if (inMainGroup && line.contains(QLatin1Char('=')))
            keys.insert(line.section(QLatin1Char('='), 0, 0).trimmed(), line.section(QLatin1Char('='), 1).trimmed());
    }
    return keys;
}

// Has to agree with the XDG_DATA_HOME that ProgramRun sets, because the tests write and read the
// program's files here from outside.
QString DataFolder(const QString &home)
{
    return home + QStringLiteral("/.local/share/Quillmoret");
}

// One run of a program in its own home folder, with the data, settings,
// runtime and temporary folders inside it, so nothing it finds or leaves is
// shared with another run. The sound server stays the session's.
class ProgramRun
{
public:
    // Starts the program at once but doesn't wait for it; Started does that. The folders have to
    // exist before the start, as the environment points the program at them.
    ProgramRun(const QString &program, const QString &home)
    {
        for (const char *sub : {"/.config", "/.cache", "/tmp", "/runtime"})
            QDir().mkpath(home + QLatin1String(sub));
        // A runtime folder is expected to be open to its owner only, and mkpath alone would leave
        // the permissions to the umask.
        QFile::setPermissions(home + QStringLiteral("/runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The socket is looked up in the session's runtime folder, so this has to come before
        // XDG_RUNTIME_DIR is replaced below. A PULSE_SERVER that is already set is kept.
        const QString pulse = env.value(QStringLiteral("XDG_RUNTIME_DIR")) + QStringLiteral("/pulse/native");
        if (!env.contains(QStringLiteral("PULSE_SERVER")) && QFile::exists(pulse))
            env.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:") + pulse);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/runtime"));
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
        env.insert(QStringLiteral("TMPDIR"), home + QStringLiteral("/tmp"));
        // The window has to be an X window, since xdotool finds it and grabWindow reads it by its
        // X id, even when the session itself prefers another platform.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("LANG"), QStringLiteral("en_US.UTF-8"));
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::ForwardedChannels);
        m_process.start(program, QStringList());
    }
    // Ends the program without letting it close in its own way, then waits up to five seconds.
    // Callers rely on this: the profile's database is edited and the home folder removed right
    // after a run goes out of scope.
    ~ProgramRun()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    bool Started() { return m_process.waitForStarted(10000); }
    bool Running() const { return m_process.state() == QProcess::Running; }
    WId Window(const QString &title) const { return WindowId(m_process.processId(), title); }

private:
    QProcess m_process;
};

// Grabs the run's window until its picture has stayed the same for a run of
// grabs, so what the start-up still changes has settled. The window is looked
// up again for every grab: one that goes away starts the count again.
class SettledPicture
{
public:
    // Keeps only a reference to the run, so the run has to outlive this object.
    SettledPicture(const ProgramRun &run, const QString &title) : m_run(run), m_title(title) {}
    // Takes one grab per call and is meant to be called repeatedly until it returns true. The
    // first grab has nothing to match and counts 0, so 20 matches in a row take 21 identical
    // grabs. If the 15th differs, the count falls back to 0 and 20 more grabs equal to that one
    // are needed. A missing window gives a null picture, which never counts as a match.
    bool Poll()
    {
        const WId window = m_run.Window(m_title);
        const QImage now = window ? QGuiApplication::primaryScreen()->grabWindow(window).toImage() : QImage();
        m_sameInARow = (!now.isNull() && now == m_picture) ? m_sameInARow + 1 : 0;
        m_picture = now;
        return m_sameInARow >= 20;
    }
    QImage Picture() const { return m_picture; }

private:
    const ProgramRun &m_run;
    QString m_title;
    QImage m_picture;
    int m_sameInARow = 0;
};
}

// The tests share one installation: initTestCase fills m_prefix once, and the other slots look up
// their files there. The start view test also runs the program from the build folder, named by
// QUILLMORET, for comparison.
class TestInstall : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A skip here, in initTestCase, skips all the tests, as there would be nothing installed
        // to look at.
        REQUIRE_COMMAND("cmake");
        // An unset variable leaves "/cmake_install.cmake" as the path to look for, so the check
        // below fails with its message instead of installing from a wrong place.
        const QString build = qEnvironmentVariable("QL_INSTALL_FROM");
        QVERIFY2(QFile::exists(build + QStringLiteral("/cmake_install.cmake")), "QL_INSTALL_FROM must name the build folder");
        QVERIFY(m_prefix.isValid());
        const Outcome install = Execute(QStringLiteral("cmake"),
                                        {QStringLiteral("--install"), build, QStringLiteral("--prefix"), m_prefix.path()});
        QVERIFY2(install.code == 0, qPrintable(install.output));
    }

    void installsFiles_data()
    {
        // One row per file, named by its path, so a failure tells which file is missing without
        // hiding the state of the others.
        QTest::addColumn<QString>("path");
        for (const QString &path : {QStringLiteral("bin/quillmoret"),
                                    QStringLiteral("share/applications/") + kAppId + QStringLiteral(".desktop"),
                                    QStringLiteral("share/metainfo/") + kAppId + QStringLiteral(".metainfo.xml"),
                                    QStringLiteral("share/mime/packages/") + kAppId + QStringLiteral(".xml"),
                                    QStringLiteral("share/icons/hicolor/scalable/apps/") + kAppId + QStringLiteral(".svg"),
                                    QStringLiteral("share/icons/hicolor/scalable/mimetypes/application-x-quillmoret-course.svg"),
                                    QStringLiteral("share/man/man1/quillmoret.1.gz"),
                                    QStringLiteral("share/doc/quillmoret/copyright"),
                                    QStringLiteral("share/doc/quillmoret/changelog.gz")})
            QTest::newRow(qPrintable(path)) << path;
    }
    void installsFiles()
    {
        QFETCH(QString, path);
        const QFileInfo file(m_prefix.filePath(path));
        QVERIFY2(file.isFile(), qPrintable(path));
        QVERIFY(file.size() > 0);
        // Checks both directions: the program has to be executable, and none of the data files may
        // be.
        QCOMPARE(file.isExecutable(), path.startsWith(QLatin1String("bin/")));
    }

    // Each fixed size is rendered at that size, and not left blank.
    void rendersIconSizes_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("size");
        // Seven sizes with two icons each make 14 rows. The single arg fills both places of %1, so
        // size 16 gives share/icons/hicolor/16x16/.
        for (int size : {16, 24, 32, 48, 64, 128, 256}) {
            const QString folder = QStringLiteral("share/icons/hicolor/%1x%1/").arg(size);
            QTest::addRow("app %d", size) << folder + QStringLiteral("apps/") + kAppId + QStringLiteral(".png") << size;
            QTest::addRow("course %d", size)
                << folder + QStringLiteral("mimetypes/application-x-quillmoret-course.png") << size;
        }
    }
    void rendersIconSizes()
    {
        QFETCH(QString, path);
        QFETCH(int, size);
        const QImage icon(m_prefix.filePath(path));
        QVERIFY2(!icon.isNull(), qPrintable(path));
        QCOMPARE(icon.size(), QSize(size, size));
        // Two pixels stand for the whole picture: for size 16 they are (8, 8), which has to be
        // opaque, and the corner (0, 0), which has to differ from it. An empty picture fails the
        // first check and one filled with a single colour fails the second. An icon redrawn with a
        // hole in its centre would fail here too.
        const QRgb centre = icon.pixel(size / 2, size / 2);
        QVERIFY(qAlpha(centre) == 255);
        QVERIFY(icon.pixel(0, 0) != centre);
    }

    // The entry starts the installed program, shows an installed icon and
    // claims the course package type.
    void desktopEntryPointsAtInstalledFiles()
    {
        const QHash<QString, QString> entry =
            DesktopEntry(m_prefix.filePath(QStringLiteral("share/applications/") + kAppId + QStringLiteral(".desktop")));
        const QString exec = entry.value(QStringLiteral("Exec"));
        // Only the command is looked up, without its arguments: "quillmoret %F" leads to
        // bin/quillmoret. This expects a bare program name in the entry, not an absolute path.
        QVERIFY(QFile::exists(m_prefix.filePath(QStringLiteral("bin/") + exec.section(QLatin1Char(' '), 0, 0))));
        QVERIFY(QFile::exists(m_prefix.filePath(QStringLiteral("share/icons/hicolor/scalable/apps/") +
                                                entry.value(QStringLiteral("Icon")) + QStringLiteral(".svg"))));
        // A list in a desktop entry ends with ';', so the comparison includes it. It is exact: a
        // second type added to the entry has to be added here as well.
        QCOMPARE(entry.value(QStringLiteral("MimeType")), kCourseType + QLatin1Char(';'));
    }

    void validators_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("args");
        QTest::newRow("desktop entry")
            << QStringLiteral("desktop-file-validate")
            << QStringList{m_prefix.filePath(QStringLiteral("share/applications/") + kAppId + QStringLiteral(".desktop"))};
        // With --no-net the validator doesn't try to reach the addresses in the metainfo, so the
        // result doesn't depend on a connection.
        QTest::newRow("metainfo") << QStringLiteral("appstreamcli")
                                  << QStringList{QStringLiteral("validate"), QStringLiteral("--no-net"),
                                                 m_prefix.filePath(QStringLiteral("share/metainfo/") + kAppId +
                                                                   QStringLiteral(".metainfo.xml"))};
    }
    void validators()
    {
        QFETCH(QString, command);
        QFETCH(QStringList, args);
        // Skips only the current row, so a missing validator doesn't keep the other one from
        // running.
        if (QStandardPaths::findExecutable(command).isEmpty())
            QSKIP(qPrintable(command + QStringLiteral(" is not installed")));
        const Outcome check = Execute(command, args);
        QVERIFY2(check.code == 0, qPrintable(check.output));
        // desktop-file-validate passes with hints; they count as faults here.
        QVERIFY2(!check.output.contains(QLatin1String("error:")) && !check.output.contains(QLatin1String("warning:")),
                 qPrintable(check.output));
    }

    void courseFileTypeIsKnown()
    {
        REQUIRE_COMMAND("update-mime-database");
        REQUIRE_COMMAND("xdg-mime");
        const QString mime = m_prefix.filePath(QStringLiteral("share/mime"));
        // Lookups read the database compiled from the package files and not the installed XML
        // itself, so it has to be built in the prefix before the queries.
        const Outcome update = Execute(QStringLiteral("update-mime-database"), {mime});
        QVERIFY2(update.code == 0, qPrintable(update.output));

        QTemporaryDir files;
        const QString course = files.filePath(QStringLiteral("some.qlcourse"));
        QFile json(course);
        QVERIFY(json.open(QIODevice::WriteOnly));
        json.write(R"({"kind": "quillmoret-course-package", "version": 1, "courses": []})" "\n");
        // Closing writes the buffered text out; xdg-mime is another process and would otherwise
        // find an empty file.
        json.close();

        // Asks for the type of the same file with a chosen set of data folders. XDG_DATA_HOME
        // names a folder that doesn't exist, so types defined in the home folder of whoever runs
        // the test have no say.
        auto query = [&](const QString &dataDirs) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("XDG_DATA_DIRS"), dataDirs);
            env.insert(QStringLiteral("XDG_DATA_HOME"), files.filePath(QStringLiteral("nothing")));
            return Execute(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("filetype"), course}, env);
        };
        // The prefix comes first and the system's folder stays behind it, as on a desktop where
        // the general types are known as well.
        const Outcome installed = query(m_prefix.filePath(QStringLiteral("share")) + QStringLiteral(":/usr/share"));
        QVERIFY2(installed.code == 0, qPrintable(installed.output));
        QCOMPARE(installed.output.trimmed(), kCourseType);
        // The type comes from the installed definition, not from the system.
        QVERIFY(query(QStringLiteral("/usr/share")).output.trimmed() != kCourseType);
    }

    // Makes one seed profile with the built program, then takes the start view of both programs,
    // each from its own copy of that seed. The runs follow one another, and with equal profiles a
    // difference in the pictures points to what was installed, such as a resource the program
    // finds only in the build folder.
    void installedProgramDrawsAsBuilt()
    {
        REQUIRE_COMMAND("xdotool");
        QVERIFY2(!qEnvironmentVariableIsEmpty("DISPLAY"), "needs an X server (tools/test.sh starts Xvfb)");
        const QString built = qEnvironmentVariable("QUILLMORET");
        QVERIFY2(QFile::exists(built), "QUILLMORET must name the program");

        QTemporaryDir seed;
        QVERIFY(seed.isValid());
        MakeEnglishProfile(built, seed.path());
        // A failed QVERIFY in a helper returns from that helper alone, so the test has to ask
        // after each call whether to go on.
        if (QTest::currentTestFailed())
            return;
        const QImage fromBuild = StartView(built, seed.path());
        if (QTest::currentTestFailed())
            return;
        const QImage fromInstall = StartView(m_prefix.filePath(QStringLiteral("bin/quillmoret")), seed.path());
        if (QTest::currentTestFailed())
            return;

        // Saved before the comparison, so that both pictures are there to look at when it fails.
        fromBuild.save(QStringLiteral(QL_BINARY_DIR "/start-view-built.png"));
        fromInstall.save(QStringLiteral(QL_BINARY_DIR "/start-view-installed.png"));
        // Compared first because a difference in size is then reported with its numbers, while the
        // picture comparison can only say that they differ.
        QCOMPARE(fromInstall.size(), fromBuild.size());
        QVERIFY2(fromInstall == fromBuild, "the installed program draws its start view differently");
    }

private:
    // A profile past the first run: the database the program made, with
    // English chosen, and the course service kept on a loopback port nobody
    // listens on.
    static void MakeEnglishProfile(const QString &program, const QString &home)
    {
        QVERIFY(QDir().mkpath(DataFolder(home)));
        QFile ini(DataFolder(home) + QStringLiteral("/deployment.ini"));
        // Has to be in place before the first start below, so that no run reads a profile without
        // these settings.
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("service=http://127.0.0.1:1\nproxy=none\n");
        ini.close();
        const QString database = DataFolder(home) + QStringLiteral("/ql5.db");
        {
            // The program makes its tables before it asks for the language
            // (or, once asked, opens its main window).
            ProgramRun firstRun(program, home);
            QVERIFY(firstRun.Started());
            // The table check comes first, so xdotool isn't started until the database is there.
            // Waiting for a window as well means the program has got past making its tables before
            // the end of this block kills it.
            QTRY_VERIFY_WITH_TIMEOUT(HasTable(database, QStringLiteral("configs")) &&
                                         (firstRun.Window(QStringLiteral("Quillmoret Language")) != 0 ||
                                          firstRun.Window(QStringLiteral("Quillmoret")) != 0),
                                     20000);
        }
        {
            // The inner block makes the database and query objects go away before removeDatabase,
            // which warns about a connection still in use otherwise. By now the program has been
            // stopped and can't write to the same file.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("profile"));
            db.setDatabaseName(database);
            QVERIFY(db.open());
            QSqlQuery query(db);
            // REPLACE adds the row when there is none yet, where an UPDATE would change nothing
            // and still succeed.
            QVERIFY2(query.exec(QStringLiteral("REPLACE INTO configs (key, val) VALUES ('plang', 'English')")),
                     qPrintable(query.lastError().text()));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("profile"));
    }

    // Called again and again while the program starts, so a missing file, or one that can't be
    // read yet, is simply a no for now.
    static bool HasTable(const QString &database, const QString &table)
    {
        bool has = false;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("peek"));
            db.setDatabaseName(database);
            // Opened normally, SQLite would create a missing file, and the program would find an
            // empty database that it didn't make.
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
            has = db.open() && db.tables().contains(table);
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("peek"));
        return has;
    }

    // The main window's picture once it has settled, from a run in a copy of
    // the seed profile.
    static QImage StartView(const QString &program, const QString &seed)
    {
        QTemporaryDir home;
        // QVERIFY returns without a value, which a function returning QImage doesn't allow, so the
        // checks run inside lambdas and the outcome is asked for afterwards.
        [&] {
            QVERIFY(QDir().mkpath(DataFolder(home.path())));
            // Copies only the files directly in the data folder, which include the settings and
            // the database; folders below it are not taken along. The copy keeps what one run
            // changes away from the next.
            const QDir from(DataFolder(seed));
            for (const QString &name : from.entryList(QDir::Files))
                QVERIFY(QFile::copy(from.filePath(name), DataFolder(home.path()) + QLatin1Char('/') + name));
        }();
        if (QTest::currentTestFailed())
            return {};

        // Declared after the home folder and so destroyed before it: the program is killed first,
        // and then its files are removed.
        ProgramRun run(program, home.path());
        QImage picture;
        [&] {
            QVERIFY(run.Started());
            SettledPicture settled(run, QStringLiteral("Quillmoret"));
            QTRY_VERIFY_WITH_TIMEOUT(settled.Poll(), 30000);
            // A settled picture isn't enough, as the program could have ended just after the last
            // grab.
            QVERIFY(run.Running());
            picture = settled.Picture();
        }();
        // Null when a check above failed, so the caller has to look at currentTestFailed before
        // using it.
        return picture;
    }

    // Removed from disk together with the test object, after the last slot has run.
    QTemporaryDir m_prefix;
};

// Also creates the application object, without which the test's own grabs through primaryScreen
// would have no screen to read.
QTEST_MAIN(TestInstall)
#include "tst_install.moc"
