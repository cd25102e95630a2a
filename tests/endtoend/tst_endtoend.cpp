// The real program on the X server, the sound server and the devserver with
// the demo courses: a user opens the demo course, plays a lesson that streams
// from the content servers, seeks, switches to another lesson and closes the
// window; the next run resumes the lesson where it was left and every record
// reached the service. The pointer and keys come from xdotool, pictures from
// the X server itself.
//
// With QL_SCREENSHOTS=<folder> the test also saves the pictures of the docs.

#include "DemoLibrary.h"
#include "HttpClient.h"
#include "OptionPlacement.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPixmap>
#include <QProcess>
#include <QRandomGenerator>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QByteArray kChapters = "de0000000000000000000103"; // 48 s, partly on disk, streams
const QByteArray kListening = "de0000000000000000000104";
const QByteArray kFullHd = "de0000000000000000000106";   // behind the "Check-in" exam
const QString kDemoCourse = QStringLiteral("de00000000000000000000c1");
const QString kContentHost = QStringLiteral(".cdn.quill.test");

// Where things are in the 900x600 window: the sidebar is 350 pixels wide on
// the right, its rows follow the fixed metrics of the bundled fonts.
const QPoint kFirstCard(616, 86);
const QPoint kFirstSegment(622, 157);
const QPoint kChaptersRow(618, 247);
const QPoint kListeningRowAfterChapters(607, 355);
const QPoint kSecondSegment(622, 404);
const QPoint kFullHdRow(596, 494);
const QPoint kCloseButton(520, 32);
const QPoint kCheckInRow(600, 352);
const QPoint kSecondSegmentAfterCheckIn(633, 455);
const QPoint kFullHdRowAfterCheckIn(596, 545);
const QPoint kExamsSegment(600, 237);
const QPoint kTimedRow(610, 362);
const QPoint kRetakeRow(622, 397);

// The exam page: its head, then the questions and their answers in two
// columns (the first on the right), the buttons below.
const QPoint kStartButton(274, 150);
const QRect kStartArea(20, 130, 510, 60);
const QRect kPageArea(1, 60, 547, 490);
const int kAnswerX[2] = {521, 263};
const int kAnswerRowHeight = 35;
const QPoint kEndButtonAtBottom(274, 553);
const QRgb kStartColour = qRgb(0x44, 0x00, 0x99);
const QRgb kPassColour = qRgb(0x00, 0x99, 0x88);
const QRgb kFailColour = qRgb(0xbb, 0x00, 0x55);
// The program draws the places of the answers from its generator; the test
// starts it with this seed and draws the same places.
const quint32 kSeed = 1;

const QString kLid = QStringLiteral("de0000000000000000000001");
const QString kCheckIn = QStringLiteral("de00000000000000000001e1");
const QString kTimed = QStringLiteral("de00000000000000000001e3");

// A quarter of the way along the position bar of the control bar.
const QPoint kSeekPoint(142, 550);
const QRect kPlayerArea(1, 1, 547, 598);

void Xdo(const QStringList &args)
{
    RunTool(QStringLiteral("xdotool"), args);
}

void Click(QPoint at)
{
    Xdo({"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"});
}

// A small movement over the player area: the controls come back.
void Stir()
{
    Xdo({"mousemove", "300", "300"});
    QTest::qWait(150);
    Xdo({"mousemove", "310", "305"});
    QTest::qWait(300);
}

QImage Grab(const QRect &rect)
{
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, rect.x(), rect.y(), rect.width(), rect.height())
        .toImage();
}

double ShareNotBlack(const QImage &image)
{
    qint64 lit = 0;
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3)
            if (qGray(image.pixel(x, y)) > 24)
                ++lit;
    return double(lit) / ((image.height() / 3 + 1) * (image.width() / 3 + 1));
}

// Pixels near colour, by default in the middle of the player area.
int PixelsNear(QRgb colour, const QRect &area = QRect(100, 150, 350, 300))
{
    const QImage image = Grab(area);
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (qAbs(qRed(p) - qRed(colour)) + qAbs(qGreen(p) - qGreen(colour)) + qAbs(qBlue(p) - qBlue(colour)) < 60)
                ++count;
        }
    return count;
}

QString Language()
{
    const QString language = qEnvironmentVariable("QL_LANGUAGE");
    return language.isEmpty() ? QStringLiteral("English") : language;
}

// Scrolls the exam page to its end.
void ScrollToEnd()
{
    Xdo({"mousemove", "300", "300", "click", "--repeat", "10", "--delay", "50", "5"});
    QTest::qWait(800);
}

void SaveScreenshot(const QString &name)
{
    const QString folder = qEnvironmentVariable("QL_SCREENSHOTS");
    if (!folder.isEmpty())
        Grab(QRect(0, 0, 900, 600))
            .save(QDir(folder).filePath(name + QLatin1Char('-') + Language().toLower() + QStringLiteral(".png")));
}

} // namespace

class TestEndToEnd : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    DemoLibrary m_library;
    HttpClient m_http;
    QProcess m_program;
    QRandomGenerator m_places;

    QJsonArray Requests() { return m_library.Requests(); }

    bool Streamed(const QByteArray &media)
    {
        for (const QJsonValue &request : Requests()) {
            const QJsonObject r = request.toObject();
            if (r.value("host").toString().endsWith(kContentHost) && r.value("path").toString().contains(media)
                && r.value("status").toInt() < 300)
                return true;
        }
        return false;
    }

    int Fetches(const QByteArray &media)
    {
        int fetches = 0;
        for (const QJsonValue &request : Requests())
            if (request.toObject().value("path").toString().contains(media))
                ++fetches;
        return fetches;
    }

    bool CourseRequested()
    {
        for (const QJsonValue &request : Requests())
            if (request.toObject().value("kind").toInt() == 11)
                return true;
        return false;
    }

    QList<QJsonObject> Uploads() { return m_library.Uploads(); }

    // The memory map of the running program.
    QByteArray ProgramMaps()
    {
        QFile maps(QStringLiteral("/proc/%1/maps").arg(m_program.processId()));
        return maps.open(QIODevice::ReadOnly) ? maps.readAll() : QByteArray();
    }

    // One query on the program's database, on a connection of its own.
    QVariant Query(const QString &sql) { return m_library.Query(sql); }

    int SavedPosition(const QByteArray &media)
    {
        const QVariant num = Query(QStringLiteral("SELECT num FROM metas WHERE key=0 AND id=x'%1'")
                                       .arg(QString::fromLatin1(media)));
        return num.isValid() ? num.toInt() : -1;
    }

    bool StartProgram()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_library.Profile());
        env.insert(QStringLiteral("QL_RANDOM_SEED"), QString::number(kSeed));
        m_places.seed(kSeed);
        return StartProgramWindow(m_program, env);
    }

    // Closes through the head's close button and waits for the program to end.
    bool CloseProgram()
    {
        Stir();
        Click(kCloseButton);
        return m_program.waitForFinished(20000) && m_program.exitStatus() == QProcess::NormalExit
               && m_program.exitCode() == 0;
    }

    void OpenDemoCourse()
    {
        Click(kFirstCard);
        QTRY_VERIFY_WITH_TIMEOUT(CourseRequested(), 10000);
        QTest::qWait(1500);
        Click(kFirstSegment);
        QTest::qWait(800);
    }

    void OpenExamsSegment()
    {
        Click(kFirstCard);
        QTRY_VERIFY_WITH_TIMEOUT(CourseRequested(), 10000);
        QTest::qWait(1500);
        Click(kExamsSegment);
        QTest::qWait(800);
    }

    // Where option of the next question of the page is shown, its first row
    // at firstRowY: the places are drawn in the order of the questions when
    // the page is made.
    QPoint Answer(int options, int option, int firstRowY)
    {
        const AnswerCell cell = PlaceOptions(options, m_places).at(option);
        return QPoint(kAnswerX[cell.column], firstRowY + cell.row * kAnswerRowHeight);
    }

    // The exam results the service accepted, without their arrival time.
    QList<QJsonObject> ExamResults(const QString &exam)
    {
        QList<QJsonObject> results;
        for (QJsonObject record : Uploads())
            if (record.value("kind").toInt() == 111 && !record.contains("rejected")
                && record.value("exam").toString() == exam) {
                record.remove("at");
                results << record;
            }
        return results;
    }

    bool ResultRefused()
    {
        for (const QJsonValue &request : Requests())
            if (request.toObject().value("kind").toInt() == 111 && request.toObject().value("status").toInt() >= 500)
                return true;
        return false;
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(!qEnvironmentVariableIsEmpty("DISPLAY"), "needs an X server (tools/test.sh starts Xvfb)");
        QVERIFY(m_dir.isValid());
        QVERIFY2(m_library.Make(m_dir.path(), Language()), qPrintable(m_library.Error()));
    }

    void cleanup()
    {
        if (m_program.state() != QProcess::NotRunning) {
            m_program.kill();
            m_program.waitForFinished(5000);
        }
    }

    void playsStreamsSwitchesAndResumes()
    {
        QVERIFY(StartProgram());
        SaveScreenshot("courses");
        OpenDemoCourse();
        SaveScreenshot("course");

        // A lesson only partly on disk: the rest comes from the content servers.
        Click(kChaptersRow);
        QTRY_VERIFY_WITH_TIMEOUT(Streamed(kChapters), 15000);
        // Long enough for the played stretch to count in the playback log.
        QTest::qWait(7000);
        Stir();
        const double lit = ShareNotBlack(Grab(kPlayerArea));
        QVERIFY2(lit > 0.3, qPrintable(QString::number(lit)));
        // The painter output draws it: no OpenGL driver in the program (the
        // sanitizer pass preloads it, see cmake/lsan.supp).
        if (!qEnvironmentVariable("LD_PRELOAD").contains("_dri.so"))
            QVERIFY(!ProgramMaps().contains("_dri.so"));
        SaveScreenshot("playing");

        // A click on the position bar jumps to about 12 s; a little more
        // playing, then another lesson.
        Stir();
        Click(kSeekPoint);
        QTest::qWait(2000);
        Click(kListeningRowAfterChapters);
        QTest::qWait(3000);
        QVERIFY(CloseProgram());

        const int left = SavedPosition(kChapters);
        // More than 30 s before the end: the next opening resumes there.
        QVERIFY2(left >= 12 && left < 18, qPrintable(QString::number(left)));
        QVERIFY(SavedPosition(kListening) >= 1);
        QCOMPARE(Query(QStringLiteral("SELECT COUNT(*) FROM uploads")).toInt(), 0);
        QStringList logged;
        for (const QJsonObject &record : Uploads())
            if (record.value("kind").toInt() == 110)
                logged << record.value("media").toString();
        QVERIFY2(logged.contains(kChapters), qPrintable(logged.join(',')));

        // The next run starts the lesson where it was left, not at 0, and
        // draws it through the OpenGL output.
        Query(QStringLiteral("REPLACE INTO configs (key, val) VALUES ('vgpu', '1')"));
        QVERIFY(StartProgram());
        // The log left by the first run goes out once this one has started,
        // before the lesson plays again (a longer stretch would be logged too).
        QTRY_COMPARE_WITH_TIMEOUT(Query(QStringLiteral("SELECT COUNT(*) FROM uploads")).toInt(), 0, 30000);
        OpenDemoCourse();
        Click(kChaptersRow);
        QTest::qWait(4000);
        Stir();
        const double litByOpenGl = ShareNotBlack(Grab(kPlayerArea));
        QVERIFY2(litByOpenGl > 0.3, qPrintable(QString::number(litByOpenGl)));
        QVERIFY(ProgramMaps().contains("_dri.so"));
        QVERIFY(CloseProgram());
        const int again = SavedPosition(kChapters);
        QVERIFY2(again > left, qPrintable(QStringLiteral("%1 after %2").arg(again).arg(left)));
        // Queued now is at most this run's own stretch, when closing found it
        // long enough to log (slower builds play longer before the close).
        QVERIFY(Query(QStringLiteral("SELECT COUNT(*) FROM uploads")).toInt() <= 1);
    }

    // A lesson behind an exam not yet passed shows the error overlay and is
    // never fetched; content servers that keep dropping the connection leave
    // a lesson on the loading overlay with its ring.
    void overlaysForFailuresAndLocks()
    {
        QVERIFY(QFile::remove(m_library.Folder() + "/library/" + kDemoCourse + "/" + kChapters + ".quill"));
        QCOMPARE(m_http.Put(m_library.Server().Plain("/_dev/faults"), R"({"faults": [{"host": "dl*", "drop": true}]})").status,
                 200);
        QCOMPARE(m_http.Delete(m_library.Server().Plain("/_dev/requests")).status, 200);
        QVERIFY(StartProgram());
        OpenDemoCourse();
        Click(kSecondSegment);
        QTest::qWait(800);
        Click(kFullHdRow);
        QTest::qWait(1000);
        QVERIFY2(PixelsNear(qRgb(0xff, 0x00, 0x77)) > 200, "the error overlay's mark");
        SaveScreenshot("error");

        Click(kChaptersRow);
        QTRY_VERIFY_WITH_TIMEOUT(Fetches(kChapters) >= 3, 20000);
        QTest::qWait(2000);
        QVERIFY2(PixelsNear(qRgb(0x66, 0x11, 0xdd)) > 200, "the accent ring turns in the player area");
        QVERIFY(PixelsNear(qRgb(0xff, 0x00, 0x77)) < 50);
        SaveScreenshot("loading");
        for (const QJsonValue &request : Requests())
            QVERIFY(!request.toObject().value("path").toString().contains(kFullHd));
        QVERIFY(CloseProgram());
        m_http.Put(m_library.Server().Plain("/_dev/faults"), R"({"faults": []})");
    }

    // The "Check-in" exam passed with the right answers: the result on the
    // page, the lesson behind it opens, and the service gets the record with
    // every answer.
    void examPassOpensLessonAndReachesService()
    {
        QVERIFY(StartProgram());
        OpenDemoCourse();
        Click(kCheckInRow);
        QTest::qWait(1500);
        QVERIFY(PixelsNear(kStartColour, kStartArea) > 1000);
        Click(kStartButton);
        QTest::qWait(1000);
        QVERIFY(PixelsNear(kStartColour, kStartArea) < 50);
        SaveScreenshot("exam");

        const QPoint first = Answer(3, 0, 324);
        const QPoint second = Answer(3, 0, 464);
        ScrollToEnd();
        Click(first);
        Click(second);
        QVERIFY(PixelsNear(kPassColour, kPageArea) < 100);
        Click(kEndButtonAtBottom);
        // The right answers and the result turn to the colour of a pass.
        QTRY_VERIFY_WITH_TIMEOUT(PixelsNear(kPassColour, QRect(1, 60, 547, 540)) > 300, 5000);
        QVERIFY(PixelsNear(kFailColour, QRect(1, 60, 547, 540)) < 50);

        const QJsonObject expected{
            {"kind", 111}, {"lid", kLid}, {"cid", kDemoCourse}, {"exam", kCheckIn}, {"correct", 2},
            {"answers", QJsonArray{QJsonObject{{"question", "de00000000000000000001a1"}, {"option", 0}},
                                   QJsonObject{{"question", "de00000000000000000001a2"}, {"option", 0}}}}};
        QTRY_COMPARE_WITH_TIMEOUT(ExamResults(kCheckIn).size(), 1, 15000);
        QCOMPARE(ExamResults(kCheckIn).first(), expected);

        QCOMPARE(m_http.Delete(m_library.Server().Plain("/_dev/requests")).status, 200);
        Click(kSecondSegmentAfterCheckIn);
        QTest::qWait(800);
        Click(kFullHdRowAfterCheckIn);
        QTRY_VERIFY_WITH_TIMEOUT(Streamed(kFullHd), 15000);
        QVERIFY(PixelsNear(qRgb(0xff, 0x00, 0x77)) < 50);
        QVERIFY(CloseProgram());
    }

    // The result of an exam the service refuses waits in the program's queue
    // through a kill and reaches the service once at the next start.
    void examResultSurvivesKill()
    {
        QCOMPARE(m_http.Put(m_library.Server().Plain("/_dev/faults"), R"({"faults": [{"kind": 111, "status": 500}]})").status,
                 200);
        QCOMPARE(m_http.Delete(m_library.Server().Plain("/_dev/requests")).status, 200);
        QVERIFY(StartProgram());
        OpenExamsSegment();
        Click(kTimedRow);
        QTest::qWait(1500);
        Click(kStartButton);
        QTest::qWait(1500);
        // The countdown in the lower left corner of the page.
        QVERIFY(PixelsNear(kStartColour, kStartArea) < 50);
        SaveScreenshot("exam-running");

        const QPoint first = Answer(3, 0, 184);
        const QPoint second = Answer(4, 0, 324);
        const QPoint third = Answer(3, 0, 464);
        ScrollToEnd();
        for (const QPoint &answer : {first, second, third})
            Click(answer);
        Click(kEndButtonAtBottom);
        QTRY_VERIFY_WITH_TIMEOUT(ResultRefused(), 15000);
        m_program.kill();
        QVERIFY(m_program.waitForFinished(10000));
        QCOMPARE(Query(QStringLiteral("SELECT COUNT(*) FROM uploads")).toInt(), 1);
        QVERIFY(ExamResults(kTimed).isEmpty());

        QCOMPARE(m_http.Put(m_library.Server().Plain("/_dev/faults"), R"({"faults": []})").status, 200);
        QVERIFY(StartProgram());
        QTRY_COMPARE_WITH_TIMEOUT(ExamResults(kTimed).size(), 1, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(Query(QStringLiteral("SELECT COUNT(*) FROM uploads")).toInt(), 0, 20000);
        QVERIFY(CloseProgram());
        QCOMPARE(ExamResults(kTimed).size(), 1);
        const QJsonObject result = ExamResults(kTimed).first();
        QCOMPARE(result.value("correct").toInt(), 3);
        QCOMPARE(result.value("answers").toArray().size(), 3);
    }

    // A missed "Second chance" (every answer must be right) leaves a wait
    // of a minute that the next run shows in place of the start button.
    void retakeWaitSurvivesRestart()
    {
        QVERIFY(StartProgram());
        OpenExamsSegment();
        Click(kRetakeRow);
        QTest::qWait(1500);
        QVERIFY(PixelsNear(kStartColour, kStartArea) > 1000);
        Click(kStartButton);
        QTest::qWait(1000);
        Click(Answer(3, 1, 402));
        Click(QPoint(274, 491));
        QTRY_VERIFY_WITH_TIMEOUT(PixelsNear(kFailColour, kStartArea) > 200, 5000);
        QVERIFY(PixelsNear(kStartColour, kStartArea) < 50);
        QVERIFY(CloseProgram());

        QVERIFY(StartProgram());
        OpenExamsSegment();
        Click(kRetakeRow);
        QTest::qWait(1500);
        QVERIFY(PixelsNear(kFailColour, kStartArea) > 100);
        QVERIFY(PixelsNear(kStartColour, kStartArea) < 50);
        SaveScreenshot("exam-retake");
        QVERIFY(CloseProgram());
    }
};

QTEST_MAIN(TestEndToEnd)
#include "tst_endtoend.moc"
