// Opening a course against the real devserver: the course request body, the
// documents stored from the reply, refusals, network failures (stopped
// service, reset, time-out, untrusted certificate), one request at a time,
// replies of the wrong shape, a failing database, the exam check and the
// passed-exam record.

#include "CourseReply.h"
#include "CourseSession.h"
#include "ServiceNetwork.h"
#include "ServiceTestbed.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

namespace {

// Far below the 10000 ms stall of the time-out case, so the client gives up long before the server
// would answer.
constexpr int kShortTimeoutMs = 500;
constexpr int kOpenSslLimitMs = 30000;

// Everything a session reported.
struct Outcome
{
    // Counts and lists rather than flags, so a test can also see that something was reported
    // twice.
    int opening = 0;
    QList<int> refused;
    QList<QByteArray> vanished;
    QList<QSqlError> failures;
    QList<OpenedCourse> opened;

    // The connections hold `this`, so an Outcome has to stay where it was built and is not to be
    // copied. It must exist before the session opens anything, or earlier signals are lost.
    explicit Outcome(CourseSession &session)
    {
        QObject::connect(&session, &CourseSession::Opening, [this] { ++opening; });
        QObject::connect(&session, &CourseSession::Refused, [this](int status) { refused << status; });
        QObject::connect(&session, &CourseSession::Vanished, [this](const QByteArray &lid) { vanished << lid; });
        QObject::connect(&session, &CourseSession::DatabaseFailed, [this](const QSqlError &e) { failures << e; });
        QObject::connect(&session, &CourseSession::Opened, [this](const OpenedCourse &c) { opened << c; });
    }
    // Opening is left out because it marks the start. A database failure ends the wait although
    // the course may open all the same, as the failing database test expects.
    bool Ended() const { return !refused.isEmpty() || !vanished.isEmpty() || !failures.isEmpty() || !opened.isEmpty(); }
};

// Text that is not a JSON object gives an empty object, not an error.
QJsonObject Object(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).object();
}

// Fixture files may be indented while the database holds compact text. Parsing and writing again
// removes the difference in white space, for objects and arrays alike.
QByteArray Compact(const QByteArray &json)
{
    const QJsonDocument doc = QJsonDocument::fromJson(json);
    return doc.toJson(QJsonDocument::Compact);
}

// Answers every request with one fixed HTTP response and closes, the way a
// captive portal or a broken proxy answers whatever is asked.
class CannedAnswer : public QTcpServer
{
public:
    explicit CannedAnswer(const QByteArray &body)
    {
        const QByteArray response = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\n"
                                    "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
        // One signal may stand for several waiting connections, so the loop takes them until none
        // is left.
        connect(this, &QTcpServer::newConnection, [this, response] {
            while (QTcpSocket *socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [socket, response] {
                    // The request can arrive in pieces. They are collected in a property of the
                    // socket until the blank line that ends the headers has come; the request's
                    // body is not waited for.
                    socket->setProperty("seen", socket->property("seen").toByteArray() + socket->readAll());
                    if (socket->property("seen").toByteArray().contains("\r\n\r\n")) {
                        socket->write(response);
                        // disconnectFromHost() sends what is still buffered before closing, which
                        // the large bodies need to arrive whole.
                        socket->disconnectFromHost();
                    }
                });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        listen(QHostAddress::LocalHost, 0);
    }
};

} // namespace

class TestCourseExchange : public QObject
{
    Q_OBJECT

private:
    // Opens the fixture course (or `cid`) on a fresh session and waits for the outcome.
    void Open(CourseSession &session, const Outcome &outcome, const QByteArray &cid = ServiceTestbed::FixtureCid())
    {
        // Open() has to accept the course at once; how it ended comes later through the signals.
        // The 15 seconds cover the slowest way to an outcome that these tests use.
        QVERIFY(session.Open(ServiceTestbed::FixtureLid(), cid));
        QTRY_VERIFY_WITH_TIMEOUT(outcome.Ended(), 15000);
    }
    void ExpectStoredDocumentsUntouched(const ServiceTestbed::Row &row)
    {
        // "last" is not compared here, because an opening from stored documents does change it;
        // callers check it themselves.
        QCOMPARE(m_bed.Stored("info").toByteArray(), row.info);
        QCOMPARE(m_bed.Stored("data").toByteArray(), row.data);
        // toLongLong() turns a null into 0, so an empty column is checked as such and not confused
        // with a stored 0.
        if (row.sync.isNull())
            QVERIFY(m_bed.Stored("sync").isNull());
        else
            QCOMPARE(m_bed.Stored("sync").toLongLong(), row.sync.toLongLong());
        QCOMPARE(m_bed.Stored("user").toByteArray(), row.user);
        QCOMPARE(m_bed.Stored("linfo").toByteArray(), row.groupInfo);
    }

    // One testbed serves the whole class; init() empties it before each test and each data row.
    ServiceTestbed m_bed;
    QTemporaryDir m_tls;
    // Declared after the folder with its certificate, so the server is destroyed before that
    // folder is removed. If it was not started, its base address is empty and the certificate case
    // is skipped.
    DevServerProcess m_tlsServer;

private slots:
    void initTestCase()
    {
        QVERIFY2(m_bed.Start(), qPrintable(m_bed.Error()));
        // A second server on the same courses, speaking TLS with a certificate
        // the program has no reason to trust.
        QVERIFY(m_tls.isValid());
        const QString cert = m_tls.filePath("cert.pem"), key = m_tls.filePath("key.pem");
        QProcess openssl;
        openssl.start("openssl", {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                                  "-nodes", "-keyout", key, "-out", cert, "-days", "1", "-subj", "/CN=devserver.test",
                                  "-addext", "subjectAltName=IP:127.0.0.1"});
        // Without TLS support in Qt or a working openssl the suite goes on without this server. A
        // server that has its certificate and does not start is a failure.
        if (QSslSocket::supportsSsl() && openssl.waitForFinished(kOpenSslLimitMs) && openssl.exitCode() == 0)
            QVERIFY2(m_tlsServer.Start(m_bed.fixture->Root(), {"--cert", cert, "--key", key}),
                     qPrintable(m_tlsServer.Error()));
    }
    void init() { m_bed.Reset(); }

    void requestBodyByteForByte_data()
    {
        QTest::addColumn<QVariant>("sync");
        QTest::addColumn<QByteArray>("stampHex");
        // An empty column and a stored 0 look the same on the wire. The stamp takes eight bytes
        // with the highest first, so 7 ends in 07, and -2 in two's complement is ff seven times
        // and then fe.
        QTest::newRow("empty column: eight zero bytes") << QVariant() << QByteArray("0000000000000000");
        QTest::newRow("7") << QVariant(7) << QByteArray("0000000000000007");
        QTest::newRow("big-endian") << QVariant(0x0102030405060708LL) << QByteArray("0102030405060708");
        QTest::newRow("negative") << QVariant(-2) << QByteArray("fffffffffffffffe");
    }
    // The devserver logs the whole body of a request it refuses, so an
    // unknown course shows the body exactly as it arrived.
    void requestBodyByteForByte()
    {
        QFETCH(QVariant, sync);
        QFETCH(QByteArray, stampHex);
        ServiceTestbed::Row row;
        // This id is in the local library but unknown to the server, which leads to the refusal
        // and so to the logged body.
        row.cid = QByteArray::fromHex("c0c1c2c3c4c5c6c7c8c9cacb");
        row.sync = sync;
        m_bed.AddCourse(row);
        QNetworkAccessManager network;
        ConfigureServiceNetwork(network);
        CourseSession session(network);
        Outcome outcome(session);
        Open(session, outcome, row.cid);
        QCOMPARE(outcome.refused, QList<int>{404});
        const QList<QJsonObject> log = m_bed.Uploads();
        QCOMPARE(log.size(), 1);
        QCOMPARE(log[0].value("kind").toInt(), 11);
        // In hexadecimal, 0b is the kind 11 checked above. After the byte 01 come the group id,
        // the course id (c0 to cb, 12 bytes) and the 8 bytes of the stamp, with nothing after
        // them.
        QCOMPARE(log[0].value("body").toString().toLatin1(),
                 "0b01" + QByteArray(CourseFixture::kLid) + "c0c1c2c3c4c5c6c7c8c9cacb" + stampHex);
        const QJsonArray requests = m_bed.Requests("POST", "/");
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests[0].toObject().value("query").toString(), QStringLiteral("p=1&v=32&u="));
    }

    void refusalKeepsEverything_data()
    {
        QTest::addColumn<QByteArray>("faults");
        QTest::addColumn<QByteArray>("cid");
        QTest::addColumn<int>("status");
        const QByteArray known = ServiceTestbed::FixtureCid();
        QTest::newRow("unknown course") << QByteArray() << QByteArray::fromHex("c0c1c2c3c4c5c6c7c8c9cacb") << 404;
        QTest::newRow("server error") << QByteArray(R"({"faults":[{"kind":11,"status":503}]})") << known << 503;
        // A redirect counts as a refusal with its own status: the session is expected to report
        // 302 and not to follow it.
        QTest::newRow("redirect") << QByteArray(R"({"faults":[{"kind":11,"status":302}]})") << known << 302;
        QTest::newRow("300") << QByteArray(R"({"faults":[{"kind":11,"status":300}]})") << known << 300;
    }
    void refusalKeepsEverything()
    {
        QFETCH(QByteArray, faults);
        QFETCH(QByteArray, cid);
        QFETCH(int, status);
        ServiceTestbed::Row row;
        row.cid = cid;
        m_bed.AddCourse(row);
        if (!faults.isEmpty())
            m_bed.SetFaults(faults);
        QNetworkAccessManager network;
        ConfigureServiceNetwork(network);
        CourseSession session(network);
        Outcome outcome(session);
        Open(session, outcome, cid);
        QCOMPARE(outcome.refused, QList<int>{status});
        QVERIFY(outcome.opened.isEmpty());
        QVERIFY(!session.IsOpen());
        // A refused opening does not count as a use of the course, so "last" keeps the value
        // AddCourse gave it.
        QCOMPARE(m_bed.Stored("last", cid).toLongLong(), 1000);
        QCOMPARE(m_bed.Stored("info", cid).toByteArray(), row.info);
        QCOMPARE(m_bed.Stored("user").toByteArray(), row.user);
        QCOMPARE(m_bed.Stored("linfo").toByteArray(), row.groupInfo);
        // Clicking again retries.
        m_bed.SetFaults(R"({"faults":[]})");
        // Without this Ended() would hold at once from the first refusal, and the second opening
        // would not be waited for.
        outcome.refused.clear();
        Open(session, outcome, cid);
        // The injected faults are gone, so those cases now open, while the unknown course is still
        // refused with 404. Two logged requests show that the second try really reached the
        // server.
        QCOMPARE(outcome.opened.size(), status == 404 ? 0 : 1);
        QCOMPARE(m_bed.Requests("POST", "/").size(), 2);
    }

    void freshDocumentsAreStored()
    {
        m_bed.AddCourse(ServiceTestbed::Row());
        // "last" is stored in milliseconds since the epoch; the time taken here is its lower
        // bound.
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        QNetworkAccessManager network;
        ConfigureServiceNetwork(network);
        CourseSession session(network);
        Outcome outcome(session);
        Open(session, outcome);
        QCOMPARE(outcome.opening, 1);
        QCOMPARE(outcome.opened.size(), 1);
        QVERIFY(outcome.failures.isEmpty());

        const QString course = m_bed.fixture->CourseDir(), group = m_bed.fixture->GroupDir();
        QCOMPARE(m_bed.Stored("info").toByteArray(), Compact(m_bed.fixture->Read(course + "/info.json")));
        QCOMPARE(m_bed.Stored("data").toByteArray(), Compact(m_bed.fixture->Read(course + "/data.json")));
        QCOMPARE(m_bed.Stored("sync").toLongLong(), qint64(CourseFixture::kSyncStamp));
        QCOMPARE(m_bed.Stored("user").toByteArray(), Compact(m_bed.fixture->Read(group + "/user.json")));
        // The group info is compared by its parts, since it holds the overlay block as base64 text
        // inside the JSON.
        const QJsonObject groupInfo = Object(m_bed.Stored("linfo").toByteArray());
        QCOMPARE(groupInfo.value("path").toString(), QString(CourseFixture::kSegment));
        QCOMPARE(QByteArray::fromBase64(groupInfo.value("ovl").toString().toLatin1()), CourseFixture::OverlayBlock());
        QVERIFY(m_bed.Stored("last").toLongLong() >= before);

        const OpenedCourse &opened = outcome.opened.first();
        QCOMPARE(opened.info.value("name").toString(), QStringLiteral("Course one"));
        QCOMPARE(opened.data.size(), 6);
        QCOMPARE(opened.folder, m_bed.CourseFolder());
        // Reset() leaves the course folder empty, so the "data" folder in it has to come from the
        // opening.
        QVERIFY(QFileInfo(m_bed.CourseFolder() + "/data").isDir());
        QCOMPARE(opened.location.lid, ServiceTestbed::FixtureLid());
        QCOMPARE(opened.location.folder, m_bed.CourseFolder());
        // The path starts with a dot before the domain and ends with a slash; between them stand
        // group, segment and course, in this order.
        QCOMPARE(opened.location.contentPath, QStringLiteral(".%1/%2/%3/%4/").arg(CourseFixture::kDomain,
                 CourseFixture::kLid, CourseFixture::kSegment, CourseFixture::kCid));
        QCOMPARE(opened.location.overlayBlock, CourseFixture::OverlayBlock());
        QVERIFY(session.IsOpen());
        QCOMPARE(session.User(), opened.user);
        QCOMPARE(session.PictureFolder(), m_bed.CourseFolder() + "/data");
    }

    void replyWithoutCourseKeepsCourseDocuments()
    {
        ServiceTestbed::Row row;
        // The stored stamp equals the server's, so the reply leaves out the course documents and
        // brings just those of the group.
        row.sync = CourseFixture::kSyncStamp;
        m_bed.AddCourse(row);
        QNetworkAccessManager network;
        ConfigureServiceNetwork(network);
        CourseSession session(network);
        Outcome outcome(session);
        Open(session, outcome);
        QCOMPARE(outcome.opened.size(), 1);
        QCOMPARE(m_bed.Stored("info").toByteArray(), row.info);
        QCOMPARE(m_bed.Stored("data").toByteArray(), row.data);
        QCOMPARE(m_bed.Stored("sync").toLongLong(), qint64(CourseFixture::kSyncStamp));
        // The user document is still replaced by the server's, although the course documents stay.
        QCOMPARE(m_bed.Stored("user").toByteArray(),
                 Compact(m_bed.fixture->Read(m_bed.fixture->GroupDir() + "/user.json")));
        QVERIFY(m_bed.Stored("last").toLongLong() > 1000);
        QCOMPARE(outcome.opened.first().info.value("name").toString(), QStringLiteral("Stored name"));
        // The server's note proves that it compared the stamps and found them equal. Otherwise the
        // stored name could also come from a failed exchange.
        QCOMPARE(m_bed.Requests("POST", "/").at(0).toObject().value("note").toString(),
                 QStringLiteral("stamp 7 unchanged"));
    }

    void networkFailureOpensStoredDocuments_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::newRow("service stopped") << "stopped";
        QTest::newRow("connection reset") << "reset";
        QTest::newRow("time-out") << "timeout";
        QTest::newRow("untrusted certificate") << "tls";
    }
    void networkFailureOpensStoredDocuments()
    {
        QFETCH(QString, failure);
        ServiceTestbed::Row row;
        m_bed.AddCourse(row);
        // Only the time-out case shortens this; the others keep the program's normal limit.
        int timeout = kTransferTimeoutMs;
        if (failure == "stopped") {
            m_bed.UseService(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(ServiceTestbed::ClosedPort())));
        } else if (failure == "reset") {
            m_bed.SetFaults(R"({"faults":[{"kind":11,"drop":true}]})");
        } else if (failure == "timeout") {
            // The server holds its answer for 10 seconds and the client waits half a second, so
            // the transfer is cut off on the client's side.
            m_bed.SetFaults(R"({"faults":[{"kind":11,"stall_ms":10000}]})");
            timeout = kShortTimeoutMs;
        } else {
            // Skipped rather than failed when the machine could not provide the TLS server in
            // initTestCase().
            if (m_tlsServer.Base().isEmpty())
                QSKIP("no TLS server (openssl or Qt's TLS backend missing)");
            m_bed.UseService(m_tlsServer.Base());
        }
        QNetworkAccessManager network;
        ConfigureServiceNetwork(network, timeout);
        CourseSession session(network);
        Outcome outcome(session);
        Open(session, outcome);
        // The difference from a refusal: no status came back, so the session opens the stored
        // documents and reports no error.
        QVERIFY(outcome.refused.isEmpty());
        QCOMPARE(outcome.opened.size(), 1);
        QCOMPARE(outcome.opened.first().info.value("name").toString(), QStringLiteral("Stored name"));
        QCOMPARE(outcome.opened.first().user, Object(row.user));
        ExpectStoredDocumentsUntouched(row);
        // An opening without the network still counts as a use of the course.
        QVERIFY(m_bed.Stored("last").toLongLong() > 1000);
        QVERIFY(session.IsOpen());
        if (failure == "tls") {
            // The status is checked before the list, because a failed query of the log would look
            // like an empty one.
            const HttpResult log = m_bed.control.Get(m_tlsServer.Plain(QStringLiteral("/_dev/requests")));
            QCOMPARE(log.status, 200);
            QVERIFY(log.Json().value("requests").toArray().isEmpty()); // refused before any request
        }
    }

    void onlyOneRequestAtATime()
    {
        m_bed.AddCourse(ServiceTestbed::Row());
        ServiceTestbed::Row other;
        other.cid = QByteArray::fromHex("c0c1c2c3c4c5c6c7c8c9cacb");
        m_bed.AddCourse(other);
        QNetworkAccessManager network;
        ConfigureServiceNetwork(network);
        CourseSession session(network);
        Outcome outcome(session);
        QVERIFY(session.Open(ServiceTestbed::FixtureLid(), ServiceTestbed::FixtureCid()));
        // No event has been processed since the first call, so its reply cannot have arrived and
        // the session is still waiting for it.
        QVERIFY(!session.Open(ServiceTestbed::FixtureLid(), other.cid));
        QTRY_VERIFY_WITH_TIMEOUT(outcome.Ended(), 15000);
        QVERIFY(!session.Open(ServiceTestbed::FixtureLid(), other.cid)); // open now
        // Gives a second request, had one been sent by mistake, time to reach the server's log
        // before the counts are taken.
        QTest::qWait(300);
        QCOMPARE(outcome.opening, 1);
        QCOMPARE(outcome.opened.size(), 1);
        QCOMPARE(session.Cid(), ServiceTestbed::FixtureCid());
        QCOMPARE(m_bed.Requests("POST", "/").size(), 1);
        QCOMPARE(m_bed.Stored("last", other.cid).toLongLong(), 1000);
        // Closing is what makes the session accept another course.
        session.Close();
        QVERIFY(session.Open(ServiceTestbed::FixtureLid(), other.cid));
    }

    void wrongShapesKeepStoredDocuments_data()
    {
        QTest::addColumn<QByteArray>("body");
        // The answer has status 200, so the contents alone show that it did not come from the
        // service.
        QTest::newRow("captive portal page") << QByteArray("<html><body>Sign in to the network</body></html>");
        QTest::newRow("JSON array") << QByteArray(R"([{"lcn":{"data":{}}}])");
        QTest::newRow("empty body") << QByteArray();
        // Each document has the wrong JSON type: an array for the info and an object for the data,
        // and in "lcn" an array and a string. The stamp 9 must not be stored either.
        QTest::newRow("documents of the wrong type")
            << QByteArray(R"({"crs":{"info":[],"data":{},"sync":9},"lcn":{"data":[],"info":"x"}})");
        QTest::newRow("lcn missing") << QByteArray(R"({"crs":"x"})");
        // Valid JSON with a usable "lcn" part, so nothing but its size speaks against it: the
        // padding alone is 17 MiB, or 17825792 bytes.
        QTest::newRow("far too large")
            << QByteArray(R"({"lcn":{"data":{"exams":[]}},"pad":")") + QByteArray(17 * 1024 * 1024, 'x') + "\"}";
    }
    void wrongShapesKeepStoredDocuments()
    {
        QFETCH(QByteArray, body);
        // Created before the settings are written, since its port is known only once it listens.
        CannedAnswer portal(body);
        QVERIFY(portal.isListening());
        m_bed.UseService(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(portal.serverPort())));
        ServiceTestbed::Row row;
        m_bed.AddCourse(row);
        QNetworkAccessManager network;
        ConfigureServiceNetwork(network);
        CourseSession session(network);
        Outcome outcome(session);
        Open(session, outcome);
        QCOMPARE(outcome.opened.size(), 1);
        // The stored user document has to be what the signal carries and also what the session
        // keeps.
        QCOMPARE(outcome.opened.first().user, Object(row.user));
        QCOMPARE(session.User(), Object(row.user));
        ExpectStoredDocumentsUntouched(row);
        QVERIFY(m_bed.Stored("last").toLongLong() > 1000);
    }

    void replyReading_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("course");
        QTest::addColumn<qint64>("sync");
        QTest::addColumn<bool>("user");
        QTest::addColumn<bool>("groupInfo");
        QTest::newRow("complete") << QByteArray(R"({"crs":{"info":{},"data":[],"sync":7},"lcn":{"data":{},"info":{}}})")
                                  << true << qint64(7) << true << true;
        // This is 2^52 + 1. It does not fit 32 bits, but a double still holds it exactly, so the
        // stamp must come through unchanged.
        QTest::newRow("stamp beyond 32 bits") << QByteArray(R"({"crs":{"info":{},"data":[],"sync":4503599627370497}})")
                                              << true << qint64(4503599627370497) << false << false;
        QTest::newRow("stamp missing") << QByteArray(R"({"crs":{"info":{},"data":[]}})") << true << qint64(0)
                                       << false << false;
        // A fraction is not cut to 1, nor is the string "7" in the next case read as 7. Both count
        // as a missing stamp and give 0, while the course itself is accepted.
        QTest::newRow("stamp a fraction") << QByteArray(R"({"crs":{"info":{},"data":[],"sync":1.5}})") << true
                                          << qint64(0) << false << false;
        QTest::newRow("stamp a string") << QByteArray(R"({"crs":{"info":{},"data":[],"sync":"7"}})") << true
                                        << qint64(0) << false << false;
        // A course needs both info and data. Lacking one it is dropped, but the group part is read
        // on its own and still counts.
        QTest::newRow("course without data") << QByteArray(R"({"crs":{"info":{}},"lcn":{"data":{}}})") << false
                                             << qint64(0) << true << false;
        QTest::newRow("group info only") << QByteArray(R"({"lcn":{"info":{"path":"p"}}})") << false << qint64(0)
                                         << false << true;
        // The repeated "crs" voids the whole reply, including the sound "lcn" between the two.
        // Taking the last value, as a JSON parser commonly does, would report a course here.
        QTest::newRow("a name given twice")
            << QByteArray(R"({"crs":{"info":{},"data":[]},"lcn":{"data":{}},"crs":{"info":{},"data":[]}})") << false
            << qint64(0) << false << false;
        QTest::newRow("not JSON") << QByteArray("{\"lcn\":") << false << qint64(0) << false << false;
    }
    void replyReading()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, course);
        QFETCH(qint64, sync);
        QFETCH(bool, user);
        QFETCH(bool, groupInfo);
        // Calls the reader directly, without server or database, so these cases test the reading
        // alone.
        const CourseReply reply = ReadCourseReply(body);
        QCOMPARE(reply.hasCourse, course);
        QCOMPARE(reply.sync, sync);
        QCOMPARE(reply.hasUser, user);
        QCOMPARE(reply.hasGroupInfo, groupInfo);
    }

    // A database that refuses the reply keeps its documents and sync stamp,
    // so the next opening asks again; the course still opens, with the
    // documents received, and the failure is reported once.
    void failingDatabaseKeepsDocuments_data()
    {
        QTest::addColumn<QString>("breakage");
        QTest::addColumn<bool>("requestSent");
        QTest::addColumn<bool>("lastStored");
        // The trigger stops any update of the table, so neither the documents nor "last" can be
        // written.
        QTest::newRow("course update fails") << "CREATE TRIGGER broken BEFORE UPDATE ON courses "
                                                "BEGIN SELECT RAISE(ABORT, 'disk gone'); END" << true << false;
        // Here the course update succeeds before the group update fails. The course documents must
        // then be back at their old values, so the two belong together, while "last" is stored all
        // the same.
        QTest::newRow("group update fails after the course update")
            << "CREATE TRIGGER broken BEFORE UPDATE ON licenses BEGIN SELECT RAISE(ABORT, 'disk gone'); END" << true
            << true;
        // The course row cannot even be read, so the session fails before it sends a request and
        // nothing opens.
        QTest::newRow("course query fails") << "ALTER TABLE courses RENAME TO gone" << false << false;
    }
    void failingDatabaseKeepsDocuments()
    {
        QFETCH(QString, breakage);
        QFETCH(bool, requestSent);
        QFETCH(bool, lastStored);
        ServiceTestbed::Row row;
        m_bed.AddCourse(row);
        QSqlQuery query;
        // The damage is done after AddCourse(), which still needs the table under its own name.
        QVERIFY2(query.exec(breakage), qPrintable(query.lastError().text()));
        QNetworkAccessManager network;
        ConfigureServiceNetwork(network);
        CourseSession session(network);
        Outcome outcome(session);
        Open(session, outcome);
        // Repaired before anything is checked, because Stored() reads these tables and Reset()
        // deletes rows but neither drops triggers nor renames tables.
        QVERIFY(query.exec("DROP TRIGGER IF EXISTS broken"));
        // The case without a request is the one that renamed the table.
        if (!requestSent)
            QVERIFY(query.exec("ALTER TABLE gone RENAME TO courses"));
        QCOMPARE(outcome.failures.size(), 1);
        QCOMPARE(m_bed.Requests("POST", "/").size(), requestSent ? 1 : 0);
        ExpectStoredDocumentsUntouched(row);
        QCOMPARE(m_bed.Stored("last").toLongLong() > 1000, lastStored);
        QCOMPARE(outcome.opened.size(), requestSent ? 1 : 0);
        if (requestSent) {
            // The received documents are used for this opening though they were not stored: the
            // name is the server's "Course one", not "Stored name".
            const OpenedCourse &opened = outcome.opened.first();
            QCOMPARE(opened.info.value("name").toString(), QStringLiteral("Course one"));
            QCOMPARE(opened.data.size(), 6);
            QCOMPARE(opened.user, Object(m_bed.fixture->Read(m_bed.fixture->GroupDir() + "/user.json")));
            QCOMPARE(session.User(), opened.user);
        }
    }

    void vanishedCourseRemovesItsGroup()
    {
        // Adds the group with another course only. The fixture's course, which is opened below,
        // has no row.
        ServiceTestbed::Row other;
        other.cid = QByteArray::fromHex("c0c1c2c3c4c5c6c7c8c9cacb");
        m_bed.AddCourse(other);
        QNetworkAccessManager network;
        ConfigureServiceNetwork(network);
        CourseSession session(network);
        Outcome outcome(session);
        Open(session, outcome);
        QCOMPARE(outcome.vanished, QList<QByteArray>{ServiceTestbed::FixtureLid()});
        QVERIFY(!session.IsOpen());
        // An invalid value means that the row is gone. The other course of the group goes with it,
        // and no request is sent.
        QVERIFY(!m_bed.Stored("user").isValid());
        QVERIFY(!m_bed.Stored("info", other.cid).isValid());
        QVERIFY(m_bed.Requests("POST", "/").isEmpty());
    }

    void examCheck_data()
    {
        QTest::addColumn<QByteArray>("lid");
        QTest::addColumn<QByteArray>("exam");
        QTest::addColumn<int>("error");
        QTest::addColumn<int>("wait");
        QTest::addColumn<QByteArray>("faults");
        QTest::newRow("exam with a wait") << ServiceTestbed::FixtureLid() << QByteArray::fromHex(CourseFixture::kExam)
                                          << 0 << CourseFixture::kExamWaitSeconds << QByteArray();
        QTest::newRow("exam without a wait") << ServiceTestbed::FixtureLid()
                                             << QByteArray::fromHex(CourseFixture::kOpenExam) << 0 << 0 << QByteArray();
        QTest::newRow("unknown group") << QByteArray::fromHex("ffffffffffffffffffffffff")
                                       << QByteArray::fromHex(CourseFixture::kExam)
                                       << int(QNetworkReply::ContentNotFoundError) << 0 << QByteArray();
        // The fault pads the reply by 1048576 bytes (1 MiB). The check is expected to end as
        // cancelled and to report the exam's wait along with the error.
        QTest::newRow("oversized reply") << ServiceTestbed::FixtureLid() << QByteArray::fromHex(CourseFixture::kExam)
                                         << int(QNetworkReply::OperationCanceledError) << CourseFixture::kExamWaitSeconds
                                         << QByteArray(R"({"faults":[{"kind":50,"pad":1048576}]})");
    }
    void examCheck()
    {
        QFETCH(QByteArray, lid);
        QFETCH(QByteArray, exam);
        QFETCH(int, error);
        QFETCH(int, wait);
        QFETCH(QByteArray, faults);
        if (!faults.isEmpty())
            m_bed.SetFaults(faults);
        QNetworkAccessManager network;
        ConfigureServiceNetwork(network);
        CourseSession session(network);
        // Finding no row, this opening sends no request, so the single POST counted below is the
        // exam check.
        session.Open(lid, ServiceTestbed::FixtureCid()); // no row: only lid is kept for the check
        QList<QPair<int, int>> results;
        session.CheckExam(lid, exam, [&](int e, int w) { results.append({e, w}); });
        QTRY_COMPARE_WITH_TIMEOUT(results.size(), 1, 15000);
        QCOMPARE(results.first(), qMakePair(error, wait));
        const QJsonArray checks = m_bed.Requests("POST", "/");
        QCOMPARE(checks.size(), 1);
        QCOMPARE(checks[0].toObject().value("kind").toInt(), 50);
    }

    void passedExamIsStored()
    {
        m_bed.AddCourse(ServiceTestbed::Row());
        QNetworkAccessManager network;
        ConfigureServiceNetwork(network);
        CourseSession session(network);
        Outcome outcome(session);
        Open(session, outcome);
        // The id is given as bytes, so the capitals of this literal are lost and the stored text
        // is in small letters. The new exam is added behind the one already in the server's user
        // document.
        session.AddPassedExam(ServiceTestbed::FixtureLid(), QByteArray::fromHex("5F00000000000000000000E1"));
        const QJsonObject stored = Object(m_bed.Stored("user").toByteArray());
        QCOMPARE(stored.value("exams").toArray(), (QJsonArray{"5f00000000000000000000e0", "5f00000000000000000000e1"}));
        // The default of -1 tells a missing "confs" from a stored 0.
        QCOMPARE(stored.value("confs").toInt(-1), 0);
        QCOMPARE(session.User(), stored);
        QVERIFY(outcome.failures.isEmpty());
    }

    // An exam of another group than the open course's: its own group's user
    // document takes the pass; the open one stays as it was.
    void passedExamOfAnotherGroupIsStoredThere()
    {
        m_bed.AddCourse(ServiceTestbed::Row());
        const QByteArray otherLid = QByteArray::fromHex("00000000000000000000aa01");
        // AddCourse() writes rows for the fixture's group alone, so the second group is inserted
        // directly; it has no course.
        QSqlQuery group;
        group.prepare(QStringLiteral("INSERT INTO licenses (lid, user, info) VALUES (?, ?, '{}')"));
        group.addBindValue(otherLid);
        group.addBindValue(QByteArray(R"({"confs":1,"exams":["5f00000000000000000000e7"]})"));
        QVERIFY(group.exec());
        QNetworkAccessManager network;
        ConfigureServiceNetwork(network);
        CourseSession session(network);
        Outcome outcome(session);
        Open(session, outcome);
        // Taken after the opening, which replaced the user document, and before the pass is added,
        // so a change to the open group would show.
        const QJsonObject openUser = session.User();
        session.AddPassedExam(otherLid, QByteArray::fromHex("5F00000000000000000000E1"));
        QSqlQuery user;
        user.prepare(QStringLiteral("SELECT user FROM licenses WHERE lid = ?"));
        user.addBindValue(otherLid);
        QVERIFY(user.exec() && user.next());
        const QJsonObject stored = Object(user.value(0).toByteArray());
        // The pass joins the exam that group already had, and its "confs" stays at 1.
        QCOMPARE(stored.value("exams").toArray(), (QJsonArray{"5f00000000000000000000e7", "5f00000000000000000000e1"}));
        QCOMPARE(stored.value("confs").toInt(-1), 1);
        QCOMPARE(Object(m_bed.Stored("user").toByteArray()), openUser);
        QCOMPARE(session.User(), openUser);
        QVERIFY(outcome.failures.isEmpty());
    }
};

// No widgets are used here, so a QCoreApplication is enough and the tests run without a display.
QTEST_GUILESS_MAIN(TestCourseExchange)
#include "tst_courseexchange.moc"
