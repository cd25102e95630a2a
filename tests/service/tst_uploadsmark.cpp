// The courses list's mark for waiting records, in the real window against
// the real devserver: after a lesson and an exam attempt whose records the
// service refused it shows their count, a click sends them once the service
// is back, and what reaches the service is the same as when the next start
// sends them.

#include "BUploads.h"
#include "Config.h"
#include "CourseFixture.h"
#include "Languages.h"
#include "Resources.h"
#include "BLoad.h"
#include "MExam.h"
#include "SCourse.h"
#include "SCourses.h"
#include "ServiceTestbed.h"
#include "WExam.h"
#include "WQuestion.h"
#include "WSide.h"
#include "Win.h"

#include <QApplication>
#include <QJsonDocument>
#include <QSqlQuery>
#include <QTranslator>
#include <QtTest>

#include <algorithm>

namespace {

int QueuedRows()
{
    QSqlQuery query(QStringLiteral("SELECT COUNT(*) FROM uploads"));
    return query.next() ? query.value(0).toInt() : -1;
}

// Long enough that its playback log holds a stretch (more than 5 s).
constexpr int kClipSeconds = 7;

} // namespace

class TestUploadsMark : public QObject
{
    Q_OBJECT

private:
    ServiceTestbed m_bed;
    std::unique_ptr<Config> m_config;
    QTranslator m_english;
    QByteArray m_clip;

    // The upload log without the server's arrival times, one line per
    // record. Records sent together may arrive in either order, so the
    // lines are sorted.
    QList<QByteArray> LoggedRecords() const
    {
        QList<QByteArray> lines;
        for (QJsonObject record : m_bed.Uploads()) {
            record.remove(QStringLiteral("at"));
            lines << QJsonDocument(record).toJson(QJsonDocument::Compact);
        }
        std::sort(lines.begin(), lines.end());
        return lines;
    }

    // A lesson played to its end and an exam attempt make their records
    // while the service refuses them.
    void LessonAndExam(Win &win)
    {
        win.Course(ServiceTestbed::FixtureLid(), ServiceTestbed::FixtureCid());
        QTRY_COMPARE_WITH_TIMEOUT(win.CourseName(), QStringLiteral("Course one"), 20000);
        SCourse *screen = win.Sidebar()->CourseScreen();
        win.OpenItem(screen->FindItem(QByteArray::fromHex(ServiceTestbed::kLesson)));
        QTRY_VERIFY_WITH_TIMEOUT(win.Playing(), 20000);
        // To the end, so that both runs log the same stretch.
        QTRY_VERIFY_WITH_TIMEOUT(!win.Playing(), 30000);

        auto *exam = qobject_cast<WExam *>(screen->FindItem(QByteArray::fromHex(CourseFixture::kOpenExam)));
        QVERIFY(exam);
        win.OpenItem(exam); // the lesson's log goes now
        QTest::mouseClick(win.ExamPage()->StartButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(win.ExamPage()->RunningExam() == exam, 20000);
        win.ExamPage()->Questions().at(0)->Option(0)->click();
        QTest::mouseClick(win.ExamPage()->EndButton(), Qt::LeftButton);
        QVERIFY(!win.ExamPage()->RunningExam());
    }

    // The records of LessonAndExam wait; then the service comes back. With
    // clickMark the mark sends them, otherwise the next start does.
    // logged: the upload log.
    void RefusedThenSent(bool clickMark, QList<QByteArray> &logged)
    {
        m_bed.Reset();
        QVERIFY(m_bed.AddLearnerCourse(m_clip, kClipSeconds));
        m_bed.SetFaults(R"({"faults":[{"kind":110,"status":503},{"kind":111,"status":503}]})");
        auto win = std::make_unique<Win>();
        BUploads *mark = win->Sidebar()->Courses()->UploadsMark();
        QVERIFY(mark && !mark->isVisible());

        LessonAndExam(*win);
        if (QTest::currentTestFailed())
            return;
        // Both sends refused (after the course request and the exam's
        // check): the records stay and the mark counts them.
        QTRY_COMPARE_WITH_TIMEOUT(m_bed.Requests("POST", "/").size(), 4, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(mark->toolTip().startsWith("2 records wait to be sent, the oldest for "), 20000);
        QCOMPARE(QueuedRows(), 2);
        QCOMPARE(mark->accessibleName(), mark->toolTip());

        win->CloseCourse(0, 0, QString());
        if (!clickMark) {
            QVERIFY(mark->isVisible());
            m_bed.SetFaults(R"({"faults":[]})");
            win.reset();
            // The next start sends what waits; its mark knows them as older
            // than the start, and hides once they are through.
            win = std::make_unique<Win>();
            mark = win->Sidebar()->Courses()->UploadsMark();
            QVERIFY(mark->toolTip().startsWith("2 records wait to be sent, the oldest from before this start"));
            QTRY_COMPARE_WITH_TIMEOUT(QueuedRows(), 0, 20000);
            QTRY_VERIFY(!mark->isVisible());
            logged = LoggedRecords();
            return;
        }

        // A click while the service still refuses: the records stay.
        QTRY_VERIFY(mark->isVisible());
        QSignalSpy ended(mark, &BUploads::AttemptEnded);
        QTest::mouseClick(mark, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, 20000);
        QCOMPARE(ended.at(0).at(0).toBool(), false);
        QCOMPARE(mark->Outcome(), QStringLiteral("The course service could not be reached; the records stay queued."));
        QVERIFY(mark->isVisible());
        QCOMPARE(QueuedRows(), 2);
        QVERIFY(m_bed.Uploads().isEmpty());

        m_bed.SetFaults(R"({"faults":[]})");
        QTest::mouseClick(mark, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 2, 20000);
        QCOMPARE(ended.at(1).at(0).toBool(), true);
        QCOMPARE(mark->Outcome(), QStringLiteral("The records were sent."));
        QVERIFY(!mark->isVisible());
        QCOMPARE(QueuedRows(), 0);
        logged = LoggedRecords();
    }

private slots:
    void initTestCase()
    {
        InitResources();
        QVERIFY2(m_bed.Start(), qPrintable(m_bed.Error()));
        m_config = std::make_unique<Config>();
        QVERIFY(LoadTranslation(m_english, QStringLiteral("English")));
        QApplication::installTranslator(&m_english);
        m_clip = ServiceTestbed::ClipFile(kClipSeconds, QStringLiteral("96x64"));
        QVERIFY(!m_clip.isEmpty());
    }

    void waitingText_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<qint64>("waitedMs");
        QTest::addColumn<bool>("earlierRun");
        QTest::addColumn<QString>("text");
        QTest::newRow("seconds") << 2 << qint64(45'400) << false
                                 << "2 records wait to be sent, the oldest for 0:45.";
        QTest::newRow("hours") << 5 << qint64(((3 * 60 + 2) * 60 + 1) * 1000) << false
                               << "5 records wait to be sent, the oldest for 3:02:01.";
        QTest::newRow("days, from an earlier run")
            << 1 << qint64(2 * 24 * 3600 * 1000 + 5000) << true
            << "1 records wait to be sent, the oldest from before this start, for at least 2 days.";
        QTest::newRow("clock set back") << 1 << qint64(-60'000) << false
                                        << "1 records wait to be sent, the oldest for 0:00.";
    }
    void waitingText()
    {
        QFETCH(int, count);
        QFETCH(qint64, waitedMs);
        QFETCH(bool, earlierRun);
        QFETCH(QString, text);
        UploadQueue::Waiting waiting;
        waiting.count = count;
        waiting.oldestSince = 1'700'000'000'000;
        waiting.oldestFromEarlierRun = earlierRun;
        QCOMPARE(BUploads::WaitingText(waiting, waiting.oldestSince + waitedMs), text);
    }

    void markSendsWhatTheNextStartWouldSend()
    {
        QList<QByteArray> clicked, restarted;
        RefusedThenSent(true, clicked);
        if (QTest::currentTestFailed())
            return;
        RefusedThenSent(false, restarted);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(clicked.size(), 2);
        const QByteArray both = clicked.join('\n');
        QVERIFY2(both.contains("\"kind\":110,") && both.contains("\"spans\":[[0,1]]"), both.constData());
        QVERIFY2(both.contains("\"kind\":111,") && both.contains("\"correct\":1,"), both.constData());
        QCOMPARE(clicked, restarted);
    }
};

QTEST_MAIN(TestUploadsMark)
#include "tst_uploadsmark.moc"
