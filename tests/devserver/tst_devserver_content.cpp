// The content servers of quillmoret-devserver, reached the way the player
// reaches them: "http://dl<N>.<domain>/…" through the devserver as HTTP proxy.
// Ranged answers, the version rule, the server masks, malformed requests.

#include "CourseFixture.h"
#include "DevServerProcess.h"
#include "HttpClient.h"
#include "RawHttp.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The low variant differs from the full one by an "L" between id and extension.
QString File(const char *id, bool low = false)
{
    return QString(id) + (low ? "L.quill" : ".quill");
}

// Takes everything after the course folder as one text, query included, so a test can pass a query
// or file name that CourseFixture::ContentUrl would not build.
QUrl ContentPath(const QString &host, const QString &rest)
{
    return QUrl(QStringLiteral("http://%1/%2/%3/%4/%5")
                    .arg(host, CourseFixture::kLid, CourseFixture::kSegment, CourseFixture::kCid, rest));
}

} // namespace

// One server process and one fixture folder serve all tests here. The tests read from them without
// changing the course, so apart from the request log their order does not matter.
class TestDevServerContent : public QObject
{
    Q_OBJECT

private:
    // Declared before server_ and therefore destroyed after it: the folder outlives the object
    // that runs the server on it.
    QTemporaryDir dir_;
    std::unique_ptr<CourseFixture> fixture_;
    DevServerProcess server_;
    // Gets its proxy in initTestCase(), once the port is known. direct_ is given none and reaches
    // the server as an ordinary host.
    HttpClient proxied_;
    HttpClient direct_;

private slots:
    void initTestCase();

    void answersFromTheOffsetToTheEnd_data();
    void answersFromTheOffsetToTheEnd();
    void otherVersionIs500_data();
    void otherVersionIs500();
    void masksChooseTheServers_data();
    void masksChooseTheServers();
    void malformedRequestsAreRefused_data();
    void malformedRequestsAreRefused();
    void hostNameDecidesTheRoute();
    void secureSchemeNeedsACertificate();
};

// The order matters: the fixture fills the folder before the server starts on it, and the port can
// be asked for after a successful start. If a check fails here, Qt Test skips the other tests.
void TestDevServerContent::initTestCase()
{
    QVERIFY(dir_.isValid());
    fixture_ = std::make_unique<CourseFixture>(dir_.path());
    QVERIFY2(server_.Start(dir_.path()), qPrintable(server_.Error()));
    proxied_.UseProxy(server_.Port());
}

// An offset equal to the file size is still a valid request and gives 200 with an empty body; one
// byte more gives 416. The "last byte" row expects exactly one byte.
void TestDevServerContent::answersFromTheOffsetToTheEnd_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<int>("status");
    const QString video = File(CourseFixture::kVideo);
    QTest::newRow("whole file") << video << qint64(0) << 200;
    QTest::newRow("from 1000") << video << qint64(1000) << 200;
    QTest::newRow("last byte") << video << qint64(CourseFixture::kVideoSize - 1) << 200;
    QTest::newRow("at the end") << video << qint64(CourseFixture::kVideoSize) << 200;
    QTest::newRow("past the end") << video << qint64(CourseFixture::kVideoSize + 1) << 416;
    QTest::newRow("low variant from 184") << File(CourseFixture::kVideo, true) << qint64(184) << 200;
}

void TestDevServerContent::answersFromTheOffsetToTheEnd()
{
    QFETCH(QString, file);
    QFETCH(qint64, bytes);
    QFETCH(int, status);
    // File names are case-sensitive and the ids are hex digits, so "L." appears only through the
    // suffix that File() adds.
    const bool low = file.contains("L.");
    // The low variant lives on server 1 (host 2), the full one on server 0.
    const HttpResult r = proxied_.Get(CourseFixture::ContentUrl(low ? 2 : 0, file, bytes, 3));
    QCOMPARE(r.status, status);
    if (status == 200) {
        const QByteArray whole = CourseFixture::MediaBytes(3, low ? CourseFixture::kVideoLowSize : CourseFixture::kVideoSize);
        // Compared before the content because a wrong length is reported with both numbers, while
        // the check below can say no more than that the bytes differ.
        QCOMPARE(r.body.size(), whole.size() - int(bytes));
        QVERIFY(r.body == whole.mid(int(bytes)));
    }
}

// The version in the request has to match the server's copy when the client already holds part of
// the file (bytes above 0). From offset 0 any copy will do: host 4 is asked for version 3 and
// answers 200 with its version 1. In the rows with status 500 servedVersion is not read.
void TestDevServerContent::otherVersionIs500_data()
{
    QTest::addColumn<int>("host");
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<int>("version");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("servedVersion");
    // Servers 0 (hosts 0, 1) hold version 3; server 2 (hosts 4, 5) version 1.
    QTest::newRow("same version") << 0 << qint64(100) << 3 << 200 << 3;
    QTest::newRow("partial file of version 1") << 0 << qint64(100) << 1 << 500 << 0;
    QTest::newRow("partial file of version 0") << 1 << qint64(1) << 0 << 500 << 0;
    QTest::newRow("empty file after a start over") << 0 << qint64(0) << 0 << 200 << 3;
    QTest::newRow("server with an older copy") << 4 << qint64(100) << 3 << 500 << 0;
    QTest::newRow("older copy asked for") << 5 << qint64(100) << 1 << 200 << 1;
    QTest::newRow("older copy from the start") << 4 << qint64(0) << 3 << 200 << 1;
}

void TestDevServerContent::otherVersionIs500()
{
    QFETCH(int, host);
    QFETCH(qint64, bytes);
    QFETCH(int, version);
    QFETCH(int, status);
    QFETCH(int, servedVersion);
    const HttpResult r = proxied_.Get(CourseFixture::ContentUrl(host, File(CourseFixture::kVideo), bytes, version));
    QCOMPARE(r.status, status);
    if (status == 200) {
        // The expected bytes are made from the version the server holds, not from the one asked
        // for; the two differ in the rows that start from 0.
        const QByteArray copy = CourseFixture::MediaBytes(quint8(servedVersion), CourseFixture::kVideoSize);
        QVERIFY(r.body == copy.mid(int(bytes)));
    }
}

// Hosts 2n and 2n+1 belong to server n, and bit n of a file's mask says that server n holds it. A
// server without the file answers 300 plus the even host of the first server that has it: mask
// 0x200 is bit 9, so host 18 and status 318. Mask 0 counts as server 0.
void TestDevServerContent::masksChooseTheServers_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("host");
    QTest::addColumn<int>("status");
    const QString video = File(CourseFixture::kVideo);  // mask 0x5: servers 0 and 2
    const QString low = File(CourseFixture::kVideo, true);  // mask 0x2: server 1
    const QString audio = File(CourseFixture::kAudio);  // mask 0: server 0
    const QString far = File(CourseFixture::kFar);  // mask 0x200: server 9
    QTest::newRow("server 0, even host") << video << 0 << 200;
    QTest::newRow("server 0, odd host") << video << 1 << 200;
    QTest::newRow("server 2, even host") << video << 4 << 200;
    QTest::newRow("server 2, odd host") << video << 5 << 200;
    QTest::newRow("server 1 sends to host 0") << video << 2 << 300;
    QTest::newRow("server 3 sends to host 0") << video << 7 << 300;
    QTest::newRow("low: server 1 holds it") << low << 3 << 200;
    QTest::newRow("low: server 0 sends to host 2") << low << 0 << 302;
    QTest::newRow("mask 0 means server 0") << audio << 1 << 200;
    QTest::newRow("mask 0: server 1 sends to host 0") << audio << 2 << 300;
    QTest::newRow("server 9 holds it") << far << 19 << 200;
    QTest::newRow("server 0 sends to host 18") << far << 0 << 318;
    // Host 20 would be server 10, which does not exist, so the answer is 404 and not a pointer to
    // host 0.
    QTest::newRow("no server 10") << video << 20 << 404;
}

void TestDevServerContent::masksChooseTheServers()
{
    QFETCH(QString, file);
    QFETCH(int, host);
    QFETCH(int, status);
    // Offset 0 keeps the version rule out of this test: server 2 holds version 1 and still answers
    // a request for version 3.
    const HttpResult r = proxied_.Get(CourseFixture::ContentUrl(host, file, 0, 3));
    QCOMPARE(r.status, status);
    // The length alone is compared, with the copy in the course's media folder. That also fits
    // server 2, whose older video has the same size.
    if (status == 200)
        QCOMPARE(r.body.size(), int(QFileInfo(fixture_->Root() + "/" + fixture_->CourseDir() + "/media/" + file).size()));
}

// A bad query on a good path gives 400, while a good query on a path that names nothing gives 404.
// Each row breaks one thing, so the status can be traced to it.
void TestDevServerContent::malformedRequestsAreRefused_data()
{
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<int>("status");
    const QString video = File(CourseFixture::kVideo);
    const QString host = QStringLiteral("dl0.") + CourseFixture::kDomain;
    const auto withQuery = [&](const QString &query) { return ContentPath(host, video + "?" + query); };
    QTest::newRow("no bytes") << withQuery("r=0&f=3&v=32") << 400;
    QTest::newRow("negative bytes") << withQuery("bytes=-1&r=0&f=3&v=32") << 400;
    QTest::newRow("bytes not a number") << withQuery("bytes=1k&r=0&f=3&v=32") << 400;
    QTest::newRow("bytes twice") << withQuery("bytes=1&bytes=2&r=0&f=3&v=32") << 400;
    // The first value that no longer fits into one byte.
    QTest::newRow("version 256") << withQuery("bytes=1&r=0&f=256&v=32") << 400;
    QTest::newRow("no build") << withQuery("bytes=1&r=0&f=3") << 400;
    QTest::newRow("no retry count") << withQuery("bytes=1&f=3&v=32") << 400;
    // Complete and valid, so in the rows below the address alone can cause the refusal.
    const QString query = QStringLiteral("?bytes=0&r=0&f=3&v=32");
    QTest::newRow("another domain") << QUrl("http://dl0.other.test/" + QString(CourseFixture::kLid) + "/"
                                            + CourseFixture::kSegment + "/" + CourseFixture::kCid + "/" + video + query)
                                    << 404;
    QTest::newRow("another path segment")
        << QUrl(QStringLiteral("http://%1/%2/%3/%4/%5%6").arg(host, CourseFixture::kLid, "ffffffffffffffffffffffffffffffff",
                                                              CourseFixture::kCid, video, query))
        << 404;
    QTest::newRow("unknown group")
        << QUrl(QStringLiteral("http://%1/%2/%3/%4/%5%6").arg(host, "ffffffffffffffffffffffff", CourseFixture::kSegment,
                                                              CourseFixture::kCid, video, query))
        << 404;
    // toUpper() also changes the extension, so it is put back; the row then differs from a valid
    // name in the case of the id alone.
    QTest::newRow("upper-case file name") << ContentPath(host, video.toUpper().replace(".QUILL", ".quill") + query) << 404;
    QTest::newRow("unknown media id") << ContentPath(host, "5f0000000000000000000009.quill" + query) << 404;
    // The id exists in the fixture but belongs to an exam, so knowing an id is not enough to serve
    // a file for it.
    QTest::newRow("exam id as media") << ContentPath(host, File(CourseFixture::kExam) + query) << 404;
    QTest::newRow("extra folder") << ContentPath(host, "x/" + video + query) << 404;
}

void TestDevServerContent::malformedRequestsAreRefused()
{
    QFETCH(QUrl, url);
    QFETCH(int, status);
    QCOMPARE(proxied_.Get(url).status, status);
}

// Sends the same content path by three routes of addressing and checks that the host in the
// request target, not the path or the Host header, selects content or service.
void TestDevServerContent::hostNameDecidesTheRoute()
{
    // The service answers through the proxy route as well.
    const HttpResult service = proxied_.Get(server_.Service("/player/"));
    QCOMPARE(service.status, 200);
    QCOMPARE(service.body, QByteArray("30-33"));

    // A content path sent to the service host is no content request.
    const QUrl content = CourseFixture::ContentUrl(0, File(CourseFixture::kVideo), 0, 3);
    // Keeps the service's host and port and borrows path and query from a valid content request,
    // so the host is the one difference.
    QUrl toService = server_.Base();
    toService.setPath(content.path());
    toService.setQuery(content.query());
    QCOMPARE(direct_.Get(toService).status, 404);

    // The host named in an absolute target wins over the Host header.
    const QByteArray absolute = "GET " + content.toEncoded() + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    // "Connection: close" in the request lets RawExchange return when the server hangs up instead
    // of using up its time limit.
    QCOMPARE(StatusOf(RawExchange(server_.Port(), absolute)), 200);

    // The last logged request must be the raw one above, so asking for the log may not add an
    // entry after it. Its host has to come from the target, since the Host header said 127.0.0.1.
    const QJsonArray requests = direct_.Get(server_.Plain("/_dev/requests")).Json()["requests"].toArray();
    QVERIFY(!requests.isEmpty());
    const QJsonObject last = requests.last().toObject();
    QCOMPARE(last["host"].toString(), QStringLiteral("dl0.") + CourseFixture::kDomain);
    QCOMPARE(last["query"].toString(), QStringLiteral("bytes=0&r=0&f=3&v=32"));
    QCOMPARE(last["status"].toInt(), 200);
}

// For https through a proxy Qt first sends CONNECT. The server refuses that with 501, so the GET
// itself is never sent and the result has no status of its own; the refusal is read from the
// request log instead.
void TestDevServerContent::secureSchemeNeedsACertificate()
{
    const HttpResult r = proxied_.Get(CourseFixture::ContentUrl(1, File(CourseFixture::kVideo), 0, 3, "https"));
    QVERIFY(r.error != QNetworkReply::NoError);
    QVERIFY(!r.overran);
    QCOMPARE(r.status, 0);
    const QJsonArray requests = direct_.Get(server_.Plain("/_dev/requests")).Json()["requests"].toArray();
    const QJsonObject last = requests.last().toObject();
    QCOMPARE(last["method"].toString(), QStringLiteral("CONNECT"));
    QCOMPARE(last["status"].toInt(), 501);
}

QTEST_GUILESS_MAIN(TestDevServerContent)
#include "tst_devserver_content.moc"
