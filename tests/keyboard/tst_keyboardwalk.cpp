// The real program on the X server, walked through by keys alone, as a user
// of a screen reader would: each key is chosen from what the program says
// about the control the focus lands on (its focus trace, QL_TRACE_FOCUS).
// From the demo courses: open the demo course, play a lesson, seek and set
// the volume, open a text, take and pass an exam, add a lesson to the
// download list, change a setting and come back to the courses list. Not a
// single pointer event may reach the program; the service, the program's
// database and the trace show that each step did what it should.

#include "DemoLibrary.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString kDemoCourse = QStringLiteral("de00000000000000000000c1");
const QString kChapters = QStringLiteral("de0000000000000000000103");
const QString kColourBars = QStringLiteral("de0000000000000000000108");
const QString kCheckIn = QStringLiteral("de00000000000000000001e1");

void Xdo(const QStringList &args)
{
    RunTool(QStringLiteral("xdotool"), args);
}

// What the program said when the focus last moved.
struct Heard
{
    QString area;
    QString role;
    QString name;
    QString value;
    QString Describe() const { return area + QLatin1Char(' ') + role + QLatin1Char(' ') + name + QLatin1Char(' ') + value; }
};

} // namespace

class TestKeyboardWalk : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    DemoLibrary m_demo;
    QProcess m_program;
    QByteArray m_partial;
    Heard m_heard;
    QStringList m_pointer;
    QStringList m_walk;

    // Reads the trace: every focus line moves m_heard; returns whether one came.
    bool Listen(int limitMs)
    {
        bool moved = false;
        QElapsedTimer waited;
        waited.start();
        do {
            m_program.waitForReadyRead(moved ? 0 : 100);
            m_partial += m_program.readAllStandardOutput();
            int end;
            while ((end = m_partial.indexOf('\n')) >= 0) {
                const QStringList fields = QString::fromUtf8(m_partial.left(end)).split(QLatin1Char('\t'));
                m_partial.remove(0, end + 1);
                if (fields.value(0) == QLatin1String("pointer"))
                    m_pointer << fields.value(1);
                if (fields.value(0) == QLatin1String("focus") && fields.size() == 5) {
                    m_heard = Heard{fields.at(1), fields.at(2), fields.at(3), fields.at(4)};
                    m_walk << m_heard.Describe();
                    moved = true;
                }
            }
        } while (!moved && waited.elapsed() < limitMs && m_program.state() == QProcess::Running);
        if (!moved)
            m_walk << (m_program.state() == QProcess::Running
                           ? QStringLiteral("(nothing in %1 ms)").arg(limitMs)
                           : QStringLiteral("(the program ended: status %1, code %2)")
                                 .arg(int(m_program.exitStatus()))
                                 .arg(m_program.exitCode()));
        return moved;
    }

    void Key(const QString &key)
    {
        m_walk << QStringLiteral("  [%1]").arg(key);
        Xdo({"key", "--clearmodifiers", key});
    }

    // Listens until the focus is in area.
    bool ListenFor(const QString &area, int limitMs)
    {
        QElapsedTimer waited;
        waited.start();
        while (m_heard.area != area || m_heard.name.isEmpty()) {
            if (waited.elapsed() > limitMs || !Listen(limitMs - int(waited.elapsed())))
                return false;
        }
        return true;
    }

    // A key that moves the focus, and what is said then.
    bool Move(const QString &key, int limitMs = 10000)
    {
        Key(key);
        return Listen(limitMs);
    }

    // Among the answers of a question, which Tab reaches as one stop: the
    // arrows go from answer to answer (in a grid: each direction is tried
    // while it moves) until the one named is heard.
    bool ArrowTo(const QRegularExpression &name)
    {
        int presses = 0;
        for (int round = 0; round < 2; ++round) {
            for (const char *key : {"Down", "Right", "Up", "Left"}) {
                while (!m_heard.name.contains(name) && presses++ < 24 && Move(QLatin1String(key), 1500)) {
                }
                if (m_heard.name.contains(name))
                    return true;
            }
        }
        return false;
    }

    // Presses key until the focus is on a control whose name matches
    // (in area, when given).
    bool MoveTo(const QString &key, const QRegularExpression &name, const QString &area = QString(), int limit = 60)
    {
        for (int i = 0; i < limit; ++i) {
            if (m_heard.name.contains(name) && (area.isEmpty() || m_heard.area == area))
                return true;
            if (!Move(key))
                return false;
        }
        return false;
    }

    // Hears the row again (up and back), as a reader's user does after Enter.
    QString Reread()
    {
        if (Move(QStringLiteral("Up")))
            Move(QStringLiteral("Down"));
        else if (Move(QStringLiteral("Down")))
            Move(QStringLiteral("Up"));
        return m_heard.name;
    }

    // The end of the walk: a failure message has room for little more.
    QString Trace() const
    {
        return QStringLiteral("last keys and what was heard:\n") + m_walk.mid(qMax(0, m_walk.size() - 24)).join(QLatin1Char('\n'));
    }

    bool Streamed(const QString &media) const
    {
        for (const QJsonValue &request : m_demo.Requests()) {
            const QJsonObject r = request.toObject();
            if (r.value("path").toString().contains(media) && r.value("status").toInt() < 300)
                return true;
        }
        return false;
    }

    int ExamResults(const QString &exam, int correct) const
    {
        int results = 0;
        for (const QJsonObject &record : m_demo.Uploads())
            if (record.value("kind").toInt() == 111 && record.value("exam").toString() == exam
                && record.value("correct").toInt() == correct && !record.contains("rejected"))
                ++results;
        return results;
    }

    bool StartProgram()
    {
        // The pointer rests outside the window for the whole walk.
        Xdo({"mousemove", "1270", "790"});
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_demo.Profile());
        env.insert(QStringLiteral("QL_TRACE_FOCUS"), QStringLiteral("1"));
        return StartProgramWindow(m_program, env);
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(!qEnvironmentVariableIsEmpty("DISPLAY"), "needs an X server (tools/test.sh starts Xvfb)");
        QVERIFY(m_dir.isValid());
        QVERIFY2(m_demo.Make(m_dir.path(), QStringLiteral("English")), qPrintable(m_demo.Error()));
    }

    void cleanupTestCase()
    {
        if (m_program.state() != QProcess::NotRunning) {
            m_program.kill();
            m_program.waitForFinished(5000);
        }
    }

    void walkByKeysAlone()
    {
        // A failure message holds only the end of the walk: the whole of it goes to the log.
        const auto dumpOnFailure = qScopeGuard([this] {
            if (QTest::currentTestFailed())
                qInfo("%s", qPrintable(QStringLiteral("the whole walk:\n") + m_walk.join(QLatin1Char('\n'))));
        });
        QVERIFY(StartProgram());

        // The demo course, from the courses list.
        QVERIFY2(MoveTo(QStringLiteral("Tab"), QRegularExpression(QStringLiteral("(?i)quillmoret demo")), "side"),
                 qPrintable(Trace()));
        Key(QStringLiteral("Return"));
        // The course screen takes the keyboard at its first row.
        m_heard = Heard();
        QVERIFY2(ListenFor(QStringLiteral("side"), 20000), qPrintable(Trace()));

        // A lesson that streams: its segment opened with Right, the row with Enter.
        QVERIFY2(MoveTo(QStringLiteral("Down"), QRegularExpression(QStringLiteral("Getting around"))), qPrintable(Trace()));
        Key(QStringLiteral("Right"));
        QVERIFY2(MoveTo(QStringLiteral("Down"), QRegularExpression(QStringLiteral("Three chapters"))), qPrintable(Trace()));
        // With QL_SCREENSHOTS=<folder>: the picture of the ring on the row.
        const QString screenshots = qEnvironmentVariable("QL_SCREENSHOTS");
        if (!screenshots.isEmpty()) {
            QTest::qWait(500);
            QVERIFY(QGuiApplication::primaryScreen()->grabWindow(0, 0, 0, 900, 600).save(
                QDir(screenshots).filePath(QStringLiteral("focus-row.png"))));
        }
        Key(QStringLiteral("Return"));
        QTRY_VERIFY2_WITH_TIMEOUT(Streamed(kChapters), qPrintable(Trace()), 15000);
        QTRY_VERIFY2_WITH_TIMEOUT(Reread().contains(QLatin1String(", open")), qPrintable(Trace()), 10000);

        // Seek and volume: Tab on to the player's controls, where the
        // arrows are the key table's; the volume is heard again after.
        QVERIFY2(MoveTo(QStringLiteral("Tab"), QRegularExpression(QStringLiteral("^Volume$")), "player"),
                 qPrintable(Trace()));
        bool numeric = false;
        const int volume = m_heard.value.toInt(&numeric);
        QVERIFY2(numeric, qPrintable(Trace()));
        QTest::qWait(2000);
        Key(QStringLiteral("Right"));
        Key(QStringLiteral("Right"));
        Key(QStringLiteral("Up"));
        Key(QStringLiteral("Up"));
        Key(QStringLiteral("Up"));
        QVERIFY2(Move(QStringLiteral("shift+Tab")) && Move(QStringLiteral("Tab")), qPrintable(Trace()));
        QCOMPARE(m_heard.name, QStringLiteral("Volume"));
        QCOMPARE(m_heard.value.toInt(), volume + 3);

        // A text: Tab round to the sidebar's rows.
        QVERIFY2(MoveTo(QStringLiteral("Tab"), QRegularExpression(QStringLiteral("^\\d+\\. ")), "side"),
                 qPrintable(Trace()));
        QVERIFY2(MoveTo(QStringLiteral("Down"), QRegularExpression(QStringLiteral("Keyboard and mouse"))),
                 qPrintable(Trace()));
        Key(QStringLiteral("Return"));
        QTRY_VERIFY2_WITH_TIMEOUT(Reread().contains(QLatin1String(", open")), qPrintable(Trace()), 10000);
        // Leaving the lesson stored where it was left: past the two seeks.
        QTRY_VERIFY2(m_demo.Query(QStringLiteral("SELECT num FROM metas WHERE key=0 AND id=x'%1'").arg(kChapters)).toInt() >= 20,
                     qPrintable(Trace()));

        // The exam: Enter on its row, Tab into the page, Enter starts it,
        // Space chooses each right answer, Enter ends it.
        QVERIFY2(MoveTo(QStringLiteral("Down"), QRegularExpression(QStringLiteral("Check-in"))), qPrintable(Trace()));
        Key(QStringLiteral("Return"));
        QTRY_VERIFY2_WITH_TIMEOUT(Reread().contains(QLatin1String(", open")), qPrintable(Trace()), 10000);
        QVERIFY2(MoveTo(QStringLiteral("Tab"), QRegularExpression(QStringLiteral("(?i)^start exam$")), "player"),
                 qPrintable(Trace()));
        // Started by keys, the exam puts the keyboard on its first answers.
        Key(QStringLiteral("Return"));
        m_heard = Heard();
        QVERIFY2(ListenFor(QStringLiteral("player"), 10000), qPrintable(Trace()));
        // Each question's answers are one Tab stop, its first answer heard being one of them.
        const QList<QPair<QString, QString>> answers{{QStringLiteral("A fractal|A moving test pattern|Colour bars"),
                                                      QStringLiteral("A moving test pattern")},
                                                     {QStringLiteral("The content servers|The course picture|Nowhere"),
                                                      QStringLiteral("The content servers")}};
        for (const auto &answer : answers) {
            QVERIFY2(MoveTo(QStringLiteral("Tab"), QRegularExpression(answer.first), "player"), qPrintable(Trace()));
            QVERIFY2(ArrowTo(QRegularExpression(QRegularExpression::escape(answer.second))), qPrintable(Trace()));
            Key(QStringLiteral("space"));
        }
        QVERIFY2(MoveTo(QStringLiteral("Tab"), QRegularExpression(QStringLiteral("(?i)^end exam$")), "player"),
                 qPrintable(Trace()));
        Key(QStringLiteral("Return"));
        QTRY_VERIFY2_WITH_TIMEOUT(ExamResults(kCheckIn, 2) == 1, qPrintable(Trace()), 15000);

        // A lesson behind the exam, now open, onto the download list by its menu.
        QVERIFY2(MoveTo(QStringLiteral("Tab"), QRegularExpression(QStringLiteral("^\\d+\\. ")), "side"),
                 qPrintable(Trace()));
        QVERIFY2(MoveTo(QStringLiteral("Down"), QRegularExpression(QStringLiteral("Picture and sound"))), qPrintable(Trace()));
        Key(QStringLiteral("Right"));
        QVERIFY2(MoveTo(QStringLiteral("Down"), QRegularExpression(QStringLiteral("Colour bars"))), qPrintable(Trace()));
        Key(QStringLiteral("shift+F10"));
        QTest::qWait(500);
        Key(QStringLiteral("Down"));
        Key(QStringLiteral("Return"));
        QTRY_COMPARE(m_demo.Query(QStringLiteral("SELECT count(*) FROM downloads WHERE mid=x'%1'").arg(kColourBars)).toInt(), 1);

        // A setting: back to the courses list, on to the settings screen.
        Key(QStringLiteral("Escape"));
        m_heard = Heard();
        QVERIFY2(ListenFor(QStringLiteral("side"), 10000), qPrintable(Trace()));
        QVERIFY2(MoveTo(QStringLiteral("Tab"), QRegularExpression(QStringLiteral("^Settings$")), "side"), qPrintable(Trace()));
        Key(QStringLiteral("Return"));
        m_heard = Heard();
        QVERIFY2(ListenFor(QStringLiteral("side"), 10000), qPrintable(Trace()));
        QVERIFY2(MoveTo(QStringLiteral("Tab"), QRegularExpression(QStringLiteral("^Mono Audio$")), "side"), qPrintable(Trace()));
        const QString monoBefore = m_demo.Query(QStringLiteral("SELECT val FROM configs WHERE key='amono'")).toString();
        Key(QStringLiteral("space"));
        QTRY_VERIFY2(m_demo.Query(QStringLiteral("SELECT val FROM configs WHERE key='amono'")).toString() == "1",
                     qPrintable(monoBefore + "\n" + Trace()));

        // Escape: the courses list again, the keyboard on a card.
        Key(QStringLiteral("Escape"));
        QVERIFY2(MoveTo(QStringLiteral("Tab"), QRegularExpression(QStringLiteral("(?i)quillmoret demo")), "side", 20),
                 qPrintable(Trace()));
        QVERIFY2(m_pointer.isEmpty(), qPrintable(QStringLiteral("pointer events: ") + m_pointer.join(", ")));
        QVERIFY(m_program.state() == QProcess::Running);
    }
};

QTEST_MAIN(TestKeyboardWalk)
#include "tst_keyboardwalk.moc"
