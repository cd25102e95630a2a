// The real program on the X server: changing the language on the settings
// screen and pressing "Restart" leaves one program, the new one, in the new
// language; resetting the database leaves one program on a fresh profile
// with the course files still on disk. The pointer and keys come from
// xdotool, pictures from the X server.
//
// With QL_SCREENSHOTS=<folder> the test also saves the pictures of the docs.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <signal.h>

namespace {

// Where things are in the 900x600 window: the sidebar is 350 pixels wide on
// the right; its head row holds the title and the head buttons.
const QPoint kSettingsButton(874, 30);
const QPoint kLanguageBox(770, 132);
const QRect kSidebar(549, 61, 350, 538);
constexpr int kSidebarLeft = 549, kSidebarRight = 899;
// The reset button's colour (the style sheet's alert colour).
const QRgb kResetColour = qRgb(0xff, 0x00, 0x77);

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

void Click(QPoint at)
{
    Run("xdotool", {"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"});
}

struct XWindow
{
    QString id;
    qint64 pid = 0;
    QRect geometry;
};

// The program's visible windows with that title.
QList<XWindow> Windows(const QString &title)
{
    QList<XWindow> windows;
    const QString ids = Run("xdotool", {"search", "--onlyvisible", "--name", "^" + title + "$"});
    for (const QString &id : ids.split('\n', Qt::SkipEmptyParts)) {
        XWindow window;
        window.id = id;
        window.pid = Run("xdotool", {"getwindowpid", id}).toLongLong();
        // "Position: 0,0 (screen: 0)" and "Geometry: 900x600"
        const QString info = Run("xdotool", {"getwindowgeometry", id});
        const QRegularExpressionMatch at = QRegularExpression("Position: (\\d+),(\\d+)").match(info);
        const QRegularExpressionMatch size = QRegularExpression("Geometry: (\\d+)x(\\d+)").match(info);
        if (at.hasMatch() && size.hasMatch())
            window.geometry = QRect(at.captured(1).toInt(), at.captured(2).toInt(), size.captured(1).toInt(),
                                    size.captured(2).toInt());
        windows << window;
    }
    return windows;
}

bool Alive(qint64 pid)
{
    return pid > 0 && ::kill(pid_t(pid), 0) == 0;
}

QImage Grab(const QRect &rect)
{
    return QGuiApplication::primaryScreen()->grabWindow(0, rect.x(), rect.y(), rect.width(), rect.height()).toImage();
}

void SaveScreenshot(const QString &name)
{
    const QString folder = qEnvironmentVariable("QL_SCREENSHOTS");
    if (!folder.isEmpty())
        Grab(QRect(0, 0, 900, 600)).save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

// Mean difference per channel of two pictures of one size.
double Difference(const QImage &a, const QImage &b)
{
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum += qAbs(qRed(p) - qRed(q)) + qAbs(qGreen(p) - qGreen(q)) + qAbs(qBlue(p) - qBlue(q));
        }
    return sum / (3.0 * a.width() * a.height());
}

// Centre of the pixels near colour in rect; null when there are none.
QPoint Find(QRgb colour, const QRect &rect)
{
    const QImage image = Grab(rect);
    qint64 sx = 0, sy = 0, n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (qAbs(qRed(p) - qRed(colour)) + qAbs(qGreen(p) - qGreen(colour)) + qAbs(qBlue(p) - qBlue(colour)) < 30) {
                sx += x;
                sy += y;
                ++n;
            }
        }
    return n ? rect.topLeft() + QPoint(int(sx / n), int(sy / n)) : QPoint();
}

} // namespace

class TestSettingsRestart : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_profile;
    QProcess m_program;
    // The instance the program started in its place.
    qint64 m_successor = 0;

    QString DataPath(const QString &name) const { return m_profile->filePath("Quillmoret/" + name); }

    // One statement on the program's database, on a connection of its own.
    QVariant Query(const QString &sql)
    {
        QVariant value;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "probe");
            db.setDatabaseName(DataPath("ql5.db"));
            if (db.open()) {
                QSqlQuery query(db);
                if (query.exec(sql) && query.next())
                    value = query.value(0);
            }
            db.close();
        }
        QSqlDatabase::removeDatabase("probe");
        return value;
    }

    // A profile that has chosen English and whose course service is a
    // loopback port nobody listens on; the program adds the other tables.
    void MakeProfile(const QStringList &statements = {})
    {
        m_profile = std::make_unique<QTemporaryDir>();
        QVERIFY(QDir().mkpath(DataPath(QString())));
        QFile ini(DataPath("deployment.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("service=http://127.0.0.1:1\nproxy=none\n");
        ini.close();
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "seed");
        db.setDatabaseName(DataPath("ql5.db"));
        QVERIFY(db.open());
        QSqlQuery query(db);
        for (const QString &statement :
             QStringList{"CREATE TABLE configs (key TEXT PRIMARY KEY, val BLOB)",
                         "INSERT INTO configs (key, val) VALUES ('plang', 'English')"} + statements)
            QVERIFY2(query.exec(statement), qPrintable(statement));
        query.clear();
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase("seed");
    }

    void StartProgram()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_DATA_HOME", m_profile->path());
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("LANG", "en_US.UTF-8");
        m_program.setProcessEnvironment(env);
        m_program.setProcessChannelMode(QProcess::ForwardedChannels);
        m_program.start(qEnvironmentVariable("QUILLMORET"), QStringList());
        QVERIFY(m_program.waitForStarted(10000));
        QTRY_VERIFY_WITH_TIMEOUT(MainWindowOf(m_program.processId()), 20000);
        QTest::qWait(1000);
        Run("xdotool", {"windowfocus", "--sync", Windows("Quillmoret").first().id});
    }

    bool MainWindowOf(qint64 pid)
    {
        for (const XWindow &window : Windows("Quillmoret"))
            if (window.pid == pid && window.geometry.size() == QSize(900, 600))
                return true;
        return false;
    }

    // The one program window left once this run has ended, by its owner.
    qint64 Successor(const QString &title)
    {
        const QList<XWindow> windows = Windows(title);
        return windows.size() == 1 && windows.first().pid != m_program.processId() ? windows.first().pid : 0;
    }

    bool EndedNormally()
    {
        return m_program.waitForFinished(20000) && m_program.exitStatus() == QProcess::NormalExit
               && m_program.exitCode() == 0;
    }

    // The dialog of the settings screen: the one frameless program window
    // that is not the main window.
    QRect DialogGeometry()
    {
        for (const XWindow &window : Windows(".*"))
            if (window.pid == m_program.processId() && window.geometry.size() != QSize(900, 600)
                && window.geometry.width() > 200)
                return window.geometry;
        return QRect();
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(!qEnvironmentVariableIsEmpty("DISPLAY"), "needs an X server (tools/test.sh starts Xvfb)");
        QVERIFY2(QFile::exists(qEnvironmentVariable("QUILLMORET")), "QUILLMORET must name the program");
    }

    void cleanup()
    {
        if (m_program.state() != QProcess::NotRunning) {
            m_program.kill();
            m_program.waitForFinished(5000);
        }
        if (Alive(m_successor)) {
            ::kill(pid_t(m_successor), SIGTERM);
            QTRY_VERIFY_WITH_TIMEOUT(!Alive(m_successor), 20000);
        }
        m_successor = 0;
    }

    void languageRestart()
    {
        MakeProfile();
        StartProgram();
        // The settings button, at the right end of the head row while the sidebar reads left to right.
        const QRect gear(kSettingsButton - QPoint(15, 15), QSize(30, 30));
        const QImage gearLeftToRight = Grab(gear);
        Click(kSettingsButton);
        QTest::qWait(1000);
        SaveScreenshot("settings-english");
        Click(kLanguageBox);
        QTest::qWait(800);
        Run("xdotool", {"key", "Down", "Return"});
        QTRY_VERIFY_WITH_TIMEOUT(DialogGeometry().isValid(), 10000);
        QCOMPARE(Query("SELECT val FROM configs WHERE key='plang'").toString(), QString("Farsi"));
        const QRect dialog = DialogGeometry();
        // "Restart", the second of the two equal buttons at the bottom.
        Click(QPoint(dialog.left() + dialog.width() * 3 / 4, dialog.bottom() - 12));

        QVERIFY(EndedNormally());
        QTRY_VERIFY_WITH_TIMEOUT((m_successor = Successor("Quillmoret")) != 0, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(MainWindowOf(m_successor), 20000);
        QTest::qWait(1500);
        QVERIFY(Alive(m_successor));
        // Mirrored: the settings button now sits at the left end of the head row.
        const QRect mirrored(QPoint(kSidebarLeft + kSidebarRight - kSettingsButton.x() - 15, gear.top()), gear.size());
        const double atLeft = Difference(Grab(mirrored), gearLeftToRight);
        const double atRight = Difference(Grab(gear), gearLeftToRight);
        QVERIFY2(atLeft < 4 && atRight > 3 * atLeft, qPrintable(QString("%1 / %2").arg(atLeft).arg(atRight)));
        QCOMPARE(Windows("Quillmoret").size(), 1);
        if (!qEnvironmentVariableIsEmpty("QL_SCREENSHOTS")) {
            Click(mirrored.center());
            QTest::qWait(1000);
            SaveScreenshot("settings-farsi");
        }
    }

    void resetDatabase()
    {
        MakeProfile({"CREATE TABLE courses (lid BLOB, cid BLOB, data BLOB, info TEXT, path TEXT, sync INTEGER, "
                     "star INTEGER, last INTEGER, PRIMARY KEY (lid, cid))",
                     "INSERT INTO courses (lid, cid, info, path, last) VALUES (x'01', x'02', '{}', 'course', 0)",
                     "INSERT INTO configs (key, val) VALUES ('pcache', '7')"});
        const QString media = m_profile->filePath("course/5f0000000000000000000001.quill");
        QVERIFY(QDir().mkpath(m_profile->filePath("course")));
        QFile file(media);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'q'));
        file.close();

        StartProgram();
        Click(kSettingsButton);
        QTest::qWait(1000);
        // The reset button ends the screen: scroll there, with the pointer
        // over the boxes and the slider, which let the wheel pass.
        Run("xdotool", {"mousemove", "770", "400", "click", "--repeat", "25", "--delay", "40", "5"});
        QTest::qWait(800);
        for (const char *key : {"adevice", "pcache", "dlfrom", "arate", "asample"})
            QVERIFY2(Query(QStringLiteral("SELECT val FROM configs WHERE key='%1'").arg(key)).toString()
                         == (QLatin1String(key) == QLatin1String("pcache") ? "7" : ""),
                     key);
        const QPoint reset = Find(kResetColour, kSidebar);
        QVERIFY(!reset.isNull());
        Click(reset);
        QTRY_VERIFY_WITH_TIMEOUT(DialogGeometry().isValid(), 10000);
        const QRect dialog = DialogGeometry();
        // "Reset DB", the second of the two buttons.
        Click(QPoint(dialog.left() + dialog.width() * 3 / 4, dialog.bottom() - 12));

        QVERIFY(EndedNormally());
        // A fresh profile: the new instance asks for the language first.
        QTRY_VERIFY_WITH_TIMEOUT((m_successor = Successor("Quillmoret Language")) != 0, 20000);
        QVERIFY(Windows("Quillmoret").isEmpty());
        QCOMPARE(Query("SELECT COUNT(*) FROM courses").toInt(), 0);
        QVERIFY(!Query("SELECT val FROM configs WHERE key='pcache'").isValid());
        QVERIFY(!Query("SELECT val FROM configs WHERE key='plang'").isValid());
        QCOMPARE(QFileInfo(media).size(), qint64(4096));
    }
};

QTEST_MAIN(TestSettingsRestart)
#include "tst_settingsrestart.moc"
