// Fault injection of quillmoret-devserver: error statuses, dropped and cut
// connections, stalls, the bandwidth cap, rule matching and use counts, the
// control endpoint and the rules file read at start.

#include "CourseFixture.h"
#include "DevServerProcess.h"
#include "HttpClient.h"
#include "RequestBodies.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

QString Video()
{
    return QString(CourseFixture::kVideo) + ".quill";
}

QString Audio()
{
    return QString(CourseFixture::kAudio) + ".quill";
}

} // namespace

// All tests but the last two share one server, whose rules outlive a request. init() therefore
// clears rules and upload log before every test and every data row, and a test sets the rules it
// needs itself.
class TestDevServerFaults : public QObject
{
    Q_OBJECT

private:
    void SetFaults(const QByteArray &rules);
    QJsonArray Faults();
    int UploadLines() const;

    QTemporaryDir dir_;
    std::unique_ptr<CourseFixture> fixture_;
    DevServerProcess server_;
    HttpClient proxied_;
    HttpClient direct_;

private slots:
    void initTestCase();
    void init();

    void statusReplacesTheAnswer_data();
    void statusReplacesTheAnswer();
    void rulesMatchByHostFileAndKind();
    void timesLimitsARule();
    void closeAfterCutsTheBody_data();
    void closeAfterCutsTheBody();
    void stallHoldsTheBody();
    void stallOutlastsATransferTimeout();
    void stallEndsWhenRulesChange();
    void rateCapsTheBandwidth();
    void dropClosesWithoutAnswer();
    void droppedUploadIsHandledAndMaySendAgain();
    void controlEndpointKeepsRulesOnBadInput_data();
    void controlEndpointKeepsRulesOnBadInput();
    void rulesFileAppliesFromTheStart();
    void badRulesFileStopsTheStart();
};

// Shows the server's answer when the rules are refused. The check leaves this helper, not the test
// that called it; the test is marked as failed but runs on.
void TestDevServerFaults::SetFaults(const QByteArray &rules)
{
    const HttpResult r = direct_.Put(server_.Plain("/_dev/faults"), rules);
    QVERIFY2(r.status == 200, r.body.constData());
}

// Returns the rules as the server holds them now, so "times" shows the uses that are left.
QJsonArray TestDevServerFaults::Faults()
{
    return direct_.Get(server_.Plain("/_dev/faults")).Json()["faults"].toArray();
}

// The server writes one line per handled upload. After init() has removed the file, the count is
// expected to be 0 until the next upload.
int TestDevServerFaults::UploadLines() const
{
    return fixture_->Read("uploads.log").count('\n');
}

// The course has to be on disk before the server starts, and the proxy needs the port of the
// running server.
void TestDevServerFaults::initTestCase()
{
    QVERIFY(dir_.isValid());
    fixture_ = std::make_unique<CourseFixture>(dir_.path());
    QVERIFY2(server_.Start(dir_.path()), qPrintable(server_.Error()));
    proxied_.UseProxy(server_.Port());
}

void TestDevServerFaults::init()
{
    QCOMPARE(direct_.Delete(server_.Plain("/_dev/faults")).status, 200);
    QFile::remove(dir_.filePath("uploads.log"));
}

// The chosen status comes back with an empty body even for 200, where the media bytes would be
// expected. 302 has to reach the caller unchanged, because the content servers use 3xx to name a
// host.
void TestDevServerFaults::statusReplacesTheAnswer_data()
{
    QTest::addColumn<int>("status");
    QTest::newRow("200 without a body") << 200;
    QTest::newRow("3xx names the next host") << 302;
    QTest::newRow("400") << 400;
    QTest::newRow("404") << 404;
    QTest::newRow("500") << 500;
    QTest::newRow("503") << 503;
}

void TestDevServerFaults::statusReplacesTheAnswer()
{
    QFETCH(int, status);
    SetFaults(QStringLiteral(R"({"faults": [{"host": "dl0", "status": %1}]})").arg(status).toUtf8());
    const HttpResult faulted = proxied_.Get(CourseFixture::ContentUrl(0, Video(), 0, 3));
    QCOMPARE(faulted.status, status);
    QVERIFY(faulted.body.isEmpty());
    // Host 1 belongs to the same server but is not named by the rule.
    QCOMPARE(proxied_.Get(CourseFixture::ContentUrl(1, Video(), 0, 3)).status, 200);
}

// All conditions within a rule must hold. The first one needs dl1 and the audio file together, so
// the video on dl1 and the audio on dl0 are both served normally.
void TestDevServerFaults::rulesMatchByHostFileAndKind()
{
    // The raw string is closed and reopened around Audio() to put the file name into the JSON.
    SetFaults(R"({"faults": [
        {"host": "dl1", "file": ")" + Audio().toUtf8() + R"(", "status": 503},
        {"kind": 110, "status": 500},
        {"host": "service", "file": "player", "status": 404}]})");
    QCOMPARE(proxied_.Get(CourseFixture::ContentUrl(1, Audio(), 0, 3)).status, 503);
    QCOMPARE(proxied_.Get(CourseFixture::ContentUrl(1, Video(), 0, 3)).status, 200);
    QCOMPARE(proxied_.Get(CourseFixture::ContentUrl(0, Audio(), 0, 3)).status, 200);

    const QByteArray lid = bodies::Hex(CourseFixture::kLid);
    const QByteArray cid = bodies::Hex(CourseFixture::kCid);
    const QByteArray log = bodies::PlaybackLog(lid, cid, bodies::Hex(CourseFixture::kVideo), {{0, 4}});
    // The body begins with 0x6e, which is 110, so the second rule applies. The course request
    // below begins with 0x0b, or 11, and passes.
    QCOMPARE(direct_.Post(server_.Service(), log).status, 500);
    QCOMPARE(UploadLines(), 0);  // a faulted request is not handled
    QCOMPARE(direct_.Post(server_.Service(), bodies::CourseRequest(lid, cid, 0)).status, 200);

    // The path "/player/" is matched as the file "player"; the image on the same host is not
    // touched.
    QCOMPARE(direct_.Get(server_.Service("/player/")).status, 404);
    QCOMPARE(direct_.Get(server_.Service("/img/course.png")).status, 200);
}

// The count belongs to the rule, not to a host: dl0 and dl4 take one use each, so the third
// request is answered normally. The used-up rule is still listed.
void TestDevServerFaults::timesLimitsARule()
{
    SetFaults(R"({"faults": [{"host": "dl*", "status": 500, "times": 2}]})");
    QCOMPARE(proxied_.Get(CourseFixture::ContentUrl(0, Video(), 0, 3)).status, 500);
    QCOMPARE(proxied_.Get(CourseFixture::ContentUrl(4, Video(), 0, 3)).status, 500);
    QCOMPARE(proxied_.Get(CourseFixture::ContentUrl(0, Video(), 0, 3)).status, 200);
    QCOMPARE(Faults().at(0).toObject()["times"].toInt(), 0);
}

void TestDevServerFaults::closeAfterCutsTheBody_data()
{
    QTest::addColumn<int>("closeAfter");
    QTest::addColumn<bool>("cut");
    QTest::newRow("after the headers") << 0 << true;
    QTest::newRow("after 1000 bytes") << 1000 << true;
    QTest::newRow("after 70000 bytes") << 70000 << true;  // beyond one write chunk
    // A limit equal to the body size cuts nothing, and the transfer ends without an error.
    QTest::newRow("beyond the body") << CourseFixture::kAudioSize << false;
}

// close_after counts body bytes, not headers, so even 0 delivers the status 200. The cut shows in
// the error and in the length, and what did arrive must be the unchanged beginning of the file.
void TestDevServerFaults::closeAfterCutsTheBody()
{
    QFETCH(int, closeAfter);
    QFETCH(bool, cut);
    SetFaults(QStringLiteral(R"({"faults": [{"host": "dl0", "close_after": %1}]})").arg(closeAfter).toUtf8());
    const HttpResult r = proxied_.Get(CourseFixture::ContentUrl(0, Audio(), 0, 3));
    QCOMPARE(r.status, 200);
    QCOMPARE(r.error, cut ? QNetworkReply::RemoteHostClosedError : QNetworkReply::NoError);
    QCOMPARE(r.body.size(), cut ? closeAfter : CourseFixture::kAudioSize);
    QVERIFY(r.body == CourseFixture::MediaBytes(3, CourseFixture::kAudioSize).left(r.body.size()));
}

// After 1000 bytes the server pauses for 1500 ms and then sends the rest, so the body is complete.
// The bound of 1400 leaves some room for timers that fire early.
void TestDevServerFaults::stallHoldsTheBody()
{
    SetFaults(R"({"faults": [{"host": "dl0", "stall_after": 1000, "stall_ms": 1500}]})");
    const HttpResult r = proxied_.Get(CourseFixture::ContentUrl(0, Video(), 0, 3));
    QCOMPARE(r.error, QNetworkReply::NoError);
    QCOMPARE(r.body.size(), CourseFixture::kVideoSize);
    QVERIFY2(r.elapsedMs >= 1400, qPrintable(QString::number(r.elapsedMs)));
}

void TestDevServerFaults::stallOutlastsATransferTimeout()
{
    SetFaults(R"({"faults": [{"host": "dl0", "stall_after": 1000, "stall_ms": 60000}]})");
    // The client gives up after 500 ms, long before the stall of 60 s ends. Status and the first
    // 1000 bytes have arrived by then and must be kept in the result.
    const HttpResult r = proxied_.Get(CourseFixture::ContentUrl(0, Video(), 0, 3), 500);
    QVERIFY(r.error != QNetworkReply::NoError);
    QVERIFY(!r.overran);
    QCOMPARE(r.status, 200);
    QCOMPARE(r.body.size(), 1000);
    // The stalled answer ends with its client; the server keeps answering.
    QCOMPARE(proxied_.Get(CourseFixture::ContentUrl(1, Video(), 0, 3)).status, 200);
}

// Deleting the rules must release an answer that is already stalled, not just affect later
// requests.
void TestDevServerFaults::stallEndsWhenRulesChange()
{
    SetFaults(R"({"faults": [{"host": "dl0", "stall_ms": 60000}]})");
    HttpClient control;
    int cleared = 0;
    // Runs from the event loop while the Get below is waiting, and uses a client of its own. If it
    // had not run by the time Get returns, cleared would still be 0 and the first check would
    // fail.
    QTimer::singleShot(300, [&] { cleared = control.Delete(server_.Plain("/_dev/faults")).status; });
    const HttpResult r = proxied_.Get(CourseFixture::ContentUrl(0, Video(), 0, 3));
    QCOMPARE(cleared, 200);
    QCOMPARE(r.error, QNetworkReply::NoError);
    QCOMPARE(r.body.size(), CourseFixture::kVideoSize);
    // Far below the 60 s of the stall, so the answer cannot have waited for its end.
    QVERIFY2(r.elapsedMs < 10000, qPrintable(QString::number(r.elapsedMs)));
}

// The cap slows the answer but must not change it. The transfer should take about 1500 ms; the
// check accepts 200 ms less.
void TestDevServerFaults::rateCapsTheBandwidth()
{
    SetFaults(R"({"faults": [{"host": "dl0", "rate": 200000}]})");
    const HttpResult r = proxied_.Get(CourseFixture::ContentUrl(0, Audio(), 0, 3));
    QCOMPARE(r.error, QNetworkReply::NoError);
    QVERIFY(r.body == CourseFixture::MediaBytes(3, CourseFixture::kAudioSize));
    // 300000 bytes at 200000 bytes per second.
    QVERIFY2(r.elapsedMs >= 1300, qPrintable(QString::number(r.elapsedMs)));
}

// Unlike close_after 0, which still sends the headers, a drop closes before any of the answer, so
// there is no status at all.
void TestDevServerFaults::dropClosesWithoutAnswer()
{
    SetFaults(R"({"faults": [{"host": "dl0", "drop": true}]})");
    const HttpResult r = proxied_.Get(CourseFixture::ContentUrl(0, Video(), 0, 3));
    QCOMPARE(r.error, QNetworkReply::RemoteHostClosedError);
    QVERIFY(!r.overran);
    QCOMPARE(r.status, 0);
    QVERIFY(r.body.isEmpty());
}

// A drop takes away the answer, not the work: the upload is logged, whereas a rule with a status
// keeps it from being handled.
void TestDevServerFaults::droppedUploadIsHandledAndMaySendAgain()
{
    // 111 is 0x6f, the first byte that ExamResult writes.
    SetFaults(R"({"faults": [{"kind": 111, "drop": true}]})");
    const QByteArray result = bodies::ExamResult(bodies::Hex(CourseFixture::kLid), bodies::Hex(CourseFixture::kCid),
                                                 bodies::Hex(CourseFixture::kOpenExam), 0, {});
    const HttpResult dropped = direct_.Post(server_.Service(), result);
    QVERIFY(dropped.error != QNetworkReply::NoError);
    QVERIFY(!dropped.overran);
    // Logged before the connection closed; Qt may have sent it again meanwhile.
    const int handled = UploadLines();
    QVERIFY(handled >= 1);
    QCOMPARE(direct_.Delete(server_.Plain("/_dev/faults")).status, 200);
    QCOMPARE(direct_.Post(server_.Service(), result).status, 200);
    // Counts from the number seen before, because the dropped upload may have been logged more
    // than once.
    QCOMPARE(UploadLines(), handled + 1);
}

void TestDevServerFaults::controlEndpointKeepsRulesOnBadInput_data()
{
    QTest::addColumn<QByteArray>("rules");
    QTest::newRow("not JSON") << QByteArray("{\"faults\": [");
    QTest::newRow("no list") << QByteArray(R"({"rules": []})");
    // The misspelt key is intended: an unknown key must be refused, not ignored.
    QTest::newRow("unknown key") << QByteArray(R"({"faults": [{"host": "dl0", "satus": 500}]})");
    QTest::newRow("status 199") << QByteArray(R"({"faults": [{"status": 199}]})");
    QTest::newRow("no action") << QByteArray(R"({"faults": [{"host": "dl0"}]})");
    QTest::newRow("host by name") << QByteArray(R"({"faults": [{"host": "dl0.cdn.quill.test", "status": 500}]})");
}

// Bad input has to be refused as a whole, with a reason in the body. The rules set before must
// remain, including the count of 4, which no request here uses up.
void TestDevServerFaults::controlEndpointKeepsRulesOnBadInput()
{
    QFETCH(QByteArray, rules);
    const QByteArray good = R"({"faults": [{"host": "dl3", "status": 503, "times": 4}]})";
    SetFaults(good);
    const HttpResult r = direct_.Put(server_.Plain("/_dev/faults"), rules);
    QCOMPARE(r.status, 400);
    QVERIFY(!r.body.trimmed().isEmpty());
    QCOMPARE(Faults(), QJsonDocument::fromJson(good).object()["faults"].toArray());
}

// Needs a server of its own, because the file is read at start and must be in the folder before
// that. With times 1 the first request gets 503 and the second the normal page. direct_ has no
// proxy set, so it can address this server too.
void TestDevServerFaults::rulesFileAppliesFromTheStart()
{
    QTemporaryDir other;
    CourseFixture fixture(other.path());
    fixture.Write("faults.json", R"({"faults": [{"host": "service", "file": "player", "status": 503, "times": 1}]})");
    DevServerProcess server;
    QVERIFY2(server.Start(other.path()), qPrintable(server.Error()));
    QCOMPARE(direct_.Get(server.Service("/player/")).status, 503);
    QCOMPARE(direct_.Get(server.Service("/player/")).status, 200);
}

// A mistake in the file makes Start() fail instead of running without the rules, and the error
// must name the key, here a rate of 0.
void TestDevServerFaults::badRulesFileStopsTheStart()
{
    QTemporaryDir other;
    CourseFixture fixture(other.path());
    fixture.Write("faults.json", R"({"faults": [{"rate": 0}]})");
    DevServerProcess server;
    QVERIFY(!server.Start(other.path()));
    QVERIFY2(server.Error().contains("rate"), qPrintable(server.Error()));
}

QTEST_GUILESS_MAIN(TestDevServerFaults)
#include "tst_devserver_faults.moc"
