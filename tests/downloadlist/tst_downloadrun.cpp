// Real offline downloads: the list hands its rows to the worker, which
// fetches them from the devserver's content hosts (the devserver is the HTTP
// proxy) into the course folder.
#include "DownloadListFixture.h"

#include "CourseFixture.h"
#include "DevServerProcess.h"
#include "DownloadCodes.h"
#include "HttpClient.h"
#include "SDownloader.h"
#include "SDownloads.h"
#include "WDownload.h"

#include <QJsonArray>
#include <QLabel>
#include <QNetworkProxy>
#include <QSignalSpy>

namespace {
constexpr int kEventuallyMs = 30000;
constexpr int kHeader = 184;  // version 3
const char *const kMissing = "5f00000000000000000000ff";  // not in the course: 404

QByteArray Id(const char *hex)
{
    return QByteArray::fromHex(hex);
}

QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QDateTime Evening()
{
    return QDateTime(QDate(2026, 3, 10), QTime(23, 0));
}
}

class TestDownloadRun : public QObject
{
    Q_OBJECT

    QTemporaryDir m_serverRoot;
    std::unique_ptr<CourseFixture> m_course;
    DevServerProcess m_server;
    HttpClient m_client;
    DownloadListFixture m_fixture;
    QString m_folder;

    QByteArray Served(const char *id) const
    {
        return m_course->Read(m_course->CourseDir() + "/media/" + id + ".quill");
    }
    QString Local(const char *id) const
    {
        return QDir(m_folder).filePath(QString(id) + ".quill");
    }

    void SlowDown(const char *id)
    {
        const QJsonObject rule{{"host", "dl*"}, {"file", QString(id) + ".quill"}, {"rate", 20000}};
        QCOMPARE(m_client.Put(m_server.Plain("/_dev/faults"),
                              QJsonDocument(QJsonObject{{"faults", QJsonArray{rule}}}).toJson())
                     .status,
                 200);
    }

    void Add(SDownloads &screen, const char *id, int fileSize)
    {
        screen.AddDownload(Id(CourseFixture::kLid), Id(CourseFixture::kCid), Id(id), false, fileSize - kHeader, id);
    }

    static void Open(SDownloads &screen)
    {
        screen.Worker()->SetRetryWait(2, 10);
        screen.SetClock(Evening);
        screen.SetWindow(22, 24);
        QVERIFY(screen.WindowOpen());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_serverRoot.isValid());
        m_course = std::make_unique<CourseFixture>(m_serverRoot.path());
        QVERIFY2(m_server.Start(m_serverRoot.path()), qPrintable(m_server.Error()));
        QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, "127.0.0.1", m_server.Port()));
    }

    void init()
    {
        QCOMPARE(m_client.Delete(m_server.Plain("/_dev/faults")).status, 200);
        QVERIFY(m_fixture.Open());
        m_folder = m_fixture.Path("course");
        DownloadListFixture::AddCourse(Id(CourseFixture::kLid), Id(CourseFixture::kCid), m_folder);
    }

    // Two rows, one after the other; each disappears when its file is whole.
    void rowsDownloadInTurn()
    {
        SDownloads screen;
        QSignalSpy reports(screen.Worker(), &SDownloader::Report);
        Add(screen, CourseFixture::kVideo, CourseFixture::kVideoSize);
        Add(screen, CourseFixture::kAudio, CourseFixture::kAudioSize);
        const qint64 first = screen.Rows().at(0)->Id(), second = screen.Rows().at(1)->Id();
        Open(screen);

        QTRY_VERIFY_WITH_TIMEOUT(screen.Rows().isEmpty(), kEventuallyMs);
        QCOMPARE(DownloadListFixture::TableRows(), 0);
        QVERIFY(!screen.EmptyNotice()->isHidden());
        QCOMPARE(ReadFile(Local(CourseFixture::kVideo)), Served(CourseFixture::kVideo));
        QCOMPARE(ReadFile(Local(CourseFixture::kAudio)), Served(CourseFixture::kAudio));

        // Every report of the first job came before the first of the second.
        QList<qint64> order;
        for (const QList<QVariant> &report : qAsConst(reports))
            if (order.isEmpty() || order.last() != report.at(0).toLongLong())
                order << report.at(0).toLongLong();
        QCOMPARE(order, (QList<qint64>{first, second}));
    }

    // A missing file keeps its error; the list goes on with the next row.
    void failedRowStaysAndTheNextIsFetched()
    {
        SDownloads screen;
        Add(screen, kMissing, 1000);
        Add(screen, CourseFixture::kVideo, CourseFixture::kVideoSize);
        WDownload *missing = screen.Rows().at(0);
        Open(screen);

        QTRY_COMPARE_WITH_TIMEOUT(screen.Rows().size(), 1, kEventuallyMs);
        QCOMPARE(screen.Rows().at(0), missing);
        QCOMPARE(missing->Error(), 404);
        QVERIFY(!missing->ErrorIcon()->isHidden());
        QVERIFY(!screen.ResetButton()->isHidden());
        QCOMPARE(ReadFile(Local(CourseFixture::kVideo)), Served(CourseFixture::kVideo));
        QTRY_VERIFY_WITH_TIMEOUT(!screen.Worker()->Busy(), kEventuallyMs);
        QCOMPARE(DownloadListFixture::TableRows(), 1);
    }

    // The last job failed: its row is on the list, not downloading.
    void failedRowIsNoLongerDownloading()
    {
        SDownloads screen;
        Add(screen, kMissing, 1000);
        WDownload *missing = screen.Rows().at(0);
        Open(screen);
        QTRY_COMPARE_WITH_TIMEOUT(missing->Error(), 404, kEventuallyMs);
        QVERIFY(!screen.Worker()->Busy());
        QCOMPARE(screen.ListingOf(Id(CourseFixture::kLid), Id(CourseFixture::kCid), Id(kMissing), false),
                 Listing::Waiting);
    }

    // Deleting the row being fetched stops the worker; the next row starts
    // once the stopped job has ended, and the partial file stays.
    void removingTheCurrentRowStopsIt()
    {
        SlowDown(CourseFixture::kAudio);
        SDownloads screen;
        Add(screen, CourseFixture::kAudio, CourseFixture::kAudioSize);
        Add(screen, CourseFixture::kVideo, CourseFixture::kVideoSize);
        WDownload *audio = screen.Rows().at(0), *video = screen.Rows().at(1);
        Open(screen);
        QTRY_VERIFY_WITH_TIMEOUT(!audio->StatusLabel()->text().isEmpty() && audio->StatusLabel()->text() != "0%",
                                 kEventuallyMs);

        audio->DeleteButton()->click();
        QVERIFY(!screen.Worker()->Running());
        // Still the stopped job's until its final report.
        QCOMPARE(screen.CurrentRow(), audio);

        QTRY_VERIFY_WITH_TIMEOUT(screen.Rows().isEmpty(), kEventuallyMs);
        QVERIFY(audio->isHidden());
        QCOMPARE(screen.CurrentRow(), video);
        QCOMPARE(ReadFile(Local(CourseFixture::kVideo)), Served(CourseFixture::kVideo));
        const qint64 partial = QFileInfo(Local(CourseFixture::kAudio)).size();
        QVERIFY(partial > 0 && partial < CourseFixture::kAudioSize);
    }

    // Playback of the file being fetched waits until the worker let go of it.
    void pausingForThePlayedFileWaitsForTheWorker()
    {
        SlowDown(CourseFixture::kAudio);
        SDownloads screen;
        Add(screen, CourseFixture::kAudio, CourseFixture::kAudioSize);
        WDownload *audio = screen.Rows().at(0);
        Open(screen);
        QTRY_VERIFY_WITH_TIMEOUT(!audio->StatusLabel()->text().isEmpty() && audio->StatusLabel()->text() != "0%",
                                 kEventuallyMs);
        QVERIFY(screen.Worker()->Busy());

        screen.SetPaused(true, Id(CourseFixture::kAudio));
        QVERIFY(!screen.Worker()->Busy());
        // The stopped job's end leaves the row listed and eligible again.
        QTRY_COMPARE_WITH_TIMEOUT(audio->Error(), downloads::kIncomplete, kEventuallyMs);
        QCOMPARE(screen.Rows().size(), 1);

        // Playback ends: the file is continued where it stopped.
        QCOMPARE(m_client.Delete(m_server.Plain("/_dev/faults")).status, 200);
        screen.SetPaused(false, QByteArray());
        QTRY_VERIFY_WITH_TIMEOUT(screen.Rows().isEmpty(), kEventuallyMs);
        QCOMPARE(ReadFile(Local(CourseFixture::kAudio)), Served(CourseFixture::kAudio));
    }
};

QTEST_MAIN(TestDownloadRun)
#include "tst_downloadrun.moc"
