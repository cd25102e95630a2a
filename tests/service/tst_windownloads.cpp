// Offline downloads and playback through the window: both write the same
// media files, so playing an item that is being downloaded takes its file
// over from the worker, and the list resumes it once playback has stopped.

#include "Config.h"
#include "CoursesFixture.h"
#include "Decoder.h"
#include "DownloadCodes.h"
#include "Languages.h"
#include "Resources.h"
#include "SCourse.h"
#include "SDownloader.h"
#include "SCourses.h"
#include "SDownloads.h"
#include "Startup.h"
#include "WCourse.h"
#include "WDownload.h"
#include "ServiceTestbed.h"
#include "WMedia.h"
#include "WSide.h"
#include "Win.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QNetworkProxy>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

namespace {

constexpr int kHeader = 184;

} // namespace

class TestWinDownloads : public QObject
{
    Q_OBJECT

private:
    ServiceTestbed m_bed;
    std::unique_ptr<Config> m_config;
    QByteArray m_video;
    QByteArray m_audio;
    QTranslator m_english;

    QByteArray VideoId() const { return QByteArray::fromHex(CourseFixture::kVideo); }
    QByteArray AudioId() const { return QByteArray::fromHex(CourseFixture::kAudio); }
    QString LocalFile(const char *id) const { return m_bed.CourseFolder() + "/" + id + ".quill"; }
    static qint64 SizeOf(const QString &path) { return QFileInfo(path).size(); }
    static QByteArray Read(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Opens the course in the window and the list's night window all day.
    void OpenCourse(Win &win)
    {
        win.Course(ServiceTestbed::FixtureLid(), ServiceTestbed::FixtureCid());
        QTRY_COMPARE_WITH_TIMEOUT(win.CourseName(), QStringLiteral("Course one"), 15000);
        DownloadSlowly(win);
    }

    // The content servers send slowly, so a download takes seconds.
    void DownloadSlowly(Win &win)
    {
        ReachContentServers();
        m_bed.SetFaults(R"({"faults": [{"host": "dl*", "rate": 60000}]})");
        win.Downloads()->Worker()->SetRetryWait(150, 4);
        win.Downloads()->SetWindow(0, 24);
    }

    // The window sets the program's network up as its deployment says; the
    // content servers are reached through the devserver.
    void ReachContentServers()
    {
        QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, "127.0.0.1", m_bed.server.Port()));
    }

    // Lists the item and waits until the worker has written part of it;
    // returns the local file.
    QString StartDownloading(Win &win, const char *id, const QByteArray &bytes)
    {
        win.Downloads()->AddDownload(ServiceTestbed::FixtureLid(), ServiceTestbed::FixtureCid(),
                                     QByteArray::fromHex(id), false, bytes.size() - kHeader, QString::fromLatin1(id));
        const QString file = LocalFile(id);
        if (!QTest::qWaitFor([&] { return SizeOf(file) > 10000; }, 20000))
            return QString();
        return file;
    }

    WMedia *Item(Win &win, const QByteArray &id)
    {
        return qobject_cast<WMedia *>(win.Sidebar()->CourseScreen()->FindItem(id));
    }

    static int TableRows()
    {
        QSqlQuery query(QStringLiteral("SELECT COUNT(*) FROM downloads"));
        return query.next() ? query.value(0).toInt() : -1;
    }

    // Picks entry of the course card's menu (and answer in its dialog, if
    // any) while the worker writes the course's video; the worker has let go
    // once it returns. Something of the user's keeps the course folder when
    // the course's own files go. Returns the video's file.
    QString ChooseDuringDownload(Win &win, const QString &entry, const QString &answer)
    {
        QFile notes(m_bed.CourseFolder() + "/notes.txt");
        [&] { QVERIFY(notes.open(QIODevice::WriteOnly) && notes.write("mine") == 4); }();
        DownloadSlowly(win);
        const QString file = StartDownloading(win, CourseFixture::kVideo, m_video);
        const QList<WCourse *> cards = win.Sidebar()->Courses()->Cards();
        [&] {
            QVERIFY(!file.isEmpty());
            QCOMPARE(cards.size(), 1);
            QVERIFY(ChooseMenuEntry(cards.first(), entry));
            if (!answer.isEmpty())
                QVERIFY(Answer(OnlyDialog(&win), answer));
            QVERIFY(!win.Downloads()->Worker()->Busy());
        }();
        return file;
    }

private slots:
    void initTestCase()
    {
        PrepareApplication();
        QVERIFY(LoadTranslation(m_english, QStringLiteral("English")));
        QApplication::installTranslator(&m_english);
        QVERIFY2(m_bed.Start(), qPrintable(m_bed.Error()));
        m_config = std::make_unique<Config>();
        m_config->ltr = true;
        m_video = ServiceTestbed::ClipFile(4, QStringLiteral("160x120"));
        m_audio = ServiceTestbed::ClipFile(4, QStringLiteral("96x64"));
        QVERIFY(m_video.size() > 100000 && m_audio.size() > 50000);
    }

    void init()
    {
        m_bed.Reset();
        m_bed.fixture->Write("player.txt", "30-32\n");
        ServiceTestbed::Row row;
        row.groupInfo = QJsonDocument(QJsonObject{{"path", CourseFixture::kSegment},
                                                  {"dom", QStringLiteral(".%1/").arg(CourseFixture::kDomain)}})
                            .toJson(QJsonDocument::Compact);
        m_bed.AddCourse(row);
        auto media = [](const char *type, const char *id, const QByteArray &bytes) {
            return QJsonObject{{"type", type}, {"_id", id}, {"name", id}, {"stat", 1},
                               {"size", QJsonArray{bytes.size() - kHeader, 0}}, {"cdn", QJsonArray{1, 0}}};
        };
        const QJsonArray data{QJsonObject{{"type", "seg"}, {"name", "Part one"}, {"stat", 1}},
                              media("vid", CourseFixture::kVideo, m_video),
                              media("vid", CourseFixture::kAudio, m_audio)};
        m_bed.fixture->Write(m_bed.fixture->CourseDir() + "/data.json", QJsonDocument(data).toJson());
        m_bed.fixture->Write(m_bed.fixture->CourseDir() + "/media/" + CourseFixture::kVideo + ".quill", m_video);
        m_bed.fixture->Write(m_bed.fixture->CourseDir() + "/media/" + CourseFixture::kAudio + ".quill", m_audio);
        QFile::remove(LocalFile(CourseFixture::kVideo));
        QFile::remove(LocalFile(CourseFixture::kAudio));
        QSqlQuery(QStringLiteral("DELETE FROM downloads")).exec();
    }

    // Playing the item being downloaded stops the worker and waits until it
    // has closed the file; streaming continues that file, and after
    // playback the list finishes it.
    void playbackTakesOverTheFileBeingDownloaded()
    {
        Win win;
        OpenCourse(win);
        SDownloads *list = win.Downloads();
        WMedia *video = Item(win, VideoId());
        QVERIFY(video);
        const QString file = StartDownloading(win, CourseFixture::kVideo, m_video);
        QVERIFY(!file.isEmpty());
        QVERIFY(list->Worker()->Busy());

        win.OpenItem(video);
        QVERIFY(!list->Worker()->Busy());
        QVERIFY(list->Paused());
        const qint64 handedOver = SizeOf(file);
        QVERIFY(handedOver < m_video.size());
        QTRY_VERIFY_WITH_TIMEOUT(win.Engine()->IsOpen(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(SizeOf(file) > handedOver + 20000, 30000);
        QVERIFY(!list->Worker()->Busy());
        QCOMPARE(list->Rows().size(), 1);

        m_bed.SetFaults(R"({"faults": []})");
        win.CloseCourse(0, 0, QString());
        QTRY_VERIFY_WITH_TIMEOUT(list->Rows().isEmpty(), 30000);
        QVERIFY(!list->Paused());
        QVERIFY(Read(file) == m_video);
    }

    // Playing another item pauses the list; the interrupted file stays as
    // it was while the item plays and is finished after playback.
    void playingAnotherItemPausesTheList()
    {
        Win win;
        OpenCourse(win);
        SDownloads *list = win.Downloads();
        const QString file = StartDownloading(win, CourseFixture::kAudio, m_audio);
        QVERIFY(!file.isEmpty());

        win.OpenItem(Item(win, VideoId()));
        QVERIFY(list->Paused());
        QTRY_VERIFY_WITH_TIMEOUT(!list->Worker()->Busy(), 20000);
        const qint64 paused = SizeOf(file);
        QVERIFY(paused < m_audio.size());
        QTRY_VERIFY_WITH_TIMEOUT(win.Engine()->IsOpen(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(SizeOf(LocalFile(CourseFixture::kVideo)) > 20000, 30000);
        QCOMPARE(SizeOf(file), paused);
        QVERIFY(!list->Worker()->Busy());

        m_bed.SetFaults(R"({"faults": []})");
        win.CloseCourse(0, 0, QString());
        QTRY_VERIFY_WITH_TIMEOUT(list->Rows().isEmpty(), 30000);
        QVERIFY(Read(file) == m_audio);
    }

    // Deleting the files of the item being downloaded stops the worker
    // before they go; the row then starts again from an empty file and
    // completes, instead of finishing a file nobody can see.
    void deletingTheFileBeingDownloaded()
    {
        Win win;
        OpenCourse(win);
        SDownloads *list = win.Downloads();
        const QString file = StartDownloading(win, CourseFixture::kVideo, m_video);
        QVERIFY(!file.isEmpty());

        win.DeleteMediaFiles(Item(win, VideoId()));
        QVERIFY(!list->Worker()->Busy());
        QVERIFY(!QFile::exists(file));
        m_bed.SetFaults(R"({"faults": []})");
        QTRY_VERIFY_WITH_TIMEOUT(list->Rows().isEmpty(), 30000);
        QVERIFY(Read(file) == m_video);
    }

    // "Delete Files" on the course's card while the worker writes one of
    // them: the worker lets go before the files go, the row stays listed
    // and starts again from an empty file, which it completes.
    void deletingTheCourseFilesDuringADownload()
    {
        Win win;
        const QString file = ChooseDuringDownload(win, "Delete Files", "Delete Files");
        if (QTest::currentTestFailed())
            return;
        SDownloads *list = win.Downloads();
        QVERIFY(!QFile::exists(file));
        QCOMPARE(list->Rows().size(), 1);
        QCOMPARE(TableRows(), 1);

        m_bed.SetFaults(R"({"faults": []})");
        QTRY_VERIFY_WITH_TIMEOUT(list->Rows().isEmpty(), 30000);
        QCOMPARE(TableRows(), 0);
        QVERIFY(Read(file) == m_video);
    }

    // "Change Storage Location" while the worker writes a file of the
    // course: the worker lets go, and the file is fetched into the new
    // folder; the part already fetched stays where it was.
    void movingTheCourseDuringADownload()
    {
        QTemporaryDir moved;
        RecordingPlatform chooser;
        chooser.chosenFolder = moved.path();
        Platform::Install(&chooser);
        struct Uninstall
        {
            ~Uninstall() { Platform::Install(nullptr); }
        } uninstall;
        Win win;
        const QString file = ChooseDuringDownload(win, "Change Storage Location", QString());
        if (QTest::currentTestFailed())
            return;
        SDownloads *list = win.Downloads();
        const qint64 left = SizeOf(file);
        QVERIFY(left > 0 && left < m_video.size());

        m_bed.SetFaults(R"({"faults": []})");
        QTRY_VERIFY_WITH_TIMEOUT(list->Rows().isEmpty(), 30000);
        QCOMPARE(TableRows(), 0);
        QVERIFY(Read(moved.filePath(QStringLiteral("%1.quill").arg(CourseFixture::kVideo))) == m_video);
        QCOMPARE(SizeOf(file), left);
    }

    // "Delete Course" while the worker writes a file of the course: the
    // worker lets go; the row stays listed, marked as having no course.
    void deletingTheCourseDuringADownload()
    {
        Win win;
        const QString file = ChooseDuringDownload(win, "Delete Course", "Delete Course");
        if (QTest::currentTestFailed())
            return;
        SDownloads *list = win.Downloads();
        const qint64 left = SizeOf(file);
        QTRY_VERIFY_WITH_TIMEOUT(!list->Rows().isEmpty() && list->Rows().at(0)->Error() == downloads::kCourseMissing,
                                 30000);
        QVERIFY(!list->Worker()->Busy());
        QCOMPARE(TableRows(), 1);
        QCOMPARE(SizeOf(file), left);
    }

    // The screen as the user sees it: a row that failed, one downloading,
    // one waiting; then night downloading switched off. With
    // QL_SCREENSHOTS=<folder> the pictures of the docs are saved there.
    void downloadsScreen()
    {
        Win win;
        ReachContentServers();
        win.Sidebar()->Courses()->DownloadsButton()->click();
        SDownloads *list = win.Downloads();
        QVERIFY(list->isVisible());
        QVERIFY(list->EmptyNotice()->isVisible());
        m_bed.SetFaults(R"({"faults": [{"host": "dl*", "rate": 20000}]})");
        list->Worker()->SetRetryWait(150, 4);
        list->SetWindow(0, 24);
        const QByteArray lid = ServiceTestbed::FixtureLid(), cid = ServiceTestbed::FixtureCid();
        list->AddDownload(lid, cid, QByteArray::fromHex("5f00000000000000000000ff"), false, 1000,
                          QStringLiteral("Withdrawn lesson"));
        list->AddDownload(lid, cid, VideoId(), false, m_video.size() - kHeader,
                          QStringLiteral("Lesson 1: Welcome, and how this course is organised week by week"));
        list->AddDownload(lid, cid, AudioId(), false, m_audio.size() - kHeader, QStringLiteral("Lesson 2: Listening"));
        QVERIFY(!list->EmptyNotice()->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(list->Rows().at(0)->Error(), 404, 20000);
        QVERIFY(list->ResetButton()->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(SizeOf(LocalFile(CourseFixture::kVideo)) > m_video.size() / 10, 30000);
        QCOMPARE(list->CurrentRow(), list->Rows().at(1));
        SaveScreenshot(win, "downloads-list");

        list->SetWindow(-1, 0);
        QVERIFY(list->OffNotice()->isVisible());
        QVERIFY(!list->PauseButton()->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!list->Worker()->Busy(), 20000);
        SaveScreenshot(win, "downloads-off");
    }

private:
    static void SaveScreenshot(Win &win, const QString &name)
    {
        const QString folder = qEnvironmentVariable("QL_SCREENSHOTS");
        QCoreApplication::sendPostedEvents();
        if (!folder.isEmpty())
            QVERIFY(win.grab().save(QDir(folder).filePath(name + QStringLiteral(".png"))));
    }
};

QTEST_MAIN(TestWinDownloads)
#include "tst_windownloads.moc"
