// The real program on the X server: a later start hands its course package to
// the running program and ends, whatever the way it is started; a program
// that was killed leaves nothing in the way of the next start. The restarts
// of the settings screen are covered by tst_settingsrestart.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Identifier of the one course in the package that initTestCase() writes. The handover test looks
// it up in the database and also expects it, in lower case, as the name of the course's folder.
const QString kCid = QStringLiteral("0000000000000000000000c1");

// Returns what the tool printed, trimmed. A tool that does not start or hangs for 20 seconds is
// not reported as such: the caller just gets whatever output there was, often none, and its own
// check then fails.
QString Run(const QString &program, const QStringList &args)
{
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(20000)) {
        process.kill();
        process.waitForFinished();
    }
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// Owners of the visible windows with that title.
QList<qint64> WindowOwners(const QString &title)
{
    // xdotool takes the name as a regular expression, so "^" and "$" keep "Quillmoret" from also
    // matching "Quillmoret Language". The list has one entry per window, not per process:
    // comparing it with a single process id also proves that there is just one such window.
    QList<qint64> owners;
    const QString ids = Run("xdotool", {"search", "--onlyvisible", "--name", "^" + title + "$"});
    for (const QString &id : ids.split('\n', Qt::SkipEmptyParts))
        owners << Run("xdotool", {"getwindowpid", id}).toLongLong();
    return owners;
}

// One value from the program's database, on a connection closed again at once.
QVariant Query(const QString &file, const QString &sql)
{
    QVariant value;
    {
        // The inner block ends the life of the query and the database handle before
        // removeDatabase(), which needs the connection to be out of use.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "probe");
        db.setDatabaseName(file);
        QSqlQuery query(db);
        // A file that cannot be opened, a table that does not exist yet and a missing row all
        // leave the value invalid. It reads as empty text, so a polling caller simply tries again.
        if (db.open() && query.exec(sql) && query.next())
            value = query.value(0);
    }
    QSqlDatabase::removeDatabase("probe");
    return value;
}

// Window id of the given process with that title, the first if there are several. Empty means none
// yet, which is what the polling in the handover test waits on.
QString WindowOf(const QString &title, qint64 pid)
{
    const QString ids = Run("xdotool", {"search", "--onlyvisible", "--name", "^" + title + "$"});
    for (const QString &id : ids.split('\n', Qt::SkipEmptyParts))
        if (Run("xdotool", {"getwindowpid", id}).toLongLong() == pid)
            return id;
    return {};
}
}

class TestOneInstance : public QObject
{
    Q_OBJECT

    QTemporaryDir m_profile;
    // The long-running program of a test; cleanup() kills it, so the next test can start it
    // afresh. The profile folder is shared by all tests, so its database carries over from one to
    // the next.
    QProcess m_program;

    QString DataPath(const QString &name) const { return m_profile.filePath("Quillmoret/" + name); }

    // Used for the running program and for later starts alike: both must see the same data folder
    // and display to count as the same user's program.
    QProcessEnvironment Environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_DATA_HOME", m_profile.path());
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("LANG", "en_US.UTF-8");
        return env;
    }

    // Returns once a visible main window belongs to the new process, so that a later start meets a
    // program that is already up.
    void StartProgram()
    {
        m_program.setProcessEnvironment(Environment());
        m_program.setProcessChannelMode(QProcess::ForwardedChannels);
        m_program.start(qEnvironmentVariable("QUILLMORET"), QStringList());
        QVERIFY(m_program.waitForStarted(10000));
        QTRY_VERIFY_WITH_TIMEOUT(WindowOwners("Quillmoret").contains(m_program.processId()), 20000);
    }

    // A second start with these arguments; its exit code, and its output in out.
    int StartAgain(const QStringList &args, QString *out = nullptr)
    {
        // -1 stands for a hang or a crash, which keeps both apart from the exit codes 0, 1 and 2
        // that the tests expect.
        QProcess later;
        later.setProcessEnvironment(Environment());
        later.start(qEnvironmentVariable("QUILLMORET"), args);
        if (!later.waitForFinished(40000)) {
            later.kill();
            later.waitForFinished();
            return -1;
        }
        if (out)
            *out = QString::fromUtf8(later.readAllStandardOutput());
        return later.exitStatus() == QProcess::NormalExit ? later.exitCode() : -1;
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(!qEnvironmentVariableIsEmpty("DISPLAY"), "needs an X server (tools/test.sh starts Xvfb)");
        QVERIFY2(QFile::exists(qEnvironmentVariable("QUILLMORET")), "QUILLMORET must name the program");
        QVERIFY(m_profile.isValid());
        QVERIFY(QDir().mkpath(DataPath(QString())));
        QFile ini(DataPath("deployment.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("service=http://127.0.0.1:1\nproxy=none\n");
        ini.close();
        {
            // With the language already stored, the program opens its main window instead of the
            // language question; StartProgram() waits for that window.
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "seed");
            db.setDatabaseName(DataPath("ql5.db"));
            QVERIFY(db.open());
            QSqlQuery query(db);
            QVERIFY(query.exec("CREATE TABLE configs (key TEXT PRIMARY KEY, val BLOB)"));
            QVERIFY(query.exec("INSERT INTO configs (key, val) VALUES ('plang', 'English')"));
        }
        QSqlDatabase::removeDatabase("seed");

        QFile package(m_profile.filePath("new.qlcourse"));
        QVERIFY(package.open(QIODevice::WriteOnly));
        package.write(R"({"kind": "quillmoret-course-package", "version": 1,
            "group": {"lid": "00112233445566778899aabb", "user": {"confs": 0, "exams": []},
                      "info": {"path": "0123456789abcdef0123456789abcdef", "domain": ".example.test"}},
            "courses": [{"cid": "0000000000000000000000c1", "info": {"name": "Handed over"}}]})");
        QVERIFY(QDir().mkpath(m_profile.filePath("courses")));
    }

    void cleanup()
    {
        if (m_program.state() != QProcess::NotRunning) {
            m_program.kill();
            m_program.waitForFinished(5000);
        }
    }

    void laterStartHandsItsPackageOver()
    {
        StartProgram();
        // Relative to the later start's own folder, as a file manager may give it.
        QProcess later;
        later.setProcessEnvironment(Environment());
        // The relative name exists only in this folder, while the running program was started
        // elsewhere. The course can therefore arrive only if the name is resolved against the
        // later start's folder.
        later.setWorkingDirectory(m_profile.path());
        later.start(qEnvironmentVariable("QUILLMORET"), {"new.qlcourse"});
        QVERIFY(later.waitForFinished(40000));
        QCOMPARE(later.exitCode(), 0);
        QCOMPARE(m_program.state(), QProcess::Running);

        // The running program asks for the course folder and adds the course.
        QString chooser;
        // The assignment sits inside the polled condition, so chooser holds the id of the window
        // that ended the wait. Searching by process id makes sure that the running program opened
        // it.
        QTRY_VERIFY_WITH_TIMEOUT(!(chooser = WindowOf("Choose the folder for the course files", m_program.processId())).isEmpty(), 20000);
        // The typing below names no window and goes to whichever has the focus, so the chooser
        // must have it first.
        Run("xdotool", {"windowfocus", "--sync", chooser});
        QTest::qWait(500);
        Run("xdotool", {"type", "--delay", "20", m_profile.filePath("courses")});
        Run("xdotool", {"key", "Return"});
        // SQLite's hex() gives upper-case digits, hence toUpper() for the comparison: "...c1" is
        // looked up as "...C1".
        QTRY_COMPARE_WITH_TIMEOUT(
            Query(DataPath("ql5.db"), "SELECT path FROM courses WHERE hex(cid) = '" + kCid.toUpper() + "'")
                .toString(),
            m_profile.filePath("courses/" + kCid), 20000);
        // Every window of the program is the running one's.
        for (const qint64 owner : WindowOwners("Quillmoret"))
            QCOMPARE(owner, m_program.processId());
    }

    void laterStartWithoutPackageEnds()
    {
        StartProgram();
        QCOMPARE(StartAgain({}), 0);
        QCOMPARE(m_program.state(), QProcess::Running);
        QCOMPARE(WindowOwners("Quillmoret"), QList<qint64>{m_program.processId()});
    }

    // These answer at once, next to a running program as without one.
    void versionAndHelpNeverHandOver()
    {
        StartProgram();
        QString out;
        QCOMPARE(StartAgain({"--version"}, &out), 0);
        QCOMPARE(out, QStringLiteral("Quillmoret " QL_EXPECTED_VERSION "\n"));
        QCOMPARE(StartAgain({"--help"}, &out), 0);
        QVERIFY(out.startsWith("Usage: quillmoret"));
        QCOMPARE(StartAgain({"--no-such-option"}), 2);
        QCOMPARE(StartAgain({m_profile.filePath("missing.qlcourse")}), 1);
        QCOMPARE(m_program.state(), QProcess::Running);
    }

    void killedProgramDoesNotBlockTheNext()
    {
        StartProgram();
        // On Unix kill() sends SIGKILL, so the program gets no chance to tidy up whatever marks it
        // as running. Waiting for its end lets the same QProcess object start again.
        m_program.kill();
        QVERIFY(m_program.waitForFinished(10000));
        StartProgram();
        QCOMPARE(WindowOwners("Quillmoret"), QList<qint64>{m_program.processId()});
    }
};

QTEST_GUILESS_MAIN(TestOneInstance)
#include "tst_oneinstance.moc"
