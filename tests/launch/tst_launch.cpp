// Starts the real program on an X display with a fresh profile and looks at
// the windows it opens.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

namespace {
QString TopLevelWindowNames()
{
    QProcess xwininfo;
    xwininfo.start(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree")});
    xwininfo.waitForFinished(5000);
    return QString::fromLocal8Bit(xwininfo.readAllStandardOutput());
}

// A mapped window of the program with that title. Qt's hidden helper windows
// carry no class hint, so they do not count.
bool HasWindow(const QString &title)
{
    return TopLevelWindowNames().contains(QLatin1Char('"') + title + QStringLiteral("\": (\"quillmoret\""));
}
}

class TestLaunch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(!qEnvironmentVariableIsEmpty("DISPLAY"), "needs an X server (tools/test.sh starts Xvfb)");
        QVERIFY2(QFile::exists(qEnvironmentVariable("QUILLMORET")), "QUILLMORET must name the program");
        QVERIFY(m_profile.isValid());
        // The program talks to the course service at start; keep that on a
        // loopback port nobody listens on.
        QVERIFY(QDir().mkpath(m_profile.filePath(QStringLiteral("Quillmoret"))));
        QFile ini(m_profile.filePath(QStringLiteral("Quillmoret/deployment.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("service=http://127.0.0.1:1\nproxy=none\n");
    }
    void cleanup()
    {
        if (m_program.state() != QProcess::NotRunning) {
            m_program.kill();
            m_program.waitForFinished(5000);
        }
    }

    void firstRunAsksForLanguage()
    {
        Start();
        QTRY_VERIFY_WITH_TIMEOUT(HasWindow(QStringLiteral("Quillmoret Language")), 20000);
        QVERIFY(!HasWindow(QStringLiteral("Quillmoret")));
        QVERIFY(QFile::exists(m_profile.filePath(QStringLiteral("Quillmoret/ql5.db"))));
    }

    void chosenLanguageOpensMainWindow()
    {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("profile"));
            db.setDatabaseName(m_profile.filePath(QStringLiteral("Quillmoret/ql5.db")));
            QVERIFY(db.open());
            QSqlQuery query(db);
            QVERIFY(query.exec(QStringLiteral("REPLACE INTO configs (key, val) VALUES ('plang', 'English')")));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("profile"));

        Start();
        QTRY_VERIFY_WITH_TIMEOUT(HasWindow(QStringLiteral("Quillmoret")), 20000);
        QVERIFY(!HasWindow(QStringLiteral("Quillmoret Language")));
        QTest::qWait(1000);
        Screenshot(QStringLiteral(QL_BINARY_DIR "/main-window.png"));
        QCOMPARE(m_program.state(), QProcess::Running);
    }

private:
    void Start()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_profile.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("LANG"), QStringLiteral("en_US.UTF-8"));
        m_program.setProcessEnvironment(env);
        m_program.setProcessChannelMode(QProcess::ForwardedChannels);
        m_program.start(qEnvironmentVariable("QUILLMORET"), QStringList());
        QVERIFY(m_program.waitForStarted(10000));
    }

    // A picture of the screen for the documentation; not an assertion.
    static void Screenshot(const QString &file)
    {
        QProcess::execute(QStringLiteral("ffmpeg"),
                          {"-loglevel", "error", "-y", "-f", "x11grab", "-video_size", "900x600", "-i",
                           qEnvironmentVariable("DISPLAY") + QStringLiteral("+0,0"), "-frames:v", "1", file});
    }

    QTemporaryDir m_profile;
    QProcess m_program;
};

QTEST_GUILESS_MAIN(TestLaunch)
#include "tst_launch.moc"
