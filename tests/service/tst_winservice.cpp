// The main window's course service traffic against the real devserver: the
// update notice and the queued records sent while the window is built, a
// course opening that ends on the error overlay or in an open course with its
// pictures, records made for the open course, and closing a course while one
// of its lessons waits for a content server that stalls.

#include "BLoad.h"
#include "Config.h"
#include "CourseFixture.h"
#include "Decoder.h"
#include "ErrorCodes.h"
#include "ExamClock.h"
#include "ExamTexts.h"
#include "Languages.h"
#include "MError.h"
#include "MImage.h"
#include "LImage.h"
#include "MExam.h"
#include "MLoad.h"
#include "RetakeStore.h"
#include "Resources.h"
#include "WDialog.h"
#include "WExam.h"
#include "WQuestion.h"
#include "SCourse.h"
#include "SCourses.h"
#include "ServiceTestbed.h"
#include "WLogo.h"
#include "WMain.h"
#include "WMedia.h"
#include "WSide.h"
#include "Win.h"

#include <QApplication>
#include <QBuffer>
#include <QDeadlineTimer>
#include <QFile>
#include <QAbstractButton>
#include <QImage>
#include <QJsonDocument>
#include <QLabel>
#include <QNetworkProxy>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QTranslator>
#include <QtTest>

#include <algorithm>
#include <atomic>

namespace {

// Builds a queued record by hand: the bytes 0x6e and 0x01, the group id, the course id, the
// fixture's video id, three zero bytes, then end. 0x6e is 110, the kind that openingACourse reads
// back from the service's log for a record the window made itself. Callers pass different end
// bytes to get records that differ.
QByteArray PlaybackRecord(const QByteArray &lid, const QByteArray &cid, char end)
{
    // The zero bytes are given with their length of 3, because a QByteArray made from a plain C
    // string stops at the first zero and would come out empty.
    return QByteArray("\x6e\x01") + lid + cid + QByteArray::fromHex(CourseFixture::kVideo) + QByteArray("\0\0\0", 3)
           + QByteArray(1, end);
}

// Reads the text from the label whose object name is "Message". That label has to exist inside the
// overlay, since the result of findChild is used directly.
QString OverlayMessage(const Win &win)
{
    return win.ErrorOverlay()->findChild<QLabel *>(QStringLiteral("Message"))->text();
}

// A real picture made in memory, 8 by 8 pixels. lateQuestionPictureShows relies on the width of 8,
// so a change of size here has to be made there too.
QByteArray Png()
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The format is named because a buffer has no file suffix from which Qt could tell it.
    image.save(&buffer, "PNG");
    return bytes;
}

// The notice that an exam runs and must be ended first.
bool ExamActiveShown(const Win &win)
{
    // The text is looked up in the context "Win" through the installed translator, so the search
    // follows the language the window is shown in.
    const QString active = QCoreApplication::translate("Win", "Exam Active.");
    // The search goes through the whole widget tree and also finds hidden labels, so visibility is
    // tested for each one before its text counts.
    const QList<QLabel *> labels = win.findChildren<QLabel *>();
    return std::any_of(labels.cbegin(), labels.cend(),
                       [&](QLabel *label) { return label->isVisible() && label->text().contains(active); });
}

// Counts the records still waiting in the local database. A failed query gives -1, so a test
// waiting for 0 cannot mistake a database error for an empty queue.
int QueuedRows()
{
    QSqlQuery query(QStringLiteral("SELECT COUNT(*) FROM uploads"));
    return query.next() ? query.value(0).toInt() : -1;
}

} // namespace

// One testbed, configuration and translator serve the whole run, while each test builds its own
// Win on the stack. The window starts its traffic while it is being constructed, so whatever it
// should meet then (the player.txt answer, queued rows, faults) has to be in place before the line
// that declares it. Guards and clocks are declared before the window too, so that they outlast it.
class TestWinService : public QObject
{
    Q_OBJECT

private:
    ServiceTestbed m_bed;
    // Created once the testbed has started, hence a pointer. Being declared after m_bed, it is
    // destroyed before it.
    std::unique_ptr<Config> m_config;
    // installTranslator does not take ownership, so the translator is a member that lives as long
    // as the tests do.
    QTranslator m_english;

private slots:
    // Runs once, before the first test. The English texts are loaded here because many tests
    // compare what the window shows word for word.
    void initTestCase()
    {
        InitResources();
        QVERIFY2(m_bed.Start(), qPrintable(m_bed.Error()));
        m_config = std::make_unique<Config>();
        QVERIFY(LoadTranslation(m_english, QStringLiteral("English")));
        QApplication::installTranslator(&m_english);
    }
    // Runs before each test and again before each data row, so rows do not inherit one another's
    // requests or courses.
    void init()
    {
        m_bed.Reset();
        // The answer that calls for no notice, as currentBuildShowsNothing confirms. Tests that
        // want a notice overwrite it before they build the window.
        m_bed.fixture->Write("player.txt", "30-32\n");
    }

    void updateNoticeWhileBuilding_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("sidebar");
        // Compared with the usual 30-32 only the second number rises, to 33: the notice is shown,
        // but the sidebar stays and the program can still be used.
        QTest::newRow("newer build") << QByteArray("30-33") << "A new version of the app is available." << true;
        // Here the first number rises as well, from 30 to 33. That shuts this build out, so the
        // sidebar is expected to be hidden behind the message.
        QTest::newRow("build no longer supported")
            << QByteArray("33-33")
            << "This version of the app is no longer supported, please download and instal the new version." << false;
    }
    void updateNoticeWhileBuilding()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, message);
        QFETCH(bool, sidebar);
        // Written before the window exists, because the constructor already sets the request
        // going.
        m_bed.fixture->Write("player.txt", answer);
        Win win;
        QTRY_VERIFY_WITH_TIMEOUT(win.ErrorOverlay()->isVisible(), 15000);
        QCOMPARE(OverlayMessage(win), message);
        QCOMPARE(win.Sidebar()->isVisible(), sidebar);
        // A single request is expected: showing the notice must not make the window ask again.
        QCOMPARE(m_bed.Requests("GET", "/player/").size(), 1);
    }

    void currentBuildShowsNothing()
    {
        Win win;
        // Nothing visible marks the end of this case, so the test first waits until the request
        // has reached the service and then leaves 300 ms for a wrong notice to turn up.
        QTRY_COMPARE_WITH_TIMEOUT(m_bed.Requests("GET", "/player/").size(), 1, 15000);
        QTest::qWait(300);
        QVERIFY(!win.ErrorOverlay()->isVisible());
        QVERIFY(win.Sidebar()->isVisible());
    }

    // The two rows stand for records left over from an earlier run. They are inserted before the
    // window is built, which then has to send them without any course being opened.
    void queuedRecordsAreSentWhileBuilding()
    {
        QSqlQuery insert;
        insert.prepare(QStringLiteral("INSERT INTO uploads (body) VALUES (?)"));
        for (char end : {'\x05', '\x06'}) {
            // After exec the next addBindValue starts at the first placeholder again, so one
            // prepared statement serves both records.
            insert.addBindValue(PlaybackRecord(ServiceTestbed::FixtureLid(), ServiceTestbed::FixtureCid(), end));
            QVERIFY(insert.exec());
        }
        Win win;
        QTRY_COMPARE_WITH_TIMEOUT(QueuedRows(), 0, 15000);
        // An empty table alone would also pass if rows were thrown away unsent, so the records
        // that arrived at the service are counted too.
        QCOMPARE(m_bed.Uploads().size(), 2);
    }

    // Goes through a whole session in one window: a failed opening, a good one, a click on another
    // card, a record, and closing. The steps build on each other, and the later request and upload
    // counts include the earlier steps.
    void openingACourse()
    {
        m_bed.AddCourse(ServiceTestbed::Row());
        ServiceTestbed::Row unknown;
        // This course is listed locally but the service does not know it, so opening it ends in a
        // 404.
        unknown.cid = QByteArray::fromHex("c0c1c2c3c4c5c6c7c8c9cacb");
        m_bed.AddCourse(unknown);
        Win win;

        win.Course(ServiceTestbed::FixtureLid(), unknown.cid);
        QTRY_VERIFY_WITH_TIMEOUT(win.ErrorOverlay()->isVisible(), 15000);
        QCOMPARE(OverlayMessage(win), QStringLiteral("Unknown error 404-0 occured."));
        // After the failure the window has to be back in its idle state, with the sidebar enabled
        // and the normal cursor, or no other course could be chosen.
        QVERIFY(!win.CourseOpen());
        QVERIFY(win.Sidebar()->isEnabled());
        QCOMPARE(win.cursor().shape(), Qt::ArrowCursor);

        win.Course(ServiceTestbed::FixtureLid(), ServiceTestbed::FixtureCid());
        // Checked without waiting: the old error has to go as soon as a new opening starts, not
        // when its answer arrives.
        QVERIFY(!win.ErrorOverlay()->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(win.CourseName(), QStringLiteral("Course one"), 15000);
        QVERIFY(win.CourseOpen());
        QVERIFY(win.Sidebar()->isEnabled());
        QCOMPARE(win.cursor().shape(), Qt::ArrowCursor);
        // The content path is built from the domain with a leading dot, then group, segment and
        // course, each followed by a slash.
        QCOMPARE(win.EngineCourse().contentPath, QStringLiteral(".%1/%2/%3/%4/").arg(CourseFixture::kDomain,
                 CourseFixture::kLid, CourseFixture::kSegment, CourseFixture::kCid));
        QCOMPARE(win.EngineCourse().folder, m_bed.CourseFolder());
        // The picture is fetched separately from the course document, so it may reach the disk
        // after the course name is already showing.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(m_bed.CourseFolder() + "/data/course.png"), 15000);

        // While it is open, another card does nothing.
        win.Course(ServiceTestbed::FixtureLid(), unknown.cid);
        // Leaves time for a wrong request to go out. The two POSTs counted next are the two
        // openings above; a third would mean the click was acted on.
        QTest::qWait(200);
        QCOMPARE(m_bed.Requests("POST", "/").size(), 2);
        QVERIFY(!win.ErrorOverlay()->isVisible());

        // Records are made for the open course.
        const QByteArray payload = QByteArray::fromHex(CourseFixture::kVideo) + QByteArray("\0\x01\0\x02", 4);
        // The payload holds only the video id and four more bytes. The window has to add the ids
        // of the open course itself, which the check of "cid" below confirms.
        win.Upload(-1, payload, false);
        QTRY_COMPARE_WITH_TIMEOUT(m_bed.Uploads().size(), 2, 15000); // the 404 above was logged first
        const QJsonObject record = m_bed.Uploads().last();
        // 110 is 0x6e, the first byte that PlaybackRecord writes.
        QCOMPARE(record.value("kind").toInt(), 110);
        QCOMPARE(record.value("cid").toString(), QString(CourseFixture::kCid));
        // Waited for separately, because the service logs a record before the window has handled
        // the answer and removed the row.
        QTRY_COMPARE_WITH_TIMEOUT(QueuedRows(), 0, 15000);

        win.CloseCourse(0, 0, QString());
        QVERIFY(!win.CourseOpen());
        win.CloseCourse(550, 0, QString()); // nothing is open: nothing happens
        QVERIFY(!win.ErrorOverlay()->isVisible());
    }

    // On the first opening the course picture is not on disk when the course
    // shows; it appears once fetched, unless the user has moved on.
    void coursePictureAfterItsFetch_data()
    {
        // Each row names what happens between the course showing and its picture arriving. The
        // empty string stands for nothing, the one case in which the picture may appear.
        QTest::addColumn<QString>("meanwhile");
        QTest::newRow("nothing") << QString();
        QTest::newRow("an item opened") << "item";
        QTest::newRow("an error shown") << "error";
        QTest::newRow("the course closed") << "close";
    }
    void coursePictureAfterItsFetch()
    {
        QFETCH(QString, meanwhile);
        m_bed.AddCourse(ServiceTestbed::Row());
        const QString userPath = m_bed.fixture->GroupDir() + "/user.json";
        const QByteArray user = m_bed.fixture->Read(userPath);
        const QByteArray picture = m_bed.fixture->Read("img/course.png");
        // The user document and the picture belong to the fixture that the other tests share. The
        // guard puts them back even when a failed check leaves the function early.
        const auto restore = qScopeGuard([&] {
            m_bed.fixture->Write(userPath, user);
            m_bed.fixture->Write("img/course.png", picture);
        });
        m_bed.fixture->Write(userPath, R"({"confs": 1, "exams": []})"); // the exam is unpublished
        // The test waits for a picture to become visible, so the service is given one that can
        // really be decoded.
        m_bed.fixture->Write("img/course.png", Png());
        // Holds back only the picture. The course itself opens normally, which leaves a dependable
        // gap for the step under test.
        m_bed.SetFaults(R"({"faults": [{"file": "course.png", "stall_ms": 60000}]})");
        Win win;
        WMain *area = win.PlayerArea();
        win.Course(ServiceTestbed::FixtureLid(), ServiceTestbed::FixtureCid());
        QTRY_COMPARE_WITH_TIMEOUT(win.CourseName(), QStringLiteral("Course one"), 15000);
        const QString file = m_bed.CourseFolder() + "/data/course.png";
        QVERIFY(!QFile::exists(file));
        QVERIFY(area->Image()->isHidden());

        if (meanwhile == "item") {
            WContent *exam = win.Sidebar()->CourseScreen()->FindItem(QByteArray::fromHex(CourseFixture::kOpenExam));
            QVERIFY(exam);
            win.OpenItem(exam);
            QCOMPARE(win.CurrentItem(), exam);
        } else if (meanwhile == "error") {
            // Emitting the engine's signal directly brings up the overlay without having to make a
            // real lesson fail.
            emit win.Engine()->Error(611, -5, QString());
            QVERIFY(win.ErrorOverlay()->isVisible());
        } else if (meanwhile == "close") {
            win.CloseCourse(0, 0, QString());
        }
        m_bed.SetFaults(R"({"faults": []})"); // the stall ends
        // The file is committed in the handler that reports the fetch.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(file), 15000);

        // The file is fetched in all four cases; only what is shown differs. With nothing in
        // between, the picture is visible; after an error, the overlay; after closing, the logo.
        // With an item open none of the three shows and the item stays current.
        QCOMPARE(area->Image()->isVisible(), meanwhile.isEmpty());
        QCOMPARE(win.ErrorOverlay()->isVisible(), meanwhile == "error");
        QCOMPARE(area->Logo()->isVisible(), meanwhile == "close");
        QCOMPARE(win.CurrentItem() != nullptr, meanwhile == "item");
    }

    // A database that refuses the reply's documents: the course opens with
    // the documents received, the error is reported once, and behind the
    // report the window is usable again.
    void refusedStoreLeavesTheWindowUsable_data()
    {
        // The reply is stored in two tables, and each row makes one of them refuse the update.
        QTest::addColumn<QString>("table");
        QTest::newRow("course row") << "courses";
        QTest::newRow("group row") << "licenses";
    }
    void refusedStoreLeavesTheWindowUsable()
    {
        QFETCH(QString, table);
        const ServiceTestbed::Row row;
        // The course is put in before the trigger exists, so the setup itself is not refused.
        m_bed.AddCourse(row);
        QSqlQuery query;
        // The trigger aborts updates of the one table with a text of its own, while reading still
        // works. That text is looked for in the report further down, which ties the report to this
        // failure.
        QVERIFY2(query.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON %1 "
                                           "BEGIN SELECT RAISE(ABORT, 'disk gone'); END").arg(table)),
                 qPrintable(query.lastError().text()));
        // Without this the trigger could stay in the shared database and refuse the updates of
        // later tests.
        const auto repair = qScopeGuard([] { QSqlQuery().exec(QStringLiteral("DROP TRIGGER IF EXISTS refuse")); });
        Win win;
        win.Course(ServiceTestbed::FixtureLid(), ServiceTestbed::FixtureCid());
        QTRY_COMPARE_WITH_TIMEOUT(win.CourseName(), QStringLiteral("Course one"), 15000);
        // The window shows the course from the reply, yet the stored document is still the one put
        // in at the start: the refused write left nothing half done.
        QCOMPARE(m_bed.Stored("info").toByteArray(), row.info);

        QList<WDialog *> reports;
        // The list is assigned inside the condition, so after the wait it holds the dialogs found
        // by the last poll.
        QTRY_VERIFY_WITH_TIMEOUT(!(reports = win.findChildren<WDialog *>()).isEmpty(), 15000);
        QCOMPARE(reports.size(), 1);
        QVERIFY(reports.first()->isVisible());
        QVERIFY(qobject_cast<QLabel *>(reports.first()->Content())->text().contains("disk gone"));
        // The report is modal and blocks the window. Once it is dismissed, no other modal dialog
        // may be left behind it.
        reports.first()->reject();
        QVERIFY(!QApplication::activeModalWidget());

        // The opening must have been completed despite the error: no waiting cursor, no loading
        // ring, no disabled sidebar.
        QVERIFY(win.CourseOpen());
        QCOMPARE(win.cursor().shape(), Qt::ArrowCursor);
        QVERIFY(win.Sidebar()->isEnabled());
        QVERIFY(win.Sidebar()->CourseScreen()->isVisible());
        QVERIFY(win.PlayerArea()->Load()->isHidden());
        QVERIFY(!win.ErrorOverlay()->isVisible());
    }

    // The back button while a lesson opens: the engine stops, with nothing
    // left queued, and the start view shows the logo, not the loading ring,
    // even with the lesson's reports still on their way.
    void backWhileALessonOpens_data()
    {
        // The first row goes back while the engine is waiting for data and one of its reports is
        // undelivered; the second goes back before the engine need have reported anything.
        QTest::addColumn<bool>("waiting");
        QTest::newRow("lesson waiting for data") << true;
        QTest::newRow("right after the click") << false;
    }
    void backWhileALessonOpens()
    {
        QFETCH(bool, waiting);
        m_bed.AddCourse(ServiceTestbed::Row());
        // The fixture's items are unpublished; this user sees them.
        const QString userPath = m_bed.fixture->GroupDir() + "/user.json";
        const QByteArray user = m_bed.fixture->Read(userPath);
        m_bed.fixture->Write(userPath, R"({"confs": 1, "exams": []})");
        Win win;
        win.Course(ServiceTestbed::FixtureLid(), ServiceTestbed::FixtureCid());
        QTRY_COMPARE_WITH_TIMEOUT(win.CourseName(), QStringLiteral("Course one"), 15000);
        // Content servers are reached through the devserver, which stalls them.
        m_bed.SetFaults(R"({"faults": [{"host": "dl*", "stall_ms": 60000}]})");
        QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, "127.0.0.1", m_bed.server.Port()));
        auto *lesson = qobject_cast<WMedia *>(
            win.Sidebar()->CourseScreen()->FindItem(QByteArray::fromHex(CourseFixture::kVideo)));
        QVERIFY(lesson);
        // A file left on disk could let the lesson open from there, and the stalled content server
        // would not hold it up.
        QVERIFY(!QFile::exists(m_bed.CourseFolder() + "/" + CourseFixture::kVideo + ".quill"));
        // Atomic because the counter is raised in the thread that emits the signal and read in
        // this one.
        std::atomic<int> reports{0};
        QObject receiver;
        // The direct connection counts a report when it is sent, not when the window gets it. The
        // receiver is declared after the counter, so it goes first and cuts the connection while
        // the counter still exists.
        connect(win.Engine(), &Decoder::Loading, &receiver, [&reports] { ++reports; }, Qt::DirectConnection);

        win.OpenItem(lesson);
        if (waiting) {
            QTRY_VERIFY_WITH_TIMEOUT(reports.load() > 0, 15000);
            // One more report sent and not yet delivered.
            const int delivered = reports.load();
            QDeadlineTimer deadline(15000);
            // Sleeps instead of running the event loop. The engine goes on reporting, but the
            // report stays queued for the window, which is the state wanted when the course is
            // closed.
            while (reports.load() == delivered && !deadline.hasExpired())
                QThread::msleep(5);
            QVERIFY(reports.load() > delivered);
        }
        win.CloseCourse(0, 0, QString());
        QVERIFY(!win.CourseOpen());
        Decoder *engine = win.Engine();
        // The engine stops in its own time, so the test waits until nothing is open, nothing is
        // opening and no request to open is left.
        QTRY_VERIFY_WITH_TIMEOUT(!engine->IsOpen() && !engine->Opening() && engine->PendingOpens() == 0, 15000);
        // Delivers the reports that were still queued. One that arrives after closing must not
        // bring the loading ring back over the logo.
        QCoreApplication::sendPostedEvents();
        QVERIFY(win.PlayerArea()->Logo()->isVisible());
        QVERIFY(!win.PlayerArea()->Load()->isVisible());
        // The proxy applies to the whole program, so it is taken back for the tests that follow.
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
        m_bed.fixture->Write(userPath, user);
    }

    // Exams through the window: the course's exams are on-line, so every
    // start asks the service first.
private:
    // The ids in the binary form that FindItem takes. The lesson's id is spelled out here and
    // again in WriteExamCourse, and the two have to stay the same.
    struct ExamCourse
    {
        QByteArray waitingExam = QByteArray::fromHex(CourseFixture::kExam);  // listed in waits.json
        QByteArray gateExam = QByteArray::fromHex(CourseFixture::kOpenExam);  // not listed: starts at once
        QByteArray lesson = QByteArray::fromHex("5f00000000000000000000f9");
    };

    // The data document and group files of a course with a prerequisite exam
    // before a lesson; restored when the guard goes.
    auto WriteExamCourse(const QJsonValue &serviceWait)
    {
        // The order matters: the writes below address the data document, the user document and the
        // waits by position, and the guard restores them the same way.
        const QStringList paths{m_bed.fixture->CourseDir() + "/data.json", m_bed.fixture->GroupDir() + "/user.json",
                                m_bed.fixture->GroupDir() + "/waits.json"};
        QList<QByteArray> before;
        for (const QString &path : paths)
            before << m_bed.fixture->Read(path);
        // Makes an exam with the first questions of the fixture, each with the options yes and no.
        // It needs a mark of 50, lasts one minute and has a wait of five minutes; a preq of 1
        // locks what follows it until it is passed.
        auto exam = [](const char *id, int questions, int preq) {
            QJsonArray items;
            for (int i = 0; i < questions; ++i)
                items.append(QJsonObject{{"_id", CourseFixture::kQuestions[i]}, {"desc", "<a href='x'>?</a>"},
                                         {"opts", QJsonArray{"yes", "no"}}});
            return QJsonObject{{"type", "exm"}, {"_id", id}, {"name", "Exam"}, {"stat", 1},
                               {"exam", QJsonObject{{"mark", 50}, {"online", 1}, {"wait", 5}, {"time", 1}, {"preq", preq}}},
                               {"items", items}};
        };
        // The first exam has one question and locks nothing. The second has two questions and
        // stands before the lesson, so the lesson opens only after that one is passed.
        const QJsonArray data{exam(CourseFixture::kExam, 1, 0), exam(CourseFixture::kOpenExam, 2, 1),
                              QJsonObject{{"type", "txt"}, {"_id", "5f00000000000000000000f9"}, {"name", "Lesson"},
                                          {"stat", 1}, {"text", "<p>Behind the exam</p>"}}};
        m_bed.fixture->Write(paths[0], QJsonDocument(data).toJson());
        // A user who has not passed an exam yet. Tests that need a pass overwrite this file
        // afterwards.
        m_bed.fixture->Write(paths[1], R"({"confs": 0, "exams": []})");
        m_bed.fixture->Write(paths[2], QJsonDocument(QJsonObject{{CourseFixture::kExam, serviceWait}}).toJson());
        // The caller has to keep the guard in a named variable, otherwise the files are restored
        // at once. Paths and contents are captured by value because the locals are gone when it
        // runs.
        return qScopeGuard([this, paths, before] {
            for (int i = 0; i < paths.size(); ++i)
                m_bed.fixture->Write(paths[i], before[i]);
        });
    }

    static void Click(BLoad *button) { QTest::mouseClick(button, Qt::LeftButton); }

    // Opens the fixture's course, as a click on its card does.
    static bool OpenCourse(Win &win)
    {
        win.Course(ServiceTestbed::FixtureLid(), ServiceTestbed::FixtureCid());
        // Gives false when the name does not appear in time, so callers wrap the call in QVERIFY
        // and stop there.
        return WaitFor([&win] { return win.CourseName() == QLatin1String("Course one"); });
    }

private slots:

    // "Start Exam", then another item before the service answers: the
    // question is withdrawn, so its answer cannot start the exam unseen, and
    // nothing keeps the learner on the exam.
    void leavingWithdrawsTheStartCheck_data()
    {
        QTest::addColumn<bool>("toOtherExam");
        QTest::newRow("to a lesson") << false;
        QTest::newRow("to another exam") << true;
    }
    void leavingWithdrawsTheStartCheck()
    {
        QFETCH(bool, toOtherExam);
        // Starts from an empty metas table, so that nothing stored by an earlier test carries over
        // into this one.
        QVERIFY(QSqlQuery().exec(QStringLiteral("DELETE FROM metas")));
        const auto restore = WriteExamCourse(0);
        const ExamCourse ids;
        m_bed.AddCourse(ServiceTestbed::Row());
        // The time is in milliseconds and moves only through Advance, so exam minutes pass at
        // once. The window keeps a pointer to the clock, which is therefore declared before it.
        ManualExamClock clock(1'700'000'000'000);
        Win win(&clock);
        QVERIFY(OpenCourse(win));
        SCourse *screen = win.Sidebar()->CourseScreen();
        auto *exam = qobject_cast<WExam *>(screen->FindItem(ids.waitingExam));
        WContent *other = screen->FindItem(toOtherExam ? ids.gateExam : ids.lesson);
        QVERIFY(exam && other);
        MExam *page = win.ExamPage();

        // Kind 50 is the start check. Only that request is held back; the course is already open.
        m_bed.SetFaults(R"({"faults": [{"kind": 50, "stall_ms": 600000}]})");
        win.OpenItem(exam);
        Click(page->StartButton());
        QVERIFY(page->StartButton()->Busy());
        // The question has reached the service, which holds the answer back.
        QTRY_COMPARE_WITH_TIMEOUT(m_bed.Requests("POST", "/").size(), 2, 15000);
        win.OpenItem(other);
        // Checked directly after leaving: the check is given up at that moment, not when its
        // answer arrives.
        QVERIFY(!win.ExamRunning());
        QVERIFY(!page->StartButton()->Busy());
        // The service answers "start now" to whoever still listens.
        m_bed.SetFaults(R"({"faults": []})");
        // An exam started unseen would end here, graded with no answers.
        clock.Advance(61'000);
        // The 61 seconds are the exam's one minute plus the tick that ends it.
        QVERIFY(!win.ExamRunning());
        QVERIFY(page->QuestionsBox()->isHidden());

        // Back on the exam: offered as before, and every other item still opens.
        win.OpenItem(exam);
        QCOMPARE(win.CurrentItem(), exam);
        QVERIFY(page->StartButton()->isVisible());
        QVERIFY(!page->StartButton()->Busy());
        QVERIFY(page->QuestionsBox()->isHidden());
        QVERIFY(!win.ExamRunning());
        win.OpenItem(other);
        // The other exam simply opens. The lesson is still locked by the exam before it, so there
        // the error overlay is the right outcome.
        QVERIFY(win.CurrentItem() == other || win.ErrorOverlay()->isVisible());
        win.OpenItem(exam);
        QCOMPARE(win.CurrentItem(), exam);

        // A fresh start asks again and runs where the learner sees it.
        Click(page->StartButton());
        QTRY_VERIFY_WITH_TIMEOUT(page->RunningExam() == exam, 15000);
        QVERIFY(page->isVisible() && page->QuestionsBox()->isVisible());
        QCOMPARE(m_bed.Requests("POST", "/").size(), 3); // the course and two checks
        // An exam started unseen and run out would have produced a record; no upload shows that
        // none did.
        QVERIFY(m_bed.Uploads().isEmpty());
    }

    // A question picture that arrives after the exam's page was built shows
    // then, without the page being built again.
    void lateQuestionPictureShows()
    {
        // Called here for its guard. The data document is overwritten below, but the guard read
        // the original first and puts that one back.
        const auto restore = WriteExamCourse(0);
        const QJsonObject question{{"_id", CourseFixture::kQuestions[0]}, {"desc", "?"}, {"img", "late.png"},
                                   {"opts", QJsonArray{"yes", "no"}}};
        const QJsonArray data{QJsonObject{{"type", "exm"}, {"_id", CourseFixture::kExam}, {"name", "Exam"}, {"stat", 1},
                                          {"exam", QJsonObject{{"mark", 50}}}, {"items", QJsonArray{question}}}};
        m_bed.fixture->Write(m_bed.fixture->CourseDir() + "/data.json", QJsonDocument(data).toJson());
        m_bed.fixture->Write("img/late.png", Png());
        m_bed.AddCourse(ServiceTestbed::Row());
        m_bed.SetFaults(R"({"faults": [{"host": "service", "file": "late.png", "stall_ms": 600000}]})");
        Win win;
        QVERIFY(OpenCourse(win));
        WContent *exam = win.Sidebar()->CourseScreen()->FindItem(QByteArray::fromHex(CourseFixture::kExam));
        QVERIFY(exam);
        win.OpenItem(exam);
        auto *image = win.ExamPage()->findChild<LImage *>(QStringLiteral("image"));
        QVERIFY(image);
        // The label is already on the page with a width of 0, which means it has no picture yet.
        QCOMPARE(image->PictureWidth(), 0);
        // Makes sure the picture has been asked for and is being held back, so that lifting the
        // fault is what delivers it.
        QTRY_VERIFY_WITH_TIMEOUT(!m_bed.Requests("GET", "/img/late.png").isEmpty(), 15000);

        m_bed.SetFaults(R"({"faults": []})");
        QTRY_COMPARE_WITH_TIMEOUT(image->PictureWidth(), 8, 15000);
        // The same object as before, so the picture went into the existing page.
        QCOMPARE(win.ExamPage()->findChild<LImage *>(QStringLiteral("image")), image);
    }

    // A record and a pass belong to the exam's own course, whatever course
    // the window has open when they are made.
    void examRecordKeepsItsOwnCourse()
    {
        const auto restore = WriteExamCourse(0);
        const ExamCourse ids;
        m_bed.AddCourse(ServiceTestbed::Row());
        const QByteArray otherLid = QByteArray::fromHex("00000000000000000000aa01");
        const QByteArray otherCid = QByteArray::fromHex("00000000000000000000bb01");
        QSqlQuery group;
        // Adds a second group beside the fixture's, because the pass is written into the user
        // document of the group it belongs to and needs a row there.
        group.prepare(QStringLiteral("INSERT INTO licenses (lid, user, info) VALUES (?, ?, '{}')"));
        group.addBindValue(otherLid);
        group.addBindValue(QByteArray(R"({"confs":0,"exams":[]})"));
        QVERIFY(group.exec());
        // The record stays queued, as sent.
        m_bed.SetFaults(R"({"faults": [{"kind": 111, "stall_ms": 600000}]})");
        ManualExamClock clock(1'700'000'000'000);
        Win win(&clock);
        QVERIFY(OpenCourse(win));
        auto *exam = qobject_cast<WExam *>(win.Sidebar()->CourseScreen()->FindItem(ids.waitingExam));
        QVERIFY(exam);
        // The signal carries ids and payload but no result, so the pass is set on the exam before
        // it is emitted.
        exam->SetPassed(true);
        const QByteArray payload = ids.waitingExam + QByteArray(1, '\0');
        // No exam is run. Emitting the signal with foreign ids is enough to show whether the
        // window uses those or the ids of the course it has open.
        emit win.ExamPage()->AttemptRecorded(exam, otherLid, otherCid, payload);

        QSqlQuery queued(QStringLiteral("SELECT body FROM uploads"));
        QVERIFY(queued.next());
        // The body is 0x6f and 0x01, then the ids given in the signal, then the payload unchanged.
        // 0x6f is 111, the kind whose upload is stalled above.
        QCOMPARE(queued.value(0).toByteArray(), QByteArray("\x6f\x01") + otherLid + otherCid + payload);
        QSqlQuery user;
        user.prepare(QStringLiteral("SELECT user FROM licenses WHERE lid = ?"));
        user.addBindValue(otherLid);
        QVERIFY(user.exec() && user.next());
        // The exam's id has to appear in the other group's user document and, by the next check,
        // not in that of the open course.
        QVERIFY(user.value(0).toString().contains(QString(CourseFixture::kExam)));
        QVERIFY(!m_bed.Stored("user").toString().contains(QString(CourseFixture::kExam)));
        m_bed.SetFaults(R"({"faults": []})");
    }

    void passedExamOpensTheLessonBehindIt()
    {
        const auto restore = WriteExamCourse(0);
        const ExamCourse ids;
        m_bed.AddCourse(ServiceTestbed::Row());
        ManualExamClock clock(1'700'000'000'000);
        Win win(&clock);
        QVERIFY(OpenCourse(win));
        SCourse *screen = win.Sidebar()->CourseScreen();
        WContent *lesson = screen->FindItem(ids.lesson);
        auto *exam = qobject_cast<WExam *>(screen->FindItem(ids.gateExam));
        QVERIFY(lesson && exam);

        // Tried first without a pass, to show that the lesson really is locked and that the later
        // opening is due to the exam.
        win.OpenItem(lesson);
        QVERIFY(win.ErrorOverlay()->isVisible());
        QVERIFY(win.CurrentItem() != lesson);

        win.OpenItem(exam);
        MExam *page = win.ExamPage();
        QVERIFY(page->isVisible());
        QCOMPARE(page->CurrentExam(), exam);
        Click(page->StartButton());
        QTRY_VERIFY_WITH_TIMEOUT(page->RunningExam() == exam, 15000);
        QCOMPARE(m_bed.Requests("POST", "/").size(), 2); // the course, then the check
        // Option 0 for the first question and option 1 for the second. The record below counts one
        // of them as correct, and 1 of 2 is 50 percent, just enough for the mark of 50.
        page->Questions().at(0)->Option(0)->click();
        page->Questions().at(1)->Option(1)->click();

        // Nothing else opens while the exam runs.
        win.OpenItem(lesson);
        QCOMPARE(win.CurrentItem(), exam);
        QTRY_VERIFY(ExamActiveShown(win));
        win.CloseCourse(0, 0, QString());
        QVERIFY(win.CourseOpen());

        // The time runs out at the tick that shows 00:00:00.
        clock.Advance(60'000);
        // After exactly 60 seconds the exam still runs; the next second ends it and grades the
        // answers given so far.
        QVERIFY(page->RunningExam() == exam);
        clock.Advance(1000);
        QVERIFY(!page->RunningExam());
        QVERIFY(page->TimeOver()->isVisible());
        QVERIFY(exam->Passed());

        QTRY_COMPARE_WITH_TIMEOUT(m_bed.Uploads().size(), 1, 15000);
        const QJsonObject record = m_bed.Uploads().first();
        // 111 is 0x6f, the kind of an exam record, as opposed to 110 for playback.
        QCOMPARE(record.value("kind").toInt(), 111);
        QCOMPARE(record.value("lid").toString(), QString(CourseFixture::kLid));
        QCOMPARE(record.value("cid").toString(), QString(CourseFixture::kCid));
        QCOMPARE(record.value("exam").toString(), QString(CourseFixture::kOpenExam));
        QCOMPARE(record.value("correct").toInt(), 1);
        const QJsonArray answers{QJsonObject{{"question", CourseFixture::kQuestions[0]}, {"option", 0}},
                                 QJsonObject{{"question", CourseFixture::kQuestions[1]}, {"option", 1}}};
        QCOMPARE(record.value("answers").toArray(), answers);
        QTRY_COMPARE_WITH_TIMEOUT(QueuedRows(), 0, 15000);
        // The pass is also stored locally, in the group's user document.
        QVERIFY(m_bed.Stored("user").toString().contains(QString(CourseFixture::kOpenExam)));

        // The same call that was refused at the start now succeeds, without the course being
        // reopened.
        win.OpenItem(lesson);
        QCOMPARE(win.CurrentItem(), lesson);
        QVERIFY(!win.ErrorOverlay()->isVisible());
    }

    // A package handed over (or anything else that asks for the courses
    // list) closes the open course first. While an exam runs that is
    // refused and the exam stays in sight; a course still opening is given up.
    void libraryAskedForWithACourseOpen()
    {
        const auto restore = WriteExamCourse(0);
        m_bed.AddCourse(ServiceTestbed::Row());
        ManualExamClock clock(1'700'000'000'000);
        Win win(&clock);
        WSide *side = win.Sidebar();
        QVERIFY(OpenCourse(win));
        QCOMPARE(side->State(), WSide::CourseState::Open);
        auto *exam = qobject_cast<WExam *>(side->CourseScreen()->FindItem(ExamCourse().gateExam));
        QVERIFY(exam);
        win.OpenItem(exam);
        MExam *page = win.ExamPage();
        Click(page->StartButton());
        QTRY_VERIFY_WITH_TIMEOUT(win.ExamRunning(), 15000);

        win.ShowLibrary();
        QTRY_VERIFY(ExamActiveShown(win));
        QVERIFY(win.CourseOpen());
        QVERIFY(side->CourseScreen()->isVisible());
        QVERIFY(!side->Courses()->isVisible());
        // The settings would cover the exam just as the list would, so this button has to be
        // without effect too.
        side->Courses()->SettingsButton()->click();
        QVERIFY(!side->SettingsScreen()->isVisible());
        QVERIFY(page->isVisible());
        QVERIFY(win.ExamRunning());

        clock.Advance(61'000); // the time runs out
        QVERIFY(!win.ExamRunning());
        // The attempt that ran out has to reach the service before the course is closed, so the
        // upload is waited for here.
        QTRY_COMPARE_WITH_TIMEOUT(m_bed.Uploads().size(), 1, 15000);
        win.ShowLibrary();
        QVERIFY(!win.CourseOpen());
        QCOMPARE(side->State(), WSide::CourseState::None);
        QVERIFY(side->Courses()->isVisible());
        QVERIFY(!side->CourseScreen()->isVisible());

        // Kind 11 is the request that opens a course. Stalling it keeps the window in the opening
        // state long enough to give up on it.
        m_bed.SetFaults(R"({"faults":[{"kind":11,"stall_ms":10000}]})");
        // The earlier opening and the start check are already in the log, so the new request is
        // counted from here.
        const int requests = m_bed.Requests("POST", "/").size();
        win.Course(ServiceTestbed::FixtureLid(), ServiceTestbed::FixtureCid());
        QCOMPARE(side->State(), WSide::CourseState::Opening);
        QVERIFY(!side->isEnabled());
        win.ShowLibrary();
        QVERIFY(!win.CourseOpen());
        QCOMPARE(side->State(), WSide::CourseState::None);
        QVERIFY(side->isEnabled());
        QCOMPARE(win.cursor().shape(), Qt::ArrowCursor);
        QVERIFY(side->Courses()->isVisible());
        // Giving up does not keep the request from reaching the service. The test waits for it so
        // that there is an answer to be dropped.
        QTRY_COMPARE_WITH_TIMEOUT(m_bed.Requests("POST", "/").size(), requests + 1, 15000);
        m_bed.SetFaults(R"({"faults":[]})"); // the stalled answer arrives, and is dropped
        QTest::qWait(500);
        QVERIFY(!win.CourseOpen());
        QVERIFY(side->Courses()->isVisible());
        QVERIFY(!side->CourseScreen()->isVisible());
    }

    // A notice that arrives while an exam runs would hide the exam and its
    // end button: it waits until no item is open.
    void updateNoticeWaitsForTheOpenItem()
    {
        const auto restore = WriteExamCourse(0);
        const ExamCourse ids;
        m_bed.AddCourse(ServiceTestbed::Row());
        m_bed.fixture->Write("player.txt", "30-33");
        // Holds back the answer about the version, so that it arrives while the exam is running.
        m_bed.SetFaults(R"({"faults": [{"host": "service", "file": "player", "stall_ms": 600000}]})");
        ManualExamClock clock(1'700'000'000'000);
        Win win(&clock);
        QVERIFY(OpenCourse(win));
        auto *exam = qobject_cast<WExam *>(win.Sidebar()->CourseScreen()->FindItem(ids.waitingExam));
        QVERIFY(exam);
        win.OpenItem(exam);
        MExam *page = win.ExamPage();
        Click(page->StartButton());
        QTRY_VERIFY_WITH_TIMEOUT(page->RunningExam() == exam, 15000);

        m_bed.SetFaults(R"({"faults": []})");
        // The notice has arrived but is kept as a code instead of being shown. The exam page and
        // its end button have to stay usable.
        QTRY_COMPARE_WITH_TIMEOUT(win.HeldUpdateNotice(), kUpdateAvailable, 15000);
        QVERIFY(page->isVisible() && page->EndButton()->isVisible());
        QVERIFY(!win.ErrorOverlay()->isVisible());
        Click(page->EndButton());
        QVERIFY(!page->RunningExam());
        // The exam is over but its result is still on screen. The item counts as open, so the
        // notice goes on waiting until the course is closed.
        QVERIFY(page->Result()->isVisible());

        win.CloseCourse(0, 0, QString());
        QTRY_VERIFY_WITH_TIMEOUT(win.ErrorOverlay()->isVisible(), 15000);
        QCOMPARE(OverlayMessage(win), QStringLiteral("A new version of the app is available."));
        // Showing the notice clears the held code, so it cannot come up a second time. It came
        // from the one request made at the start, as the next check confirms.
        QCOMPARE(win.HeldUpdateNotice(), kNoError);
        QCOMPARE(m_bed.Requests("GET", "/player/").size(), 1);
    }

    // The start check's answer: a wait counts down from a stored reference
    // time; no answer stores nothing and offers the start again.
    void startCheck_data()
    {
        // What the service's "x-wait" says, as its waits.json gives it.
        QTest::addColumn<QJsonValue>("serviceWait");
        QTest::addColumn<bool>("reachable");
        QTest::addColumn<bool>("passed");
        // Only the value 120 leads to a wait. A zero, an absent header and one that is not a
        // number all let the exam start at once.
        QTest::newRow("wait") << QJsonValue(120) << true << false;
        QTest::newRow("no wait") << QJsonValue(0) << true << false;
        QTest::newRow("no header") << QJsonValue(QJsonValue::Null) << true << false;
        QTest::newRow("unreadable header") << QJsonValue("soon") << true << false;
        QTest::newRow("no connection") << QJsonValue(120) << false << false;
        QTest::newRow("passed before: no check") << QJsonValue(120) << true << true;
    }
    void startCheck()
    {
        QFETCH(QJsonValue, serviceWait);
        QFETCH(bool, reachable);
        QFETCH(bool, passed);
        QVERIFY(QSqlQuery().exec(QStringLiteral("DELETE FROM metas")));
        const auto restore = WriteExamCourse(serviceWait);
        // Overwrites the user document with one that lists the exam as passed. This comes after
        // WriteExamCourse, whose guard still restores the original.
        if (passed)
            m_bed.fixture->Write(m_bed.fixture->GroupDir() + "/user.json",
                                 QByteArray(R"({"confs": 0, "exams": [")") + CourseFixture::kExam + "\"]}");
        const ExamCourse ids;
        m_bed.AddCourse(ServiceTestbed::Row());
        ManualExamClock clock(1'700'000'000'000);
        Win win(&clock);
        QVERIFY(OpenCourse(win));
        WContent *exam = win.Sidebar()->CourseScreen()->FindItem(ids.waitingExam);
        QVERIFY(exam);
        win.OpenItem(exam);
        MExam *page = win.ExamPage();
        QVERIFY(page->StartButton()->isVisible());
        // Set only after the course has opened, and only for kind 50, so it is the start check
        // alone that gets no answer.
        if (!reachable)
            m_bed.SetFaults(R"({"faults": [{"kind": 50, "drop": true}]})");
        Click(page->StartButton());
        if (passed) {
            // Passed before: nothing to ask the service.
            QVERIFY(win.ExamRunning());
            QCOMPARE(m_bed.Requests("POST", "/").size(), 1); // the course only
            return;
        }
        QVERIFY(page->StartButton()->Busy());
        Click(page->StartButton()); // ignored while the check is under way
        QTRY_VERIFY_WITH_TIMEOUT(!page->StartButton()->Busy(), 15000);
        // Takes the rows with 0, no header and an unreadable header; the wait and the dropped
        // connection go on below.
        if (reachable && serviceWait != QJsonValue(120)) {
            QCOMPARE(m_bed.Requests("POST", "/").size(), 2); // the course, then one check
            QVERIFY(win.ExamRunning());
            // 0 means that no reference time is stored. An exam that may start at once must not
            // leave one behind.
            QCOMPARE(ReadRetakeReference(ids.waitingExam), 0);
            return;
        }
        QVERIFY(!win.ExamRunning());
        if (reachable) {
            QCOMPARE(m_bed.Requests("POST", "/").size(), 2); // the course, then one check
            // Five minutes of wait, of which the service says two are left.
            QCOMPARE(ReadRetakeReference(ids.waitingExam), clock.NowSeconds() - 180);
            // The reference lies 180 seconds back, so with a wait of 300 seconds 120 remain. The
            // label counts these down and takes the place of the start button.
            QVERIFY(page->WaitLabel()->isVisible());
            QVERIFY(!page->StartButton()->isVisible());
            QCOMPARE(page->WaitLabel()->text(), RetakeLabel(120));
            clock.Advance(1000);
            QCOMPARE(page->WaitLabel()->text(), RetakeLabel(119));
            // One second has already passed, so these 119 complete the 120 and the start is
            // offered again.
            clock.Advance(119'000);
            QVERIFY(page->StartButton()->isVisible());
        } else {
            // Without an answer the learner sees the connection error and can try again at once.
            // No reference time is stored, so a failed check does not cost a wait.
            QVERIFY(page->ConnectionError()->isVisible());
            QVERIFY(page->StartButton()->isVisible());
            QCOMPARE(ReadRetakeReference(ids.waitingExam), 0);
        }
    }
};

QTEST_MAIN(TestWinService)
#include "tst_winservice.moc"
