// The course service side of quillmoret-devserver, over real loopback HTTP:
// course request and its sync-stamp rule, exam check, upload records,
// pictures and the update check.

#include "CourseFixture.h"
#include "DevServerProcess.h"
#include "HttpClient.h"
#include "RawHttp.h"
#include "RequestBodies.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

using namespace bodies;

// Runs one devserver over a temporary course folder and checks its replies, and where needed its
// upload log, against what the fixture put there. The tests share the folder, the server and the
// client, so each test that edits a fixture file also writes the old content back. Edits made
// while the server runs must show in the next reply. init() removes the upload log before every
// test and data row, so the line counts start from zero.
class TestDevServerService : public QObject
{
    Q_OBJECT

private:
    QList<QJsonObject> UploadLines() const;

    // Declared first and so destroyed last: the folder is removed only after the client, the
    // server object and the fixture are gone.
    QTemporaryDir dir_;
    // Built in initTestCase(), once the temporary folder is known to be valid.
    std::unique_ptr<CourseFixture> fixture_;
    DevServerProcess server_;
    HttpClient http_;
    const QByteArray lid_ = Hex(CourseFixture::kLid);
    const QByteArray cid_ = Hex(CourseFixture::kCid);

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void courseRequestFollowsTheSyncStamp_data();
    void courseRequestFollowsTheSyncStamp();
    void courseRequestSeesAChangedStamp();
    void courseRequestRejectsMalformedBodies_data();
    void courseRequestRejectsMalformedBodies();
    void courseRequestWithBrokenDocumentIs500();
    void examCheckSendsTheWait_data();
    void examCheckSendsTheWait();
    void examCheckSendsBrokenWaits();
    void uploadRecordsAreLoggedDecoded();
    void duplicateUploadsAreAccepted();
    void malformedUploadsAreRejectedAndLogged_data();
    void malformedUploadsAreRejectedAndLogged();
    void passingExamResultJoinsTheUserDocument_data();
    void passingExamResultJoinsTheUserDocument();
    void picturesArePlainFileNamesOnly_data();
    void picturesArePlainFileNamesOnly();
    void updateCheckAnswersFromTheFolder();
};

// Reads the upload log as one JSON object per line. The newline at the end of the log leaves an
// empty piece after the split, which is skipped. A line that is not valid JSON becomes an empty
// object: it still counts in size(), and the field checks then fail.
QList<QJsonObject> TestDevServerService::UploadLines() const
{
    QList<QJsonObject> lines;
    for (const QByteArray &line : fixture_->Read("uploads.log").split('\n')) {
        if (!line.isEmpty())
            lines.append(QJsonDocument::fromJson(line).object());
    }
    return lines;
}

// The fixture fills the folder before the server starts on it. When a check fails here, Qt Test
// runs none of the test functions, so no test meets a missing server.
void TestDevServerService::initTestCase()
{
    QVERIFY(dir_.isValid());
    fixture_ = std::make_unique<CourseFixture>(dir_.path());
    QVERIFY2(server_.Start(dir_.path()), qPrintable(server_.Error()));
}

// The result of remove() is ignored because the log may not exist yet. Removing it under a running
// server works only while the server opens the log by name for new records: with a handle kept
// open, later lines would miss the new file.
void TestDevServerService::init()
{
    QFile::remove(dir_.filePath("uploads.log"));
}

// A result other than 0 from Stop() fails the run even when each test has passed.
void TestDevServerService::cleanupTestCase()
{
    QCOMPARE(server_.Stop(), 0);
}

// Only the row whose stamp equals the fixture's expects no course documents. Any difference is
// enough to get them, also with 0 or a negative number, which has to survive the trip as a signed
// value.
void TestDevServerService::courseRequestFollowsTheSyncStamp_data()
{
    QTest::addColumn<qint64>("sentStamp");
    QTest::addColumn<bool>("documentsSent");
    QTest::newRow("never synced") << qint64(0) << true;
    QTest::newRow("older stamp") << qint64(6) << true;
    QTest::newRow("same stamp") << qint64(CourseFixture::kSyncStamp) << false;
    QTest::newRow("negative stamp") << qint64(-7) << true;
}

void TestDevServerService::courseRequestFollowsTheSyncStamp()
{
    QFETCH(qint64, sentStamp);
    QFETCH(bool, documentsSent);
    const HttpResult r = http_.Post(server_.Service(), CourseRequest(lid_, cid_, sentStamp));
    QCOMPARE(r.status, 200);
    const QJsonObject reply = r.Json();
    // The key itself must be absent when the stamps match; an empty "crs" object would fail here.
    QCOMPARE(reply.contains("crs"), documentsSent);
    if (documentsSent) {
        const QJsonObject crs = reply["crs"].toObject();
        QCOMPARE(crs["info"].toObject()["name"].toString(), QStringLiteral("Course one"));
        QCOMPARE(crs["data"].toArray().size(), 6);
        QCOMPARE(crs["sync"].toVariant().toLongLong(), qint64(CourseFixture::kSyncStamp));
    }
    // The group's documents come with every reply.
    const QJsonObject lcn = reply["lcn"].toObject();
    QCOMPARE(lcn["data"].toObject()["exams"].toArray().first().toString(), QStringLiteral("5f00000000000000000000e0"));
    const QJsonObject info = lcn["info"].toObject();
    QCOMPARE(info["path"].toString(), QString(CourseFixture::kSegment));
    QCOMPARE(info["dom"].toString(), QStringLiteral(".cdn.quill.test/"));
    // The overlay block is binary and travels as base64 text inside the JSON, so it is decoded
    // before the comparison.
    QCOMPARE(QByteArray::fromBase64(info["ovl"].toString().toLatin1()), CourseFixture::OverlayBlock());
}

// Changes the stamp file under the running server, then asks once with the old stamp and once with
// the new one. The first reply must carry the course with the new stamp, the second must leave it
// out.
void TestDevServerService::courseRequestSeesAChangedStamp()
{
    const QString syncFile = fixture_->CourseDir() + "/sync";
    fixture_->Write(syncFile, "123456789012");
    const HttpResult changed = http_.Post(server_.Service(), CourseRequest(lid_, cid_, CourseFixture::kSyncStamp));
    const HttpResult again = http_.Post(server_.Service(), CourseRequest(lid_, cid_, 123456789012));
    // Put back before the checks, because a failing QCOMPARE returns from the function at once and
    // later tests would then meet the changed stamp.
    fixture_->Write(syncFile, QByteArray::number(CourseFixture::kSyncStamp));
    // 123456789012 does not fit in 32 bits, so toInt() would give its default 0 here; the value is
    // read as a 64-bit number instead.
    QCOMPARE(changed.Json()["crs"].toObject()["sync"].toVariant().toLongLong(), 123456789012LL);
    QCOMPARE(again.status, 200);
    QVERIFY(!again.Json().contains("crs"));
}

// Most rows take one valid request and alter a single thing, so the status has one possible cause.
// Bodies of the wrong form expect 400, while well-formed requests for ids the server does not have
// expect 404.
void TestDevServerService::courseRequestRejectsMalformedBodies_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<int>("status");
    const QByteArray good = CourseRequest(Hex(CourseFixture::kLid), Hex(CourseFixture::kCid), 0);
    QByteArray otherVersion = good;
    otherVersion[1] = 2;
    const QByteArray binary = "application/octet-stream";
    QTest::newRow("one byte short") << good.left(good.size() - 1) << binary << 400;
    // Adding the char '\0' appends one zero byte. The string literal "\0" would append nothing, as
    // it ends at its first character.
    QTest::newRow("one byte long") << good + '\0' << binary << 400;
    QTest::newRow("format version 2") << otherVersion << binary << 400;
    QTest::newRow("empty body") << QByteArray() << binary << 400;
    QTest::newRow("unknown kind") << QByteArray("\x0c\x01") + good.mid(2) << binary << 400;
    QTest::newRow("json content type") << good << QByteArray("application/json") << 400;
    QTest::newRow("unknown group")
        << CourseRequest(Hex("ffffffffffffffffffffffff"), Hex(CourseFixture::kCid), 0) << binary << 404;
    QTest::newRow("unknown course")
        << CourseRequest(Hex(CourseFixture::kLid), Hex("ffffffffffffffffffffffff"), 0) << binary << 404;
}

// A refused request must also leave exactly one log line with the same status and the whole body
// in hexadecimal, so that the bytes sent can be recovered from the log.
void TestDevServerService::courseRequestRejectsMalformedBodies()
{
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, contentType);
    QFETCH(int, status);
    QCOMPARE(http_.Post(server_.Service(), body, contentType).status, status);
    const QList<QJsonObject> lines = UploadLines();
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines[0]["status"].toInt(), status);
    QCOMPARE(lines[0]["body"].toString().toLatin1(), body.toHex());
}

// Stamp 0 differs from the fixture's, so the server needs data.json and fails on it. The matching
// stamp needs no course documents and still gets 200. Both requests are sent while the file is
// broken, and it is restored before the first check can return.
void TestDevServerService::courseRequestWithBrokenDocumentIs500()
{
    const QString data = fixture_->CourseDir() + "/data.json";
    const QByteArray saved = fixture_->Read(data);
    // The text stops after a colon, so it cannot be parsed as JSON.
    fixture_->Write(data, "[{\"type\": ");
    const HttpResult broken = http_.Post(server_.Service(), CourseRequest(lid_, cid_, 0));
    const HttpResult unchanged = http_.Post(server_.Service(), CourseRequest(lid_, cid_, CourseFixture::kSyncStamp));
    fixture_->Write(data, saved);
    QCOMPARE(broken.status, 500);
    // Without "crs" the broken document is not read.
    QCOMPARE(unchanged.status, 200);
}

// The wait is compared as header text, so an exam without one must answer "0". The refused rows
// expect an empty wait.
void TestDevServerService::examCheckSendsTheWait_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("wait");
    const QByteArray lid = Hex(CourseFixture::kLid);
    const QByteArray check = ExamCheck(lid, Hex(CourseFixture::kExam));
    QTest::newRow("exam with a wait") << check << 200 << QByteArray("90");
    QTest::newRow("exam without a wait") << ExamCheck(lid, Hex(CourseFixture::kOpenExam)) << 200 << QByteArray("0");
    QTest::newRow("unknown group") << ExamCheck(Hex("ffffffffffffffffffffffff"), Hex(CourseFixture::kExam)) << 404
                                   << QByteArray();
    QTest::newRow("short exam id") << check.left(check.size() - 1) << 400 << QByteArray();
    // The body must end after the exam id; a further id is refused, not ignored.
    QTest::newRow("course id added") << check + Hex(CourseFixture::kCid) << 400 << QByteArray();
    // The length 2 is given because the literal contains a zero byte: without it the QByteArray
    // would end after \x32 and the body would be one byte short, which tests something else.
    QTest::newRow("format version 0") << QByteArray("\x32\x00", 2) + check.mid(2) << 400 << QByteArray();
}

// waits.json may hold a text, sent as written, or null, which leaves the
// header out: what a broken service might answer.
void TestDevServerService::examCheckSendsBrokenWaits()
{
    const QString waits = fixture_->GroupDir() + "/waits.json";
    const QByteArray before = fixture_->Read(waits);
    // Restores the file on every way out, including the early return of a failing QCOMPARE. The
    // lambda refers to waits and before, which are declared above it and so still exist when it
    // runs.
    const auto restore = qScopeGuard([&] { fixture_->Write(waits, before); });
    const QByteArray check = ExamCheck(Hex(CourseFixture::kLid), Hex(CourseFixture::kExam));
    fixture_->Write(waits, QByteArray(R"({")") + CourseFixture::kExam + R"(": "soon"})");
    HttpResult r = http_.Post(server_.Service(), check);
    QCOMPARE(r.status, 200);
    QCOMPARE(r.Header("x-wait"), QByteArray("soon"));
    fixture_->Write(waits, QByteArray(R"({")") + CourseFixture::kExam + R"(": null})");
    r = http_.Post(server_.Service(), check);
    QCOMPARE(r.status, 200);
    // Searches the raw header list, which tells a missing header from an empty one. Names are put
    // in lower case first because HTTP header names do not depend on case.
    QVERIFY(std::none_of(r.headers.begin(), r.headers.end(),
                         [](const QNetworkReply::RawHeaderPair &h) { return h.first.toLower() == "x-wait"; }));
}

void TestDevServerService::examCheckSendsTheWait()
{
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    QFETCH(QByteArray, wait);
    const HttpResult r = http_.Post(server_.Service(), body);
    QCOMPARE(r.status, status);
    QCOMPARE(r.Header("x-wait"), wait);
}

// Sends a playback log and an exam result and expects their fields, decoded, as two log lines in
// the order of sending.
void TestDevServerService::uploadRecordsAreLoggedDecoded()
{
    const QByteArray log = PlaybackLog(lid_, cid_, Hex(CourseFixture::kVideo), {{0, 20}, {60, 62}});
    // The count is 0 because option 2 is not the right answer to this question; a count that
    // disagrees with the answers would be refused.
    const QByteArray result = ExamResult(lid_, cid_, Hex(CourseFixture::kOpenExam), 0,
                                         {{Hex(CourseFixture::kQuestions[0]), 2}});
    QCOMPARE(http_.Post(server_.Service(), log).status, 200);
    QCOMPARE(http_.Post(server_.Service(), result).status, 200);

    const QList<QJsonObject> lines = UploadLines();
    QCOMPARE(lines.size(), 2);
    // 110 is 0x6e, the first byte of a playback log.
    QCOMPARE(lines[0]["kind"].toInt(), 110);
    QCOMPARE(lines[0]["lid"].toString(), QString(CourseFixture::kLid));
    QCOMPARE(lines[0]["cid"].toString(), QString(CourseFixture::kCid));
    QCOMPARE(lines[0]["media"].toString(), QString(CourseFixture::kVideo));
    // The extra parentheses keep the commas inside the braces from being taken as separators of
    // the macro's arguments.
    QCOMPARE(lines[0]["spans"].toArray(), (QJsonArray{QJsonArray{0, 20}, QJsonArray{60, 62}}));
    QCOMPARE(lines[1]["kind"].toInt(), 111);
    QCOMPARE(lines[1]["exam"].toString(), QString(CourseFixture::kOpenExam));
    QCOMPARE(lines[1]["correct"].toInt(), 0);
    QCOMPARE(lines[1]["answers"].toArray(),
             (QJsonArray{QJsonObject{{"question", CourseFixture::kQuestions[0]}, {"option", 2}}}));
}

// The same bytes sent twice get 200 twice and leave two equal records: the log keeps repeats.
void TestDevServerService::duplicateUploadsAreAccepted()
{
    const QByteArray log = PlaybackLog(lid_, cid_, Hex(CourseFixture::kAudio), {{1, 2}});
    QCOMPARE(http_.Post(server_.Service(), log).status, 200);
    QCOMPARE(http_.Post(server_.Service(), log).status, 200);
    const QList<QJsonObject> lines = UploadLines();
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0]["spans"], lines[1]["spans"]);
}

// Each body has one thing wrong and is otherwise consistent, so the refusal cannot come from
// another rule. The cut answer, for example, uses option 0 with a count of 1, which agree with
// each other.
void TestDevServerService::malformedUploadsAreRejectedAndLogged_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    const QByteArray lid = Hex(CourseFixture::kLid);
    const QByteArray cid = Hex(CourseFixture::kCid);
    const QByteArray media = Hex(CourseFixture::kVideo);
    const QByteArray exam = Hex(CourseFixture::kOpenExam);
    const QByteArray question = Hex(CourseFixture::kQuestions[0]);
    const QByteArray log = PlaybackLog(lid, cid, media, {{0, 20}});
    QTest::newRow("log without spans") << PlaybackLog(lid, cid, media, {}) << 400;
    QTest::newRow("log with half a span") << log.left(log.size() - 2) << 400;
    QTest::newRow("log span ending before it starts") << PlaybackLog(lid, cid, media, {{20, 10}}) << 400;
    QTest::newRow("log format version 2") << QByteArray("\x6e\x02") + log.mid(2) << 400;
    QTest::newRow("result without the count") << ExamResult(lid, cid, exam, 0, {}).chopped(1) << 400;
    QTest::newRow("result with a cut answer") << ExamResult(lid, cid, exam, 1, {{question, 0}}).chopped(1) << 400;
    QTest::newRow("result with option 4") << ExamResult(lid, cid, exam, 0, {{question, 4}}) << 400;
    // Option 1 is wrong for this question, so the true count is 0 and the reported 1 does not
    // match. The server has to work out the count from the answers to notice.
    QTest::newRow("result counting a wrong answer") << ExamResult(lid, cid, exam, 1, {{question, 1}}) << 400;
    QTest::newRow("record of an unknown course")
        << PlaybackLog(lid, Hex("ffffffffffffffffffffffff"), media, {{0, 20}}) << 404;
}

void TestDevServerService::malformedUploadsAreRejectedAndLogged()
{
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    QCOMPARE(http_.Post(server_.Service(), body).status, status);
    const QList<QJsonObject> lines = UploadLines();
    QCOMPARE(lines.size(), 1);
    QVERIFY(!lines[0]["rejected"].toString().isEmpty());
    // char may be signed, so the byte goes through quint8 to stay within 0 to 255. Rows of this
    // test need a body of at least one byte, since body[0] is read here.
    QCOMPARE(lines[0]["kind"].toInt(), int(quint8(body[0])));
    QCOMPARE(lines[0]["body"].toString().toLatin1(), body.toHex());
}

// One right answer of three is 33.33 %, well below the mark.
void TestDevServerService::passingExamResultJoinsTheUserDocument_data()
{
    QTest::addColumn<int>("correct");
    QTest::addColumn<bool>("passes");
    // Three questions, mark 67: 2 of 3 is 66.67 %, which rounds up to 67.
    QTest::newRow("1 of 3") << 1 << false;
    QTest::newRow("2 of 3") << 2 << true;
}

// Reports the same result twice, then reads the group's exam list through a course request. The
// matching stamp is enough for that, since the group's documents come with every reply.
void TestDevServerService::passingExamResultJoinsTheUserDocument()
{
    QFETCH(int, correct);
    QFETCH(bool, passes);
    const QString userFile = fixture_->GroupDir() + "/user.json";
    const QByteArray savedUser = fixture_->Read(userFile);
    QVector<QPair<QByteArray, quint8>> answers;
    // Option 0 is the right answer and option 1 a wrong one. With correct = 2 the options are 0,
    // 0, 1, so the count sent agrees with the answers and the record is accepted.
    for (int i = 0; i < 3; ++i)
        answers.append({Hex(CourseFixture::kQuestions[i]), quint8(i < correct ? 0 : 1)});
    const QByteArray result = ExamResult(lid_, cid_, Hex(CourseFixture::kExam), quint8(correct), answers);
    QCOMPARE(http_.Post(server_.Service(), result).status, 200);
    QCOMPARE(http_.Post(server_.Service(), result).status, 200);
    const HttpResult course = http_.Post(server_.Service(), CourseRequest(lid_, cid_, CourseFixture::kSyncStamp));
    // Restored before the list is compared, so a mismatch there does not leave the exam in the
    // user document.
    fixture_->Write(userFile, savedUser);

    QJsonArray expected{"5f00000000000000000000e0"};
    if (passes)
        expected.append(CourseFixture::kExam);  // once, although reported twice
    QCOMPARE(course.Json()["lcn"].toObject()["data"].toObject()["exams"].toArray(), expected);
}

// player.txt exists in the folder above the pictures, so 404 in the two rows that aim at it means
// the path was refused, not that the file is missing. The first row shows that a query after the
// name does not disturb the lookup.
void TestDevServerService::picturesArePlainFileNamesOnly_data()
{
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<int>("status");
    QTest::newRow("plain name") << QByteArray("/img/course.png?p=1&v=32&u=") << 200;
    QTest::newRow("missing picture") << QByteArray("/img/none.png") << 404;
    QTest::newRow("encoded slash") << QByteArray("/img/sub%2Finner.png") << 404;
    QTest::newRow("sub-folder") << QByteArray("/img/sub/inner.png") << 404;
    QTest::newRow("parent folder") << QByteArray("/img/../player.txt") << 404;
    QTest::newRow("encoded parent") << QByteArray("/img/%2e%2e%2fplayer.txt") << 404;
    QTest::newRow("dot dot") << QByteArray("/img/..") << 404;
    QTest::newRow("folder itself") << QByteArray("/img/") << 404;
}

// Sends the request line as raw bytes, because a URL class or HTTP client may resolve ".." or
// change the escapes before sending, and the server would never see the path under test.
void TestDevServerService::picturesArePlainFileNamesOnly()
{
    QFETCH(QByteArray, target);
    QFETCH(int, status);
    const QByteArray response = RawExchange(server_.Port(), "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                                                              "Connection: close\r\n\r\n");
    QCOMPARE(StatusOf(response), status);
    if (status == 200)
        QVERIFY(response.endsWith("\r\n\r\npicture bytes"));
}

// The second request runs while player.txt is renamed away, which shows that the answer depends on
// the file at the time of the request. The name is put back before the status is checked, so a
// wrong status cannot leave the file missing.
void TestDevServerService::updateCheckAnswersFromTheFolder()
{
    const HttpResult r = http_.Get(server_.Service("/player/"));
    QCOMPARE(r.status, 200);
    QCOMPARE(r.body, QByteArray("30-33"));

    QVERIFY(QFile::rename(dir_.filePath("player.txt"), dir_.filePath("player.off")));
    const HttpResult missing = http_.Get(server_.Service("/player/"));
    QVERIFY(QFile::rename(dir_.filePath("player.off"), dir_.filePath("player.txt")));
    QCOMPARE(missing.status, 404);
}

// Creates a QCoreApplication, which the network classes need, without any GUI. The .moc file is
// included below because the class with Q_OBJECT is declared in this source file.
QTEST_GUILESS_MAIN(TestDevServerService)
#include "tst_devserver_service.moc"
