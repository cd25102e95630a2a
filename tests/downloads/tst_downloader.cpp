// The offline download worker against the real devserver on loopback: the
// content hosts are reached through the devserver as HTTP proxy, and over
// TLS inside its tunnels for the secure retries. What the worker asked for
// is read back from the devserver's request log.
#include "CourseFixture.h"
#include "DevServerProcess.h"
#include "DownloadCodes.h"
#include "DownloadRequest.h"
#include "HttpClient.h"
#include "LinuxPlatform.h"
#include "SDownloader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QMutex>
#include <QNetworkProxy>
#include <QProcess>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <csignal>
#include <functional>
#include <memory>

#include <sys/resource.h>

namespace {

// Held by servers 0 and 1 in version 1, so that a file's own version byte
// differs from the one an empty file asks for.
const char *const kShared = "5f00000000000000000000d1";
// Held by server 1 alone: server 0 names host 2.
const char *const kSecond = "5f00000000000000000000d2";
constexpr int kFileSize = 300000;
constexpr int kVersion = 1;
// The size handed to the worker is 184 bytes below the file's length, 299816 against 300000.
// Progress and free space are nevertheless expected to be reckoned on the full 300000.
constexpr qint64 kMediaSize = kFileSize - 184;
// The worker's retry wait: 150 steps of 100 ms.
constexpr qint64 kRetryWaitMs = 15000;
constexpr int kEventually = 30000;
constexpr qint64 kRowId = 17;

// One emission of the worker's Report signal, stored in the order it arrived. Final() also uses
// the type for a made-up value with progress -1 and code -100 that no expected result matches.
struct Seen
{
    qint64 rowId;
    double progress;
    int code;
    int value;
    bool busy; // the worker's flag when the report was emitted
};

// The same bytes lie on the server under both ids, so this is the expected content of a finished
// file, and left(n) of it is a valid partial file.
QByteArray Served()
{
    return CourseFixture::MediaBytes(kVersion, kFileSize);
}

QByteArray Rules(const QByteArray &list)
{
    return "{\"faults\": " + list + "}";
}

// Builds a line in the form ContentGets() returns, so the two compare directly. Get("http", 0, 0,
// 1, 1000) gives "http dl0 r=0&f=1&v=32&bytes=1000", where bytes is the length of the local file
// when the worker asks.
QString Get(const QString &scheme, int host, int retry, int version, qint64 bytes)
{
    return QStringLiteral("%1 dl%2 r=%3&f=%4&v=32&bytes=%5").arg(scheme).arg(host).arg(retry).arg(version).arg(bytes);
}

// A volume with a given number of free bytes; the worker thread asks.
class FixedVolume : public LinuxPlatform
{
public:
    explicit FixedVolume(qint64 free) : m_free(free) {}
    qint64 FreeSpace(const QString &) const override { return m_free; }
    void SetFree(qint64 free) { m_free = free; }

private:
    // Atomic because the worker thread reads the value, while SetFree() may change it in the
    // middle of a job.
    std::atomic<qint64> m_free;
};

} // namespace

// The server, certificate and proxy are set up once in initTestCase(); init() gives each test row
// a fresh worker, local directory and empty log. A test sets faults, calls Start(), waits in
// Final(), then compares reports, file and requests.
class TestDownloader : public QObject
{
    Q_OBJECT

private:
    // Declared ahead of the fixture and the server, so it is destroyed after them and the
    // directory outlives both.
    QTemporaryDir m_serverRoot;
    std::unique_ptr<CourseFixture> m_fixture;
    DevServerProcess m_server;
    HttpClient m_client;
    std::unique_ptr<QTemporaryDir> m_local;
    std::unique_ptr<SDownloader> m_worker;
    // Owned here while Platform::Install() gets only the raw pointer, so cleanup() has to replace
    // the installed platform before this is reset.
    std::unique_ptr<FixedVolume> m_volume;
    QMutex m_lock;
    QList<Seen> m_reports; // guarded by m_lock
    // The retry waits pass no time: the worker's steps are added up here,
    // and each step runs m_onSleep (set before the job starts).
    std::atomic<qint64> m_sleptMs{0};
    std::function<void()> m_onSleep;

    // The name stays the same even when a test asks the server for kSecond; only the template's id
    // changes then.
    QString LocalPath() const { return m_local->filePath(QLatin1String(kShared) + ".quill"); }

    // %1 and %2 stay open for the worker: an "s" or nothing for the scheme, and the host number.
    // The tests see the outcome as "http dl0", "https dl0" or "http dl2".
    static QString Template(const char *id)
    {
        return QStringLiteral("http%1://dl%2.") + CourseFixture::kDomain + "/" + CourseFixture::kLid + "/"
               + CourseFixture::kSegment + "/" + CourseFixture::kCid + "/" + id + ".quill";
    }

    // Empty bytes still create a file, which is a different start from no file at all. A failing
    // check here returns only from this helper; the test is marked as failed but runs on.
    void WriteLocal(const QByteArray &bytes)
    {
        QFile file(LocalPath());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(bytes), qint64(bytes.size()));
    }

    // The marker keeps an absent file apart from an empty one, which reads as no bytes.
    QByteArray ReadLocal() const
    {
        QFile file(LocalPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // The tests count on the new list replacing the old one: SetFaults("[]") lifts a fault set
    // earlier in the same test.
    void SetFaults(const QByteArray &list)
    {
        const HttpResult result = m_client.Put(m_server.Plain("/_dev/faults"), Rules(list));
        QVERIFY2(result.status == 200, result.body.constData());
    }

    // "scheme host query" of every content GET, oldest first.
    QStringList ContentGets()
    {
        QStringList gets;
        const QJsonArray all = m_client.Get(m_server.Plain("/_dev/requests")).Json().value("requests").toArray();
        for (const QJsonValue &value : all) {
            const QJsonObject entry = value.toObject();
            // Only the first label is kept, so a host of the form dl0.domain becomes "dl0". The
            // method test below drops entries that are not GETs, such as the CONNECT that opens a
            // TLS tunnel.
            const QString host = entry.value("host").toString().section('.', 0, 0);
            if (entry.value("method").toString() == "GET" && host.startsWith("dl"))
                gets << entry.value("scheme").toString() + " " + host + " " + entry.value("query").toString();
        }
        return gets;
    }

    void Start(const char *id = kShared, qint64 mediaSize = kMediaSize)
    {
        m_worker->StartJob(kRowId, Template(id), LocalPath(), mediaSize);
    }

    // Returns a copy made under the lock, so callers can walk the list while the worker thread
    // still appends to the original.
    QList<Seen> Reports()
    {
        QMutexLocker locker(&m_lock);
        return m_reports;
    }

    // Progress reports carry code 0 and a share below 1; anything else ends the job.
    bool Ended()
    {
        const QList<Seen> seen = Reports();
        return !seen.isEmpty() && (seen.last().code != 0 || seen.last().progress >= 1.0);
    }

    Seen Final()
    {
        // On a timeout QTRY_VERIFY_WITH_TIMEOUT does a bare return, which would not compile in a
        // function returning Seen. The lambda absorbs it, so after a timeout the code below still
        // runs and returns the last report or the made-up value.
        [this] { QTRY_VERIFY_WITH_TIMEOUT(Ended(), kEventually); }();
        const QList<Seen> seen = Reports();
        // One report with a foreign row id spoils the whole result: code -100 and busy true make
        // the caller's comparisons fail.
        for (const Seen &report : seen)
            if (report.rowId != kRowId)
                return Seen{report.rowId, -1, -100, 0, true};
        return seen.isEmpty() ? Seen{kRowId, -1, -100, 0, true} : seen.last();
    }

private slots:
    void initTestCase()
    {
        // A skip in initTestCase() skips every test of the class, including those that use plain
        // HTTP only, since the retries switch to https.
        if (!QSslSocket::supportsSsl())
            QSKIP("Qt has no TLS backend");
        QVERIFY(m_serverRoot.isValid());
        m_fixture = std::make_unique<CourseFixture>(m_serverRoot.path());
        QJsonArray data = QJsonDocument::fromJson(m_fixture->Read(m_fixture->CourseDir() + "/data.json")).array();
        // Bit n of the mask stands for server n: 0x3 puts the first file on servers 0 and 1, 0x2
        // puts the second on server 1 alone.
        for (const auto &[id, mask] : {std::pair{kShared, 0x3}, std::pair{kSecond, 0x2}}) {
            data.append(QJsonObject{{"type", "vid"}, {"_id", id}, {"name", id},
                                    {"size", QJsonArray{kMediaSize, 0}}, {"cdn", QJsonArray{mask, 0}}});
            m_fixture->Write(m_fixture->CourseDir() + "/media/" + id + ".quill", Served());
        }
        m_fixture->Write(m_fixture->CourseDir() + "/data.json", QJsonDocument(data).toJson());

        const QString cert = m_serverRoot.filePath("cert.pem");
        const QString key = m_serverRoot.filePath("key.pem");
        QProcess openssl;
        // The certificate is made anew for each run and lasts one day. Its names cover the
        // loopback address and, by the wildcard, hosts such as dl0 and dl2 under the fixture's
        // domain, which the client checks inside the tunnel.
        openssl.start("openssl", {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                                  "-nodes", "-keyout", key, "-out", cert, "-days", "1", "-subj", "/CN=devserver.test",
                                  "-addext",
                                  QStringLiteral("subjectAltName=IP:127.0.0.1,DNS:*.%1").arg(CourseFixture::kDomain)});
        QVERIFY2(openssl.waitForFinished(kEventually) && openssl.exitCode() == 0,
                 qPrintable(openssl.errorString() + openssl.readAllStandardError()));
        QVERIFY2(m_server.Start(m_serverRoot.path(), {"--cert", cert, "--key", key}), qPrintable(m_server.Error()));

        // The default configuration belongs to the whole process, so TLS connections made with it
        // later, the worker's among them, accept the self-signed certificate without being told
        // about it.
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.addCaCertificates(QSslCertificate::fromPath(cert));
        QSslConfiguration::setDefaultConfiguration(tls);
        m_client.Trust(QSslCertificate::fromPath(cert));
        // This has to follow the server's start, as the port is known only then. The content
        // hosts' names go to the proxy and need no lookup on this machine.
        QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, "127.0.0.1", m_server.Port()));
    }

    void init()
    {
        // Faults and log live in the server, which runs on between tests, so leftovers of the row
        // before would change this row's answers and its list of requests.
        QCOMPARE(m_client.Delete(m_server.Plain("/_dev/faults")).status, 200);
        QCOMPARE(m_client.Delete(m_server.Plain("/_dev/requests")).status, 200);
        m_local = std::make_unique<QTemporaryDir>();
        {
            QMutexLocker locker(&m_lock);
            m_reports.clear();
        }
        m_sleptMs = 0;
        m_onSleep = nullptr;
        m_worker = std::make_unique<SDownloader>();
        // Replaces the worker's real wait and returns at once. The step is added before the hook
        // runs, so a stop made in the first step still leaves 100 ms on the count.
        m_worker->SetSleep([this](int ms) {
            m_sleptMs += ms;
            if (m_onSleep)
                m_onSleep();
        });
        // Direct: the busy flag is read in the worker thread as the report leaves.
        SDownloader *worker = m_worker.get();
        connect(worker, &SDownloader::Report, worker,
                [this, worker](qint64 rowId, double progress, int code, int value) {
                    QMutexLocker locker(&m_lock);
                    m_reports.append({rowId, progress, code, value, worker->Busy()});
                },
                Qt::DirectConnection);
    }

    void cleanup()
    {
        // The order matters: the worker goes first because it asks the installed platform for free
        // space, then the raw pointer is dropped, and only then is the volume it pointed to
        // destroyed.
        m_worker.reset();
        Platform::Install(nullptr);
        m_volume.reset();
    }

    // --- jobs that end with the server's file on disk ---

    void completes_data()
    {
        QTest::addColumn<QByteArray>("id");
        QTest::addColumn<QByteArray>("local");
        QTest::addColumn<QByteArray>("faults");
        QTest::addColumn<QStringList>("gets");
        const QByteArray shared = kShared;
        QTest::newRow("missing file") << shared << QByteArray() << QByteArray("[]")
                                    << QStringList{Get("http", 0, 0, 3, 0)};
        // A partial file is continued: the request names the file's own version, 1, and its 1000
        // bytes, where a missing file asks for version 3 from byte 0.
        QTest::newRow("partial file") << shared << Served().left(1000) << QByteArray("[]")
                                      << QStringList{Get("http", 0, 0, kVersion, 1000)};
        // The partial file is thrown away and asked for again at once as an empty one; r stays 0,
        // so this does not count as a retry.
        QTest::newRow("400 starts over") << shared << Served().left(1000)
                                         << QByteArray(R"([{"host": "dl0", "status": 400, "times": 1}])")
                                         << QStringList{Get("http", 0, 0, kVersion, 1000), Get("http", 0, 0, 3, 0)};
        // A first byte of 7 is no version the worker knows, so the 999 bytes are dropped before
        // the first request, which asks for bytes=0.
        QTest::newRow("unknown first byte") << shared << QByteArray(999, '\x07') << QByteArray("[]")
                                            << QStringList{Get("http", 0, 0, 3, 0)};
        // The host is the status less 300: 302 sends the worker to dl2. The hop keeps r=0 and the
        // http scheme.
        QTest::newRow("302 names host 2") << shared << QByteArray()
                                          << QByteArray(R"([{"host": "dl0", "status": 302, "times": 1}])")
                                          << QStringList{Get("http", 0, 0, 3, 0), Get("http", 2, 0, 3, 0)};
        QTest::newRow("3xx of the server") << QByteArray(kSecond) << QByteArray() << QByteArray("[]")
                                           << QStringList{Get("http", 0, 0, 3, 0), Get("http", 2, 0, 3, 0)};
    }

    void completes()
    {
        QFETCH(QByteArray, id);
        QFETCH(QByteArray, local);
        QFETCH(QByteArray, faults);
        QFETCH(QStringList, gets);
        // An empty value means no file here, so WriteLocal(), which would create one, is left out.
        if (!local.isEmpty())
            WriteLocal(local);
        SetFaults(faults);
        m_worker->StartJob(kRowId, Template(id.constData()), LocalPath(), kMediaSize);

        const Seen last = Final();
        QCOMPARE(last.code, 0);
        QCOMPARE(last.progress, 1.0);
        QVERIFY(!last.busy);
        QVERIFY(ReadLocal() == Served());
        QCOMPARE(ContentGets(), gets);
        // Progress on the way: code 0, growing, below 1.
        const QList<Seen> seen = Reports();
        // The loop stops one short of the end, since the last report is the final one with
        // progress 1.0. With a single report it checks nothing.
        for (int i = 0; i + 1 < seen.size(); ++i) {
            QCOMPARE(seen[i].code, 0);
            QVERIFY(seen[i].progress < 1.0);
            QVERIFY(seen[i].busy);
            if (i > 0)
                QVERIFY(seen[i].progress > seen[i - 1].progress);
        }
    }

    void connectionFailureRetriesOnTheSameHost()
    {
        SetFaults(R"([{"host": "dl0", "drop": true}])");
        Start();
        // The fault is lifted only once the third attempt is in the log, so attempts 0 to 2 have
        // all met it and the list below is certain. How many more fail before the fault is gone
        // depends on timing.
        QTRY_VERIFY_WITH_TIMEOUT(ContentGets().contains(Get("http", 0, 2, 3, 0)), kEventually);
        SetFaults("[]");

        const Seen last = Final();
        QCOMPARE(last.code, 0);
        QVERIFY(ReadLocal() == Served());
        // Qt sends a request again on its own when a connection closes
        // unanswered: count each attempt once.
        QStringList attempts = ContentGets();
        // std::unique removes equal neighbours only. That is enough, because r grows with each
        // attempt, so only Qt's own repeats are alike.
        attempts.erase(std::unique(attempts.begin(), attempts.end()), attempts.end());
        QVERIFY2(attempts.size() >= 4, qPrintable(attempts.join('\n')));
        QCOMPARE(attempts.mid(0, 3),
                 (QStringList{Get("http", 0, 0, 3, 0), Get("https", 0, 1, 3, 0), Get("http", 0, 2, 3, 0)}));
    }

    // --- jobs that end short ---

    void answersWithoutDataEndTheJob_data()
    {
        QTest::addColumn<QByteArray>("faults");
        QTest::addColumn<QStringList>("gets");
        QStringList hops;
        // The hosts alternate dl0, dl2, dl0 and so on, as 302 names host 2 and 300 names host 0. r
        // stays 0 throughout, so the limit on answers is what ends the job.
        for (int i = 0; i < downloads::kMaxFruitlessAnswers; ++i)
            hops << Get("http", i % 2 ? 2 : 0, 0, 3, 0);
        QTest::newRow("hosts naming each other")
            << QByteArray(R"([{"host": "dl0", "status": 302}, {"host": "dl2", "status": 300}])") << hops;
        QStringList empty;
        // Unlike a hop, an empty answer counts as a retry: r rises by one each time and the scheme
        // switches, http for even r and https for odd.
        for (int i = 0; i < downloads::kMaxEmptyAnswers; ++i)
            empty << Get(i % 2 ? "https" : "http", 0, i, 3, 0);
        QTest::newRow("empty answers") << QByteArray(R"([{"host": "dl0", "status": 200}])") << empty;
    }

    void answersWithoutDataEndTheJob()
    {
        QFETCH(QByteArray, faults);
        QFETCH(QStringList, gets);
        SetFaults(faults);
        Start();
        const Seen last = Final();
        QCOMPARE(last.code, downloads::kNoData);
        QCOMPARE(last.progress, 0.0);
        QVERIFY(!last.busy);
        QCOMPARE(ContentGets(), gets);
        // Nothing arrived, yet the file exists and is empty; a missing one would read as
        // "<missing>".
        QCOMPARE(ReadLocal(), QByteArray());
    }

    // A status of 400 or more ends the job with that code, but for a 400:
    // a partial file starts over, and an empty file has nothing to start
    // over, so its 400 is asked again after the retry wait, as an empty
    // answer is, until the bound.
    void statusAnswers_data()
    {
        QTest::addColumn<QByteArray>("local");
        QTest::addColumn<QByteArray>("faults");
        QTest::addColumn<int>("code");
        QTest::addColumn<QStringList>("gets");
        // Counts whole retry waits of 15000 ms, not the 100 ms steps.
        QTest::addColumn<int>("waits");
        QTest::addColumn<QByteArray>("left");
        const QByteArray partial = Served().left(1000);
        QTest::newRow("404") << partial << QByteArray(R"([{"host": "dl0", "status": 404}])") << 404
                             << QStringList{Get("http", 0, 0, kVersion, 1000)} << 0 << partial;
        // The server holds version 1 only.
        const QByteArray other = CourseFixture::MediaBytes(3, 1000);
        // The local file starts with version 3 and so asks for f=3 with bytes=1000. The 500 comes
        // from the server itself without a fault, and the file is left as it was.
        QTest::newRow("500 for another version") << other << QByteArray("[]") << 500
                                                 << QStringList{Get("http", 0, 0, 3, 1000)} << 0 << other;
        const QByteArray always = R"([{"host": "dl0", "status": 400}])";
        QStringList empty;
        for (int i = 0; i < downloads::kMaxEmptyAnswers; ++i)
            empty << Get(i % 2 ? "https" : "http", 0, i, 3, 0);
        QTest::newRow("400 once on an empty file")
            << QByteArray() << QByteArray(R"([{"host": "dl0", "status": 400, "times": 1}])") << 0
            << QStringList{Get("http", 0, 0, 3, 0), Get("https", 0, 1, 3, 0)} << 1 << Served();
        // The waits lie between the attempts, so there is one fewer than there are requests. The
        // job ends with 400, not with kNoData as it does for empty answers.
        QTest::newRow("400 every time on an empty file")
            << QByteArray() << always << 400 << empty << downloads::kMaxEmptyAnswers - 1 << QByteArray();
        // The first request, with 1000 bytes, causes no wait and does not count towards the bound;
        // the full run for an empty file follows it. The partial content is lost and an empty file
        // remains.
        QTest::newRow("400 every time, after starting over")
            << partial << always << 400 << QStringList{Get("http", 0, 0, kVersion, 1000)} + empty
            << downloads::kMaxEmptyAnswers - 1 << QByteArray();
    }

    void statusAnswers()
    {
        QFETCH(QByteArray, local);
        QFETCH(QByteArray, faults);
        QFETCH(int, code);
        QFETCH(QStringList, gets);
        QFETCH(int, waits);
        QFETCH(QByteArray, left);
        WriteLocal(local);
        SetFaults(faults);
        Start();
        const Seen last = Final();
        QCOMPARE(last.code, code);
        QVERIFY(!last.busy);
        QCOMPARE(ContentGets(), gets);
        QCOMPARE(m_sleptMs.load(), waits * kRetryWaitMs);
        QVERIFY(ReadLocal() == left);
    }

    void endsWithoutRequest_data()
    {
        QTest::addColumn<QByteArray>("local");
        QTest::addColumn<qint64>("mediaSize");
        QTest::addColumn<qint64>("freeBytes"); // -1: the real volume
        QTest::addColumn<double>("progress");
        QTest::addColumn<int>("code");
        const double partial = 1000.0 / kFileSize;
        QTest::newRow("complete") << Served() << kMediaSize << qint64(-1) << 1.0 << 0;
        // Four bytes too many still count as complete: progress is held at 1.0 and the file is not
        // cut.
        QTest::newRow("longer than listed") << Served() + "more" << kMediaSize << qint64(-1) << 1.0 << 0;
        QTest::newRow("negative size") << QByteArray() << qint64(-1) << qint64(-1) << 0.0 << downloads::kSizeInvalid;
        // 2 to the power of 31 is 2147483648, the first value past the range of a signed 32-bit
        // integer.
        QTest::newRow("2 GiB") << QByteArray() << (qint64(1) << 31) << qint64(-1) << 0.0 << downloads::kSizeInvalid;
        // The file still lacks 300000 - 1000 = 299000 bytes and 298999 are free. The space is
        // measured against what is missing, not against the whole file.
        QTest::newRow("one byte short of space") << Served().left(1000) << kMediaSize << qint64(kFileSize - 1001)
                                                 << partial << downloads::kNoSpace;
    }

    void endsWithoutRequest()
    {
        QFETCH(QByteArray, local);
        QFETCH(qint64, mediaSize);
        QFETCH(qint64, freeBytes);
        QFETCH(double, progress);
        QFETCH(int, code);
        WriteLocal(local);
        if (freeBytes >= 0) {
            m_volume = std::make_unique<FixedVolume>(freeBytes);
            Platform::Install(m_volume.get());
        }
        Start(kShared, mediaSize);
        const Seen last = Final();
        // The final report is the only one, so a job that ends before any request sends no
        // progress ahead of it.
        QCOMPARE(Reports().size(), 1);
        QCOMPARE(last.code, code);
        QCOMPARE(last.progress, progress);
        QVERIFY(!last.busy);
        QVERIFY(ContentGets().isEmpty());
        QVERIFY(ReadLocal() == local);
    }

    void exactSpaceIsEnough()
    {
        WriteLocal(Served().left(1000));
        // Exactly the 299000 missing bytes are free, the other side of the "one byte short of
        // space" row.
        m_volume = std::make_unique<FixedVolume>(kFileSize - 1000);
        Platform::Install(m_volume.get());
        Start();
        QCOMPARE(Final().code, 0);
        QVERIFY(ReadLocal() == Served());
    }

    // The space is looked at again before every attempt: a volume that
    // filled up during the retry wait ends the job without asking again.
    void spaceRunsOutBetweenAttempts()
    {
        m_volume = std::make_unique<FixedVolume>(kFileSize);
        Platform::Install(m_volume.get());
        // The first attempt just fits into 300000 bytes. Its empty answer leads to a wait, in
        // which the free space falls to 299999, so the second attempt ends before it sends a
        // request.
        m_onSleep = [this] { m_volume->SetFree(kFileSize - 1); };
        SetFaults(R"([{"host": "dl0", "status": 200}])");
        Start();
        const Seen last = Final();
        QCOMPARE(last.code, downloads::kNoSpace);
        QVERIFY(!last.busy);
        QCOMPARE(ContentGets(), QStringList{Get("http", 0, 0, 3, 0)});
    }

    // --- stops ---

    // The stop comes during the first step of the wait, which ends there.
    void stopDuringTheRetryWait()
    {
        m_onSleep = [this] { m_worker->StopJob(); };
        SetFaults(R"([{"host": "dl0", "status": 200}])");
        Start();
        const Seen last = Final();
        QCOMPARE(last.code, downloads::kIncomplete);
        QVERIFY(!last.busy);
        QVERIFY(!m_worker->Busy());
        // One step of 100 ms out of the 150 was taken, so the stop is looked at between steps and
        // not only after the whole wait.
        QCOMPARE(m_sleptMs.load(), qint64(100));
        QCOMPARE(ContentGets(), QStringList{Get("http", 0, 0, 3, 0)});
    }

    void stopMidTransferKeepsAPrefixThatResumes()
    {
        SetFaults(R"([{"host": "dl0", "rate": 20000}])");
        Start();
        // Stopping earlier could leave an empty file, and then there would be no prefix to resume
        // from.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(LocalPath()).size() > 0, kEventually);
        m_worker->StopJob();
        const Seen stopped = Final();
        QCOMPARE(stopped.code, downloads::kIncomplete);
        QVERIFY(stopped.progress < 1.0);
        const QByteArray kept = ReadLocal();
        QVERIFY(kept.size() > 0 && kept.size() < kFileSize);
        QVERIFY(kept == Served().left(kept.size()));
        QCOMPARE(stopped.progress, double(kept.size()) / kFileSize);

        SetFaults("[]");
        QCOMPARE(m_client.Delete(m_server.Plain("/_dev/requests")).status, 200);
        {
            // Without clearing, Ended() would find the stopped job's last report, and Final()
            // would return it before the second job had done anything.
            QMutexLocker locker(&m_lock);
            m_reports.clear();
        }
        Start();
        QCOMPARE(Final().code, 0);
        QVERIFY(ReadLocal() == Served());
        // The second job sends a single request that starts where the kept file ends, under the
        // file's own version 1.
        QCOMPARE(ContentGets(), QStringList{Get("http", 0, 0, kVersion, kept.size())});
    }

    // A file-size limit on this process makes writes fail past it, as on a
    // full volume whose free space the system reports wrongly: each attempt
    // keeps the prefix written so far, and after a few the job ends with
    // code 3 by itself.
    void failingWritesEndTheJobWithCode3()
    {
        constexpr rlim_t kLimit = 150000;
        rlimit before{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &before), 0);
        // The limit is put back by a destructor because a failing QCOMPARE leaves the function
        // early, and the limit would otherwise stay on the process for the tests after this one.
        struct Restore
        {
            rlimit limit;
            ~Restore() { setrlimit(RLIMIT_FSIZE, &limit); }
        } restore{before};
        // By default this signal ends the process when a write passes the limit; once ignored, the
        // write fails with an error the worker can handle. It has to be set before the limit takes
        // effect.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = before;
        // Only the soft limit is lowered. The hard one stays, which lets a process without
        // privileges raise the soft limit again afterwards.
        limited.rlim_cur = kLimit;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
        Start();
        const Seen last = Final();
        QCOMPARE(last.code, downloads::kFileWrite);
        QVERIFY(!last.busy);
        const QByteArray kept = ReadLocal();
        QVERIFY(kept.size() <= int(kLimit));
        QVERIFY(kept == Served().left(kept.size()));
        // The failed write is retried after the wait on the same host, from
        // where the file ends; Qt may send a request again on its own when
        // the aborted connection closes: each attempt counts once.
        QStringList gets = ContentGets();
        gets.erase(std::unique(gets.begin(), gets.end()), gets.end());
        QCOMPARE(gets.size(), downloads::kMaxWriteFailures);
        QCOMPARE(m_sleptMs.load(), (downloads::kMaxWriteFailures - 1) * kRetryWaitMs);
        // Starts at 1 because the first request is for an empty file and asks for f=3, while the
        // later ones find the written prefix and ask for its version.
        for (int retry = 1; retry < gets.size(); ++retry) {
            // chopped(1) cuts the final 0, leaving for example "https dl0 r=1&f=1&v=32&bytes=", so
            // the comparison holds for any byte count.
            const QString asked = Get(retry % 2 ? "https" : "http", 0, retry, kVersion, 0).chopped(1);
            QVERIFY2(gets.at(retry).startsWith(asked), qPrintable(gets.at(retry)));
            // The text after the last equals sign is the byte count. It may not pass the final
            // length, because the file must not shrink from one attempt to the next.
            QVERIFY(gets.at(retry).section('=', -1).toInt() <= kept.size());
        }
    }
};

QTEST_GUILESS_MAIN(TestDownloader)
#include "tst_downloader.moc"
