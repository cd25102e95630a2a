// Course pictures against the real devserver: missing ones fetched once into
// "data", present ones never requested, failed downloads and failed writes
// leave nothing behind, unsafe names are never requested.

#include "PictureFetcher.h"
#include "ServiceNetwork.h"
#include "ServiceTestbed.h"

#include <QDir>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QSet>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#endif

namespace {

// Far below the 10000 ms stall used below, so the time-out ends that download and not the server.
constexpr int kShortTimeoutMs = 500;
// 204800 bytes, more than both the 70000 after which the faults strike and the 65536 of the write
// limit, so each failure comes in the middle of the picture.
constexpr int kBigPictureBytes = 200 * 1024;
constexpr int kWriteLimitBytes = 64 * 1024;
// Just past what the program stores of one picture.
constexpr qint64 kOversizedPictureBytes = 16 * 1024 * 1024 + 1;

// The pattern repeats every 253 bytes, which does not line up with usual block sizes: the block at
// 4096 starts with 48, not 0. A lost, repeated or swapped block therefore shows up in a
// comparison.
QByteArray BigPicture()
{
    QByteArray bytes(kBigPictureBytes, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i % 253);
    return bytes;
}

// Text that does not parse gives an empty array, not an error.
QJsonArray Array(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).array();
}

// The marker keeps a file that can't be opened apart from one that exists but is empty.
QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

class TestPictures : public QObject
{
    Q_OBJECT

private:
    QString Folder() const { return m_bed.CourseFolder() + QStringLiteral("/data"); }
    // Hidden files are listed too, so a leftover temporary file whose name starts with a dot is
    // also found.
    QStringList Files() const { return QDir(Folder()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot); }
    // A set drops order and repeats, so a test that cares about double requests must also compare
    // the number of requests.
    QSet<QString> PicturePaths()
    {
        QSet<QString> paths;
        for (const QJsonValue &r : m_bed.Requests("GET", "/img/"))
            paths.insert(r.toObject().value("path").toString());
        return paths;
    }
    // Fetches one picture and waits until its done callback ran.
    void FetchAndWait(PictureFetcher &fetcher, const QString &name)
    {
        bool done = false;
        fetcher.Fetch(Folder(), name, [&done] { done = true; });
        // The macro runs the event loop while it waits, which the network replies need in order to
        // arrive.
        QTRY_VERIFY_WITH_TIMEOUT(done, 15000);
        QCOMPARE(fetcher.Pending(), 0);
    }

    // One server serves all the tests. The pictures are written once, while init resets the bed
    // before each test and each data row.
    ServiceTestbed m_bed;

private slots:
    void initTestCase()
    {
        QVERIFY2(m_bed.Start(), qPrintable(m_bed.Error()));
        // Each picture holds its own name, so one stored under another's name is noticed.
        for (const char *name : {"a.png", "b.png", "q.png", "present.png", "a b#1.png"})
            m_bed.fixture->Write(QStringLiteral("img/") + name, QByteArray("picture ") + name);
        m_bed.fixture->Write(QStringLiteral("img/big.png"), BigPicture());
    }
    void init()
    {
        m_bed.Reset();
        QVERIFY(QDir().mkpath(Folder()));
    }

    void missingPicturesAreFetchedOnce()
    {
        // The content differs from the server's "picture present.png", so overwriting the file
        // would show.
        QFile present(Folder() + "/present.png");
        QVERIFY(present.open(QIODevice::WriteOnly));
        present.write("kept as it is");
        present.close();
        // Pictures are named in three places: "img" and "imgs" of an entry, and "img" of its
        // items. Entries and items without any are mixed in and must be passed over.
        QJsonArray data = Array(R"([
            {"type": "seg", "name": "no pictures"},
            {"type": "vid", "img": "a.png", "items": [{"name": "chapter", "time": 0}]},
            {"type": "exm", "items": [{"img": "q.png", "opts": []}, {"desc": "no picture"}]}
        ])");
        // A name that needs escaping in an address.
        data.insert(2, QJsonObject{{"type", "txt"}, {"imgs", QJsonArray{"b.png", "present.png", "a b#1.png"}}});
        QNetworkAccessManager network;
        ConfigureServiceNetwork(network);
        PictureFetcher fetcher(network);
        bool courseShown = false;
        // The callback looks for the file instead of just noting the call: the picture must
        // already be in place under its final name when the caller is told.
        fetcher.Fetch(Folder(), QStringLiteral("course.png"), [&] { courseShown = QFile::exists(Folder() + "/course.png"); });
        fetcher.FetchAll(Folder(), data);
        QVERIFY(fetcher.Pending() > 0);
        QTRY_COMPARE_WITH_TIMEOUT(fetcher.Pending(), 0, 15000);
        QVERIFY(courseShown);

        QCOMPARE(PicturePaths(), (QSet<QString>{"/img/course.png", "/img/a.png", "/img/b.png", "/img/a b#1.png",
                                               "/img/q.png"}));
        // The set above can't show a picture requested twice; five requests for five paths can.
        QCOMPARE(m_bed.Requests("GET", "/img/").size(), 5);
        for (const char *name : {"a.png", "b.png", "q.png", "a b#1.png"})
            QCOMPARE(ReadFile(Folder() + "/" + name), QByteArray("picture ") + name);
        QCOMPARE(ReadFile(Folder() + "/course.png"), QByteArray("picture bytes"));
        QCOMPARE(ReadFile(Folder() + "/present.png"), QByteArray("kept as it is"));
        // Five fetched pictures and present.png.
        QCOMPARE(Files().size(), 6); // no temporary files left

        // Next opening: everything is present, nothing is requested.
        bool doneAtOnce = false;
        // For a picture already there the callback runs inside Fetch, so no event loop turn is
        // needed before the check.
        fetcher.Fetch(Folder(), QStringLiteral("course.png"), [&] { doneAtOnce = true; });
        QVERIFY(doneAtOnce);
        fetcher.FetchAll(Folder(), data);
        QCOMPARE(fetcher.Pending(), 0);
        QCOMPARE(m_bed.Requests("GET", "/img/").size(), 5);
    }

    void failedFetchLeavesNoFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("faults");
        // Empty faults mean a healthy server that simply lacks the picture; such a row ends before
        // the second fetch.
        QTest::newRow("not on the server") << "nowhere.png" << QByteArray();
        QTest::newRow("server error") << "a.png" << QByteArray(R"({"faults":[{"file":"a.png","status":503}]})");
        QTest::newRow("body cut short") << "big.png" << QByteArray(R"({"faults":[{"file":"big.png","close_after":70000}]})");
        QTest::newRow("connection dropped") << "a.png" << QByteArray(R"({"faults":[{"file":"a.png","drop":true}]})");
        // 70000 of the 204800 bytes arrive, then nothing for 10000 ms, twenty times the client's
        // limit of 500 ms.
        QTest::newRow("stalled past the time-out")
            << "big.png" << QByteArray(R"({"faults":[{"file":"big.png","stall_after":70000,"stall_ms":10000}]})");
        // The padding is 16777217 bytes, one more than 16 MiB.
        QTest::newRow("oversized body")
            << "a.png" << QStringLiteral(R"({"faults":[{"file":"a.png","pad":%1}]})").arg(kOversizedPictureBytes).toUtf8();
    }
    void failedFetchLeavesNoFile()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, faults);
        if (!faults.isEmpty())
            m_bed.SetFaults(faults);
        QNetworkAccessManager network;
        ConfigureServiceNetwork(network, kShortTimeoutMs);
        PictureFetcher fetcher(network);
        // The done callback has to run after a failure as well, or this would wait in vain.
        FetchAndWait(fetcher, name);
        QCOMPARE(Files(), QStringList());
        // The server logs a request once it is done with it, which for a body
        // the client gave up on can be after the client has moved on.
        QTRY_VERIFY_WITH_TIMEOUT(!m_bed.Requests("GET", "/img/" + name).isEmpty(), 20000);

        // The next opening asks again and, with the server well, gets it whole.
        if (faults.isEmpty())
            return;
        m_bed.SetFaults(R"({"faults":[]})");
        // The same fetcher is used again, so a name that failed must not be remembered as settled
        // or still pending.
        FetchAndWait(fetcher, name);
        QCOMPARE(ReadFile(Folder() + "/" + name), m_bed.fixture->Read("img/" + name));
        QCOMPARE(Files(), QStringList{name});
    }

    void oversizedFileOnDiskIsFetchedAgain()
    {
        QVERIFY(QDir().mkpath(Folder()));
        QFile file(Folder() + "/a.png");
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Resizing gives the file its length without writing 16 MiB of content.
        QVERIFY(file.resize(kOversizedPictureBytes));
        file.close();
        QNetworkAccessManager network;
        ConfigureServiceNetwork(network);
        PictureFetcher fetcher(network);
        FetchAndWait(fetcher, "a.png");
        // One request shows that the file was not accepted merely because it exists, unlike
        // present.png above.
        QCOMPARE(m_bed.Requests("GET", "/img/a.png").size(), 1);
        QCOMPARE(ReadFile(Folder() + "/a.png"), m_bed.fixture->Read("img/a.png"));
    }

    void unsafeNamesAreNeverRequested()
    {
        // Covers the parent folder, subfolders with either separator, an absolute path, the two
        // dot names and the empty name.
        const QStringList names{"../escape.png", "sub/inner.png", "sub\\inner.png", "/tmp/abs.png", "..", ".", ""};
        QNetworkAccessManager network;
        ConfigureServiceNetwork(network);
        PictureFetcher fetcher(network);
        int done = 0;
        for (const QString &name : names)
            fetcher.Fetch(Folder(), name, [&done] { ++done; });
        QCOMPARE(done, names.size()); // at once, nothing to wait for
        QJsonArray data;
        // The same kinds of names again, now through the course data, with one in each of the
        // three places FetchAll reads.
        data.append(QJsonObject{{"img", "../escape.png"}, {"imgs", QJsonArray{"..", "sub/inner.png"}},
                                {"items", QJsonArray{QJsonObject{{"img", "/etc/passwd"}}}}});
        fetcher.FetchAll(Folder(), data);
        // A folder that is not absolute would put the picture under the working folder.
        fetcher.Fetch(QStringLiteral("relative/data"), QStringLiteral("a.png"), [&done] { ++done; });
        // Seven refused names and the relative folder make eight callbacks; FetchAll takes none.
        QCOMPARE(done, names.size() + 1);
        QCOMPARE(fetcher.Pending(), 0);
        // Gives a request sent by mistake the time to reach the server's log before the log is
        // checked.
        QTest::qWait(200);
        QVERIFY(m_bed.Requests("GET", "/img").isEmpty());
        QCOMPARE(Files(), QStringList());
        // "../escape.png" would have landed here, beside "data".
        QCOMPARE(QDir(m_bed.CourseFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"data"});
        QVERIFY(!QFile::exists(QStringLiteral("relative")));
    }

    void failedWriteLeavesNoFile()
    {
#ifdef Q_OS_UNIX
        // A file size limit makes writes fail part-way, as a full disk does.
        std::signal(SIGXFSZ, SIG_IGN);
        // The limit holds for the whole process, so the old one is kept and put back as soon as
        // the fetch is over. Ignoring the signal matters because its default action ends the
        // process; ignored, the write just returns an error.
        rlimit saved{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        rlimit limited = saved;
        // Only the soft limit is lowered. The hard one stays, so raising it again needs no
        // privileges.
        limited.rlim_cur = kWriteLimitBytes;
        QNetworkAccessManager network;
        ConfigureServiceNetwork(network);
        PictureFetcher fetcher(network);
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
        bool done = false;
        fetcher.Fetch(Folder(), QStringLiteral("big.png"), [&done] { done = true; });
        // The result is kept and checked after the limit is restored. A QTRY_VERIFY failing here
        // would return at once and leave the limit on for the tests that follow.
        const bool finished = WaitFor([&done] { return done; });
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &saved), 0);
        QVERIFY(finished);
        QCOMPARE(Files(), QStringList());

        FetchAndWait(fetcher, QStringLiteral("big.png"));
        QCOMPARE(ReadFile(Folder() + "/big.png"), BigPicture());
        // The failed attempt and the repeated one: the first download was not kept for reuse.
        QCOMPARE(m_bed.Requests("GET", "/img/big.png").size(), 2);
#else
        QSKIP("needs a file size limit");
#endif
    }
};

// Creates an application without a GUI, which is enough for the event loop that the network access
// needs.
QTEST_GUILESS_MAIN(TestPictures)
#include "tst_pictures.moc"
