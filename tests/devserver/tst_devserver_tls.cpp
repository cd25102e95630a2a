// quillmoret-devserver over TLS with a certificate made at test time: the
// course service on https, plain HTTP on the same port, secure content
// requests through CONNECT tunnels, and refusing the secure scheme.

#include "CourseFixture.h"
#include "DevServerProcess.h"
#include "HttpClient.h"
#include "RequestBodies.h"

#include <QJsonArray>
#include <QProcess>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Limit for the whole openssl run; after it waitForFinished() returns false and the setup fails.
constexpr int kOpenSslLimitMs = 30000;

// Adds the extension to the video's id: an id "ab" would give "ab.quill".
QString Video()
{
    return QString(CourseFixture::kVideo) + ".quill";
}

} // namespace

// Starts one server with a fresh certificate and reaches it through three clients: one that trusts
// the certificate, one that also uses the server as its proxy, and one on plain HTTP. After a
// request, the tests ask the server over plain HTTP what it recorded, to see how the request
// arrived. The server and clients are shared, so init() clears the fault rules before each test.
class TestDevServerTls : public QObject
{
    Q_OBJECT

private:
    QJsonObject LastRequest(const QString &method);

    QTemporaryDir dir_;
    std::unique_ptr<CourseFixture> fixture_;
    DevServerProcess server_;
    HttpClient secure_;
    HttpClient secureProxied_;
    HttpClient plain_;

private slots:
    void initTestCase();
    void init();

    void serviceAnswersOverTls();
    void untrustedClientRefusesTheServer();
    void plainHttpSharesThePort();
    void secureContentGoesThroughATunnel();
    void refusingTheSecureSchemeForTheService();
    void refusingTheSecureSchemeForOneHost();
};

// Searches the server's record from the newest entry back. The record is not cleared between
// tests, so call this right after the request in question. Without a match the empty object yields
// "" or false, which fails the callers' checks. Looking for "GET" works only while the server
// leaves its own /_dev/ requests out of the record, as this function sends one itself.
QJsonObject TestDevServerTls::LastRequest(const QString &method)
{
    const QJsonArray requests = plain_.Get(server_.Plain("/_dev/requests")).Json()["requests"].toArray();
    for (int i = requests.size() - 1; i >= 0; --i) {
        if (requests[i].toObject()["method"].toString() == method)
            return requests[i].toObject();
    }
    return {};
}

void TestDevServerTls::initTestCase()
{
    // A skip in initTestCase() skips all the tests, so a Qt build without TLS does not count as a
    // failure.
    if (!QSslSocket::supportsSsl())
        QSKIP("Qt has no TLS backend");
    QVERIFY(dir_.isValid());
    fixture_ = std::make_unique<CourseFixture>(dir_.path());
    const QString cert = dir_.filePath("cert.pem");
    const QString key = dir_.filePath("key.pem");
    QProcess openssl;
    // Makes a self-signed certificate valid for one day; -nodes leaves the key without a
    // passphrase, so the server can load it unattended. Clients check the host against
    // subjectAltName: the IP entry covers the service, the wildcard covers content hosts such as
    // dl1 under the fixture's domain.
    openssl.start("openssl", {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                              "-keyout", key, "-out", cert, "-days", "1", "-subj", "/CN=devserver.test", "-addext",
                              QStringLiteral("subjectAltName=IP:127.0.0.1,DNS:*.%1").arg(CourseFixture::kDomain)});
    QVERIFY2(openssl.waitForFinished(kOpenSslLimitMs) && openssl.exitCode() == 0,
             qPrintable(openssl.errorString() + openssl.readAllStandardError()));
    QVERIFY2(server_.Start(dir_.path(), {"--cert", cert, "--key", key}), qPrintable(server_.Error()));
    QCOMPARE(server_.Base().scheme(), QStringLiteral("https"));

    // Being self-signed, the certificate is its own authority, so trusting this one file is
    // enough.
    const QList<QSslCertificate> authority = QSslCertificate::fromPath(cert);
    QCOMPARE(authority.size(), 1);
    secure_.Trust(authority);
    secureProxied_.Trust(authority);
    // The port is known only once the server has started.
    secureProxied_.UseProxy(server_.Port());
}

// Goes over plain HTTP, which still works when a rule refuses TLS for the service.
void TestDevServerTls::init()
{
    QCOMPARE(plain_.Delete(server_.Plain("/_dev/faults")).status, 200);
}

void TestDevServerTls::serviceAnswersOverTls()
{
    const QByteArray body = bodies::CourseRequest(bodies::Hex(CourseFixture::kLid), bodies::Hex(CourseFixture::kCid), 0);
    const HttpResult r = secure_.Post(server_.Service(), body);
    QCOMPARE(r.error, QNetworkReply::NoError);
    QCOMPARE(r.status, 200);
    QCOMPARE(r.Json()["crs"].toObject()["sync"].toInt(), CourseFixture::kSyncStamp);
    QCOMPARE(LastRequest("POST")["scheme"].toString(), QStringLiteral("https"));

    // A player whose proxy is the devserver reaches the service through a tunnel.
    const HttpResult tunnelled = secureProxied_.Post(server_.Service(), body);
    QCOMPARE(tunnelled.status, 200);
    QCOMPARE(tunnelled.body, r.body);
    // A CONNECT request names its target with the port, so the port is part of the recorded host.
    QCOMPARE(LastRequest("CONNECT")["host"].toString(), QStringLiteral("127.0.0.1:%1").arg(server_.Port()));
}

// Uses a client of its own that was never given the certificate, so the handshake must fail on the
// client's side.
void TestDevServerTls::untrustedClientRefusesTheServer()
{
    HttpClient untrusting;
    const HttpResult r = untrusting.Get(server_.Service("/player/"));
    QCOMPARE(r.error, QNetworkReply::SslHandshakeFailedError);
}

void TestDevServerTls::plainHttpSharesThePort()
{
    const HttpResult r = plain_.Get(server_.Plain("/player/"));
    QCOMPARE(r.status, 200);
    QCOMPARE(r.body, QByteArray("30-33"));
}

// Asks for the video from byte 1000 on and expects the rest of it. The record must show two
// requests: the CONNECT that opened the tunnel and the GET that travelled inside it over TLS.
void TestDevServerTls::secureContentGoesThroughATunnel()
{
    const HttpResult r = secureProxied_.Get(CourseFixture::ContentUrl(1, Video(), 1000, 3, "https"));
    QCOMPARE(r.error, QNetworkReply::NoError);
    QCOMPARE(r.status, 200);
    QVERIFY(r.body == CourseFixture::MediaBytes(3, CourseFixture::kVideoSize).mid(1000));

    const QJsonObject tunnel = LastRequest("CONNECT");
    // The tunnel's target carries port 443, while the host of the inner request leaves it out as
    // the default port of https.
    QCOMPARE(tunnel["host"].toString(), QStringLiteral("dl1.%1:443").arg(CourseFixture::kDomain));
    QCOMPARE(tunnel["status"].toInt(), 200);
    const QJsonObject inside = LastRequest("GET");
    QCOMPARE(inside["host"].toString(), QStringLiteral("dl1.%1").arg(CourseFixture::kDomain));
    QCOMPARE(inside["scheme"].toString(), QStringLiteral("https"));
}

// The order matters: secure_ must connect before the rule is set, so that both cases occur, a new
// handshake refused and an open connection cut. Status 0 means that no HTTP answer arrived in
// either case.
void TestDevServerTls::refusingTheSecureSchemeForTheService()
{
    QCOMPARE(secure_.Get(server_.Service("/player/")).status, 200);  // leaves a connection open
    QCOMPARE(plain_.Put(server_.Plain("/_dev/faults"), R"({"faults": [{"host": "service", "refuse_secure": true}]})").status,
             200);
    HttpClient fresh;  // a new connection, so the handshake itself is refused
    fresh.Trust(QSslCertificate::fromPath(dir_.filePath("cert.pem")));
    const HttpResult refused = fresh.Get(server_.Service("/player/"));
    QVERIFY(refused.error != QNetworkReply::NoError);
    QVERIFY(!refused.overran);
    QCOMPARE(refused.status, 0);
    // A refused handshake never gets as far as an HTTP method, so it is recorded under "TLS".
    QVERIFY(LastRequest("TLS")["refused"].toBool());

    // The connection opened before the rule is cut at its next request.
    const HttpResult cut = secure_.Get(server_.Service("/player/"));
    QVERIFY(cut.error != QNetworkReply::NoError);
    QVERIFY(!cut.overran);
    QCOMPARE(cut.status, 0);
    // Here the request was read before the connection was cut, so the refusal is recorded under
    // its own method.
    QVERIFY(LastRequest("GET")["refused"].toBool());

    QCOMPARE(plain_.Get(server_.Plain("/player/")).status, 200);
}

// The rule names the host by its short form, dl1. The refusal is already recorded on the CONNECT,
// before any request inside the tunnel. The last two requests show its limits: https to another
// host and plain http to the same host both still get 200.
void TestDevServerTls::refusingTheSecureSchemeForOneHost()
{
    QCOMPARE(plain_.Put(server_.Plain("/_dev/faults"), R"({"faults": [{"host": "dl1", "refuse_secure": true}]})").status,
             200);
    const HttpResult refused = secureProxied_.Get(CourseFixture::ContentUrl(1, Video(), 0, 3, "https"));
    QVERIFY(refused.error != QNetworkReply::NoError);
    QVERIFY(!refused.overran);
    QCOMPARE(refused.status, 0);
    QCOMPARE(LastRequest("CONNECT")["refused"].toBool(), true);
    QCOMPARE(secureProxied_.Get(CourseFixture::ContentUrl(0, Video(), 0, 3, "https")).status, 200);
    QCOMPARE(secureProxied_.Get(CourseFixture::ContentUrl(1, Video(), 0, 3, "http")).status, 200);
}

QTEST_GUILESS_MAIN(TestDevServerTls)
#include "tst_devserver_tls.moc"
