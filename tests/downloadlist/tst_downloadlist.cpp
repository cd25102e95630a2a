// The download list and its screen on a real database: rows, notices, head
// buttons, the worker's reports, the rows the list cannot hand on, the night
// window driven by a replaced clock.
#include "DownloadListFixture.h"

#include "BButton.h"
#include "ClockJumpWatch.h"
#include "Deployment.h"
#include "DownloadCodes.h"
#include "DownloadTarget.h"
#include "SDownloader.h"
#include "SDownloads.h"
#include "WDownload.h"
#include "WLoad.h"

#include <QLabel>
#include <QNetworkProxy>
#include <QTcpServer>

namespace {
const QByteArray kLid = QByteArray::fromHex("00112233445566778899aabb");
const QByteArray kCid = QByteArray::fromHex("a0a1a2a3a4a5a6a7a8a9aaab");
const QByteArray kGoneCid = QByteArray::fromHex("0000000000000000000000ff");
const QByteArray kMidA = QByteArray::fromHex("5f0000000000000000000001");
const QByteArray kMidB = QByteArray::fromHex("5f0000000000000000000002");
const QByteArray kMidC = QByteArray::fromHex("5f0000000000000000000003");

QDateTime At(int h, int m, int s, int dayOffset = 0)
{
    return QDateTime(QDate(2026, 3, 10).addDays(dayOffset), QTime(h, m, s));
}

QStringList Names(const QList<WDownload *> &rows)
{
    QStringList names;
    for (WDownload *row : rows)
        names << row->Name();
    return names;
}

bool ErrorShown(WDownload *row)
{
    return row->ErrorIcon() && !row->ErrorIcon()->isHidden();
}
}

class TestDownloadList : public QObject
{
    Q_OBJECT

    DownloadListFixture m_fixture;
    QString m_folder;
    // Jobs handed to the worker go to this proxy on loopback, which takes
    // connections and never answers, so they run until they are stopped.
    QTcpServer m_silentProxy;

    // A screen whose window is open at 23:00 in a 22-24 window.
    void OpenWindow(SDownloads &screen)
    {
        screen.SetClock([] { return At(23, 0, 0); });
        screen.SetWindow(22, 24);
        QVERIFY(screen.WindowOpen());
    }

    // Stops the job the test started and waits until the worker is idle.
    void StopJob(SDownloads &screen)
    {
        screen.SetPaused(true, screen.CurrentRow()->Mid());
        QVERIFY(!screen.Worker()->Busy());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_silentProxy.listen(QHostAddress::LocalHost));
        QNetworkProxy::setApplicationProxy(
            QNetworkProxy(QNetworkProxy::HttpProxy, "127.0.0.1", m_silentProxy.serverPort()));
    }

    void init()
    {
        QVERIFY(m_fixture.Open());
        m_folder = m_fixture.Path("course");
        DownloadListFixture::AddCourse(kLid, kCid, m_folder);
    }

    void target_data()
    {
        QTest::addColumn<QByteArray>("cid");
        QTest::addColumn<bool>("low");
        QTest::addColumn<QString>("file");       // empty: no target
        QTest::addColumn<QString>("address");
        const QString content = "http%1://dl%2.cdn.quill.test/00112233445566778899aabb/"
                                "0123456789abcdef0123456789abcdef/a0a1a2a3a4a5a6a7a8a9aaab/";
        QTest::newRow("normal file") << kCid << false << "5f0000000000000000000001.quill"
                                     << content + "5f0000000000000000000001.quill";
        QTest::newRow("low-complexity file") << kCid << true << "5f0000000000000000000001L.quill"
                                             << content + "5f0000000000000000000001L.quill";
        QTest::newRow("course gone") << kGoneCid << false << QString() << QString();
    }

    void target()
    {
        QFETCH(QByteArray, cid);
        QFETCH(bool, low);
        QFETCH(QString, file);
        QFETCH(QString, address);
        const auto target = LocateDownload(kLid, cid, kMidA, low);
        QCOMPARE(bool(target), !file.isEmpty());
        if (target) {
            QCOMPARE(target->filePath, QDir(m_folder).filePath(file));
            QCOMPARE(target->addressTemplate, address);
        }
    }

    // The folder and the group's content path come from the library; either
    // missing leaves no target rather than a path beside the program.
    void targetNeedsFolderAndContentPath()
    {
        const QByteArray noFolder = QByteArray::fromHex("0000000000000000000000c1");
        const QByteArray otherLid = QByteArray::fromHex("99112233445566778899aabb");
        DownloadListFixture::AddCourse(kLid, noFolder, QString());
        DownloadListFixture::AddCourse(otherLid, kCid, m_fixture.Path("other"),
                                       QJsonObject{{"dom", "evil.test:80/"}, {"path", DownloadListFixture::kSegment}});
        QVERIFY(!LocateDownload(kLid, noFolder, kMidA, false));
        QVERIFY(!LocateDownload(otherLid, kCid, kMidA, false));
    }

    void emptyNoticeFollowsTheList()
    {
        SDownloads screen;
        QVERIFY(!screen.EmptyNotice()->isHidden());
        screen.AddDownload(kLid, kCid, kMidA, false, 5000, "Lesson one");
        QVERIFY(screen.EmptyNotice()->isHidden());
        screen.AddDownload(kLid, kCid, kMidB, false, 5000, "Lesson two");

        QList<WDownload *> rows = screen.Rows();
        QCOMPARE(rows.size(), 2);
        rows[0]->DeleteButton()->click();
        QVERIFY(screen.EmptyNotice()->isHidden());
        QVERIFY(rows[0]->isHidden());
        rows[1]->DeleteButton()->click();
        QVERIFY(!screen.EmptyNotice()->isHidden());
        QVERIFY(screen.Rows().isEmpty());
        QCOMPARE(DownloadListFixture::TableRows(), 0);
    }

    // Same course, media and variant: one row. The other variant is a file
    // of its own.
    void duplicatesLeaveOneRow()
    {
        SDownloads screen;
        screen.AddDownload(kLid, kCid, kMidA, false, 5000, "Lesson");
        screen.AddDownload(kLid, kCid, kMidA, false, 5000, "Lesson again");
        QCOMPARE(Names(screen.Rows()), QStringList{"Lesson"});
        QCOMPARE(DownloadListFixture::TableRows(), 1);
        screen.AddDownload(kLid, kCid, kMidA, true, 2000, "Lesson, low");
        QCOMPARE(Names(screen.Rows()), (QStringList{"Lesson", "Lesson, low"}));
        QCOMPARE(DownloadListFixture::TableRows(), 2);
    }

    void listSurvivesANewScreen()
    {
        {
            SDownloads screen;
            screen.AddDownload(kLid, kCid, kMidA, false, 5000, "First");
            screen.AddDownload(kLid, kCid, kMidB, true, 2000, "Second");
            screen.AddDownload(kLid, kCid, kMidC, false, 7000, "Third");
            screen.RemoveDownload(screen.Rows().at(1));
        }
        SDownloads screen;
        const QList<WDownload *> rows = screen.Rows();
        QCOMPARE(Names(rows), (QStringList{"First", "Third"}));
        QVERIFY(rows[0]->Id() < rows[1]->Id());
        QCOMPARE(rows[1]->Lid(), kLid);
        QCOMPARE(rows[1]->Cid(), kCid);
        QCOMPARE(rows[1]->Mid(), kMidC);
        QCOMPARE(rows[1]->Low(), false);
        QCOMPARE(rows[1]->Size(), qint64(7000));
        QVERIFY(screen.EmptyNotice()->isHidden());
    }

    // Night downloading off: rows can be added, nothing goes to the worker.
    void nightOffDownloadsNothing()
    {
        SDownloads screen;
        QVERIFY(!screen.OffNotice()->isHidden());
        QVERIFY(screen.PauseButton()->isHidden());
        screen.SetWindow(-1, 0);
        screen.AddDownload(kLid, kCid, kMidA, false, 5000, "Lesson");
        QVERIFY(!screen.OffNotice()->isHidden());
        QVERIFY(screen.PauseButton()->isHidden());
        QVERIFY(!screen.Worker()->Busy());
        QVERIFY(!screen.CurrentRow());
        QCOMPARE(screen.WindowTimerInterval(), -1);
        // What the course screen's rows tell a screen reader.
        QCOMPARE(screen.ListingOf(kLid, kCid, kMidA, false), Listing::Waiting);
        QCOMPARE(screen.ListingOf(kLid, kCid, kMidA, true), Listing::None);
        QCOMPARE(screen.ListingOf(kLid, kCid, kMidB, false), Listing::None);
        QCOMPARE(screen.ListingOf(kLid, kMidB, kMidA, false), Listing::None);
        // The two files of a media are listed apart.
        screen.AddDownload(kLid, kCid, kMidB, true, 5000, "Lesson, low");
        QCOMPARE(screen.ListingOf(kLid, kCid, kMidB, false), Listing::None);
        QCOMPARE(screen.ListingOf(kLid, kCid, kMidB, true), Listing::Waiting);

        // The same row goes to the worker as soon as the window is on and open.
        OpenWindow(screen);
        QVERIFY(screen.OffNotice()->isHidden());
        QVERIFY(!screen.PauseButton()->isHidden());
        QCOMPARE(screen.CurrentRow(), screen.Rows().at(0));
        QCOMPARE(screen.ListingOf(kLid, kCid, kMidA, false), Listing::Downloading);
        QVERIFY(screen.Worker()->Busy());
        QVERIFY(screen.CurrentRow()->BusyRing()->Animating());
        StopJob(screen);
    }

    // A row downloads while the worker's job for it runs, and only then: a
    // quick pause and resume starts a new job before the stopped one's final
    // report arrives, and that late report stops neither the ring nor what
    // the row says.
    void downloadingFollowsTheWorkersJob()
    {
        SDownloads screen;
        screen.AddDownload(kLid, kCid, kMidA, false, 5000, "Lesson");
        OpenWindow(screen);
        WDownload *row = screen.Rows().at(0);
        QCOMPARE(screen.ListingOf(kLid, kCid, kMidA, false), Listing::Downloading);

        screen.SetPaused(true, kMidA);
        QVERIFY(!screen.Worker()->Busy());
        QCOMPARE(screen.ListingOf(kLid, kCid, kMidA, false), Listing::Waiting);
        screen.SetPaused(false, QByteArray());
        QVERIFY(screen.Worker()->Busy());
        QTRY_COMPARE(row->Error(), downloads::kIncomplete);
        QVERIFY(row->BusyRing()->Animating());
        QCOMPARE(screen.ListingOf(kLid, kCid, kMidA, false), Listing::Downloading);

        // The job ended and its report came: the row waits.
        StopJob(screen);
        QTRY_VERIFY(!row->BusyRing()->Animating());
        QCOMPARE(screen.ListingOf(kLid, kCid, kMidA, false), Listing::Waiting);
    }

    // The window opens and closes one second after its edges, as the armed
    // timer says; the clock is the test's.
    void windowTimerFollowsTheClock()
    {
        SDownloads screen;
        screen.AddDownload(kLid, kCid, kMidA, false, 5000, "Lesson");
        QDateTime now = At(21, 59, 0);
        screen.SetClock([&now] { return now; });
        screen.SetWindow(22, 24);
        QVERIFY(!screen.WindowOpen());
        QCOMPARE(screen.WindowTimerInterval(), 61000);
        QVERIFY(!screen.Worker()->Busy());

        now = At(22, 0, 1);
        screen.CheckWindow();
        QVERIFY(screen.WindowOpen());
        QCOMPARE(screen.WindowTimerInterval(), int(now.msecsTo(At(0, 0, 1, 1))));
        QVERIFY(screen.Worker()->Busy());

        now = At(0, 0, 1, 1);
        screen.CheckWindow();
        QVERIFY(!screen.WindowOpen());
        QCOMPARE(screen.WindowTimerInterval(), int(now.msecsTo(At(22, 0, 1, 1))));
        QVERIFY(!screen.Worker()->Running());
        QTRY_VERIFY_WITH_TIMEOUT(!screen.Worker()->Busy(), 30000);
    }

    // The window timer stands still while the machine sleeps: asleep from
    // 22:00 to 2:00 with a 1-5 window, it would first fire at 5:00:01. The
    // wake notice checks at once; a clock set while awake is found at the
    // clock watch's next look.
    void wakeAndClockChangeCheckTheWindow()
    {
        SDownloads screen;
        screen.AddDownload(kLid, kCid, kMidA, false, 5000, "Lesson");
        QDateTime now = At(22, 0, 0);
        screen.SetClock([&now] { return now; });
        screen.SetWindow(1, 5);
        QVERIFY(!screen.WindowOpen());

        now = At(2, 0, 0, 1);
        m_fixture.platform.Wake();
        QVERIFY(screen.WindowOpen());
        QCOMPARE(screen.WindowTimerInterval(), int(now.msecsTo(At(5, 0, 1, 1))));
        QVERIFY(screen.Worker()->Busy());

        QSignalSpy jumps(screen.ClockWatch(), &ClockJumpWatch::Jumped);
        now = At(23, 0, 0);
        screen.ClockWatch()->Check();
        QCOMPARE(jumps.count(), 1);
        QVERIFY(!screen.WindowOpen());
        QCOMPARE(screen.WindowTimerInterval(), int(now.msecsTo(At(1, 0, 1, 1))));
        QVERIFY(!screen.Worker()->Running());
        // A clock that keeps time is no jump.
        screen.ClockWatch()->Check();
        QCOMPARE(jumps.count(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(!screen.Worker()->Busy(), 30000);
    }

    void reportsShowOnTheirRow()
    {
        SDownloads screen;
        screen.AddDownload(kLid, kCid, kMidA, false, 5000, "A");
        screen.AddDownload(kLid, kCid, kMidB, false, 5000, "B");
        screen.AddDownload(kLid, kCid, kMidC, false, 5000, "C");
        WDownload *a = screen.Rows().at(0), *b = screen.Rows().at(1), *c = screen.Rows().at(2);
        QVERIFY(a->StatusLabel()->text().isEmpty());
        QVERIFY(screen.ResetButton()->isHidden());

        screen.Report(a->Id(), 0.4299, downloads::kNoError, 0);
        QCOMPARE(a->StatusLabel()->text(), QStringLiteral("42%"));
        QVERIFY(!ErrorShown(a));

        // An HTTP status keeps the row out of the queue, without a text.
        screen.Report(b->Id(), 0.1, 404, 0);
        QCOMPARE(b->Error(), 404);
        QVERIFY(ErrorShown(b));
        QVERIFY(b->ErrorIcon()->toolTip().isEmpty());
        QVERIFY(!screen.ResetButton()->isHidden());

        // An incomplete end is no error to show: the row is eligible again.
        screen.Report(c->Id(), 0.5, downloads::kIncomplete, 0);
        QCOMPARE(c->Error(), downloads::kIncomplete);
        QVERIFY(!ErrorShown(c));
        screen.Report(c->Id(), 0.6, downloads::kNoSpace, 0);
        QCOMPARE(c->ErrorIcon()->toolTip(), QStringLiteral("File Space."));

        screen.ResetButton()->click();
        QVERIFY(screen.ResetButton()->isHidden());
        for (WDownload *row : screen.Rows()) {
            QCOMPARE(row->Error(), downloads::kNoError);
            QVERIFY(!ErrorShown(row));
        }
        QCOMPARE(c->StatusLabel()->text(), QStringLiteral("60%"));

        // A complete file takes its row off the list and out of the table.
        screen.Report(a->Id(), 1.0, downloads::kNoError, 0);
        QCOMPARE(Names(screen.Rows()), (QStringList{"B", "C"}));
        QVERIFY(a->isHidden());
        QCOMPARE(DownloadListFixture::TableRows(), 2);

        // Late reports for a row already taken off change nothing.
        screen.Report(a->Id(), 0.7, downloads::kNoError, 0);
        screen.Report(a->Id(), 0.7, 503, 0);
        screen.Report(a->Id(), 1.0, downloads::kNoError, 0);
        QCOMPARE(Names(screen.Rows()), (QStringList{"B", "C"}));
        QVERIFY(a->isHidden());
        QCOMPARE(a->StatusLabel()->text(), QStringLiteral("42%"));
        QVERIFY(screen.ResetButton()->isHidden());
        QCOMPARE(DownloadListFixture::TableRows(), 2);
    }

    void errorTooltips_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("tooltip");
        QTest::newRow("no space") << downloads::kNoSpace << 0 << "File Space.";
        QTest::newRow("open") << downloads::kFileOpen << 5 << "File Open 5.";
        QTest::newRow("write") << downloads::kFileWrite << 9 << "File Write 9.";
        QTest::newRow("no data") << downloads::kNoData << 0 << "Download No Data.";
        QTest::newRow("course missing") << downloads::kCourseMissing << 0 << "Download Course Missing.";
        QTest::newRow("size invalid") << downloads::kSizeInvalid << 0 << "Download Size Invalid.";
        QTest::newRow("HTTP status keeps the last text") << 500 << 0 << "File Open 2.";
    }

    void errorTooltips()
    {
        QFETCH(int, code);
        QFETCH(int, value);
        QFETCH(QString, tooltip);
        SDownloads screen;
        WDownload row(&screen, 1, kLid, kCid, kMidA, false, 10, "Lesson");
        row.ShowError(downloads::kFileOpen, 2);
        row.ShowError(code, value);
        QCOMPARE(row.Error(), code);
        QVERIFY(ErrorShown(&row));
        QVERIFY(row.BusyRing()->isHidden());
        QCOMPARE(row.ErrorIcon()->toolTip(), tooltip);

        // A new attempt hides the mark and turns the ring.
        row.ShowProgress(false);
        QVERIFY(!ErrorShown(&row));
        QVERIFY(row.BusyRing()->Animating());
    }

    void longNameIsElided()
    {
        SDownloads screen;
        const QString name = QString("A rather long lesson title ").repeated(6).trimmed();
        screen.AddDownload(kLid, kCid, kMidA, false, 5000, name);
        QLabel *label = screen.Rows().at(0)->NameLabel();
        QVERIFY(label->text() != name);
        QVERIFY(label->text().endsWith(QChar(0x2026)));
        QVERIFY(QFontMetrics(label->font()).horizontalAdvance(label->text()) <= 200);
        QCOMPARE(label->toolTip(), name);
    }

    // Rows the worker cannot be given are marked and passed over; the first
    // good row after them is downloaded.
    void unusableRowsArePassedOver_data()
    {
        QTest::addColumn<QByteArray>("cid");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("tooltip");
        QTest::newRow("course not in the library")
            << kGoneCid << qint64(5000) << downloads::kCourseMissing << "Download Course Missing.";
        QTest::newRow("size of 2 GiB") << kCid << (qint64(1) << 31) << downloads::kSizeInvalid
                                       << "Download Size Invalid.";
        QTest::newRow("negative size") << kCid << qint64(-1) << downloads::kSizeInvalid << "Download Size Invalid.";
    }

    void unusableRowsArePassedOver()
    {
        QFETCH(QByteArray, cid);
        QFETCH(qint64, size);
        QFETCH(int, code);
        QFETCH(QString, tooltip);
        SDownloads screen;
        screen.AddDownload(kLid, cid, kMidA, false, size, "Bad");
        screen.AddDownload(kLid, kCid, kMidB, false, 5000, "Good");
        OpenWindow(screen);
        WDownload *bad = screen.Rows().at(0);
        QCOMPARE(bad->Error(), code);
        QVERIFY(ErrorShown(bad));
        QCOMPARE(bad->ErrorIcon()->toolTip(), tooltip);
        QVERIFY(!screen.ResetButton()->isHidden());
        QCOMPARE(screen.CurrentRow(), screen.Rows().at(1));
        QVERIFY(screen.Worker()->Busy());
        StopJob(screen);
    }

    void pauseIconFollowsTheState()
    {
        SDownloads screen;
        QDateTime now = At(12, 0, 0);
        screen.SetClock([&now] { return now; });
        screen.SetWindow(22, 24);
        QCOMPARE(screen.PauseButton()->IconName(), QStringLiteral("pause"));
        screen.PauseButton()->click();
        QVERIFY(screen.Paused());
        QCOMPARE(screen.PauseButton()->IconName(), QStringLiteral("play"));

        now = At(22, 30, 0);
        screen.CheckWindow();
        QCOMPARE(screen.PauseButton()->IconName(), QStringLiteral("play_on"));
        screen.AddDownload(kLid, kCid, kMidA, false, 5000, "Lesson");
        QVERIFY(!screen.Worker()->Busy());

        screen.PauseButton()->click();
        QVERIFY(!screen.Paused());
        QCOMPARE(screen.PauseButton()->IconName(), QStringLiteral("pause_on"));
        QVERIFY(screen.Worker()->Busy());
        StopJob(screen);
        QCOMPARE(screen.PauseButton()->IconName(), QStringLiteral("play_on"));
    }

    void helpOpensTheDownloadsPage()
    {
        SDownloads screen;
        m_fixture.platform.urls.clear();
        screen.HelpButton()->click();
        QCOMPARE(m_fixture.platform.urls,
                 QList<QUrl>{QUrl("https://" + Deployment::Get().helpHost + "/player/help/downloads")});
    }
};

QTEST_MAIN(TestDownloadList)
#include "tst_downloadlist.moc"
