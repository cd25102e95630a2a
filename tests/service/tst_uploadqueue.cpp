// The upload queue against the real devserver: records queued while the
// service is down arrive after the next start; queue-only records wait for
// it; refused and failed sends keep their rows; a failed insert still sends;
// a program killed between insert and reply loses nothing.
//
// Run with "--queue-and-wait PROFILE" the binary is that program: it queues
// one record, says "queued" and waits for its reply until it is killed.

#include "Database.h"
#include "Deployment.h"
#include "ServiceNetwork.h"
#include "ServiceTestbed.h"
#include "UploadQueue.h"

#include <QDir>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QtEndian>
#include <QtTest>

#include <cstdio>

namespace {

// main() compares its first argument with this, and the kill test passes it when it starts this
// same binary.
constexpr char kChildFlag[] = "--queue-and-wait";
// Applies to each wait on the child separately, not to the whole test.
constexpr int kChildLimitMs = 15000;
// The queue does not store this number: the body of such a record begins with byte 0x6e, which the
// service logs as kind 110. An exam result begins with 0x6f, kind 111.
constexpr int kPlaybackLog = -1;
constexpr int kExamResult = -2;

// Packs one stretch as two big-endian 16-bit numbers: Span(5, 9) gives the bytes 00 05 00 09.
QByteArray Span(qint16 start, qint16 end)
{
    char bytes[4];
    qToBigEndian(start, bytes);
    qToBigEndian(end, bytes + 2);
    // The length must be given, since small numbers contain zero bytes at which a C string would
    // end.
    return QByteArray(bytes, sizeof bytes);
}

// The payload of a playback log here is the video's id as raw bytes, followed by exactly one
// stretch.
QByteArray PlaybackLog(qint16 start, qint16 end)
{
    return QByteArray::fromHex(CourseFixture::kVideo) + Span(start, end);
}

// Reads what is still queued straight from the table. The order by id is the order of insertion,
// so tests can compare rows by position.
QList<QPair<qint64, QByteArray>> Rows()
{
    QList<QPair<qint64, QByteArray>> rows;
    QSqlQuery query(QStringLiteral("SELECT id, body FROM uploads ORDER BY id"));
    while (query.next())
        rows.append({query.value(0).toLongLong(), query.value(1).toByteArray()});
    return rows;
}

// A record without the field gives an empty array.
QJsonArray Spans(const QJsonObject &record)
{
    return record.value("spans").toArray();
}

// The child program: one record, sent, reply awaited until killed.
int QueueAndWait(const QString &profile)
{
    // The child shares nothing in memory with the test that starts it, so it opens the database
    // and loads the service's settings from the profile folder itself. The return values tell
    // apart a database that does not open (2) and a record that was not stored (3).
    if (!OpenDatabase(profile))
        return 2;
    Deployment::Load(QDir(profile).filePath(QStringLiteral("deployment.ini")));
    Deployment::ApplyNetworkSettings();
    QNetworkAccessManager network;
    ConfigureServiceNetwork(network);
    UploadQueue queue(network);
    // The last argument false asks for sending at once. An id of 0 means the insert failed, and
    // "queued" must not be printed then, because the parent takes it as proof of a stored row.
    if (queue.Add(kPlaybackLog, ServiceTestbed::FixtureLid(), ServiceTestbed::FixtureCid(), PlaybackLog(5, 9), false) <= 0)
        return 3;
    std::printf("queued\n");
    // Standard output to a pipe is buffered in blocks; without the flush the line would stay in
    // the child and the parent would wait in vain.
    std::fflush(stdout);
    // The upload needs a running event loop. Nothing here ends the loop, so the process stays
    // until the parent kills it.
    return QCoreApplication::exec();
}

} // namespace

// A program run is played by a network manager and an UploadQueue in a scope of their own; the
// database outlives them, so a second queue on it stands for the next start. The tests wait for
// the queue's Finished signal, then compare what is left in the table, through Rows(), with what
// the devserver logged, through Requests() and Uploads(). The kill test uses a real second process
// instead, since a queue destroyed in an orderly way would not show the same thing.
class TestUploadQueue : public QObject
{
    Q_OBJECT

private:
    ServiceTestbed m_bed;

private slots:
    void initTestCase() { QVERIFY2(m_bed.Start(), qPrintable(m_bed.Error())); }
    // Runs before every test and every data row, so row counts and request counts below start from
    // nothing.
    void init() { m_bed.Reset(); }

    void recordsQueuedOfflineArriveAfterNextStart()
    {
        const QByteArray lid = ServiceTestbed::FixtureLid(), cid = ServiceTestbed::FixtureCid();
        {
            m_bed.UseService(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(ServiceTestbed::ClosedPort())));
            QNetworkAccessManager network;
            ConfigureServiceNetwork(network);
            UploadQueue queue(network);
            QCOMPARE(queue.ResendAll(), 0); // an empty table sends nothing
            QSignalSpy finished(&queue, &UploadQueue::Finished);
            queue.Add(kPlaybackLog, lid, cid, PlaybackLog(0, 20), false);
            queue.Add(kExamResult, lid, cid, ServiceTestbed::PassingExamResult(), false);
            queue.Add(kPlaybackLog, lid, cid, PlaybackLog(60, 62), true);
            // Three records but two reports: the one added with true is stored without a send and
            // so reports nothing.
            QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 2, 15000);
            for (const QList<QVariant> &report : finished)
                QCOMPARE(report.at(1).toBool(), false);
        }
        const auto rows = Rows();
        QCOMPARE(rows.size(), 3);
        // A stored body is two header bytes, the learner's id, the course's id and then the
        // payload, exactly as given to Add.
        QCOMPARE(rows[0].second, QByteArray("\x6e\x01") + lid + cid + PlaybackLog(0, 20));
        QCOMPARE(rows[1].second, QByteArray("\x6f\x01") + lid + cid + ServiceTestbed::PassingExamResult());

        // The next start, with the service back.
        m_bed.UseDevServer();
        QNetworkAccessManager network;
        ConfigureServiceNetwork(network);
        UploadQueue queue(network);
        QSignalSpy finished(&queue, &UploadQueue::Finished);
        // The queue-only record counts too: on a new start it is sent like the two that failed.
        QCOMPARE(queue.ResendAll(), 3);
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 3, 15000);
        for (const QList<QVariant> &report : finished)
            QCOMPARE(report.at(1).toBool(), true);
        QCOMPARE(Rows().size(), 0);

        QList<QJsonObject> log = m_bed.Uploads();
        QCOMPARE(log.size(), 3);
        std::sort(log.begin(), log.end(), [](const QJsonObject &a, const QJsonObject &b) {
            return QJsonDocument(a).toJson() < QJsonDocument(b).toJson();
        });
        QStringList kinds;
        for (const QJsonObject &record : log) {
            QCOMPARE(record.value("lid").toString(), QString(CourseFixture::kLid));
            QCOMPARE(record.value("cid").toString(), QString(CourseFixture::kCid));
            kinds << QString::number(record.value("kind").toInt());
        }
        kinds.sort();
        // 110 and 111 are the first body bytes 0x6e and 0x6f in decimal. The list is sorted
        // because the records may arrive in any order.
        QCOMPARE(kinds, (QStringList{"110", "110", "111"}));
        // A set of compact JSON texts, again so that the order of arrival does not matter.
        QSet<QString> spans;
        for (const QJsonObject &record : log)
            if (record.value("kind").toInt() == 110)
                spans.insert(QString::fromUtf8(QJsonDocument(Spans(record)).toJson(QJsonDocument::Compact)));
        QCOMPARE(spans, (QSet<QString>{"[[0,20]]", "[[60,62]]"}));
    }

    void queueOnlyRecordWaitsForNextStart()
    {
        const QByteArray lid = ServiceTestbed::FixtureLid(), cid = ServiceTestbed::FixtureCid();
        {
            QNetworkAccessManager network;
            ConfigureServiceNetwork(network);
            UploadQueue queue(network);
            QSignalSpy finished(&queue, &UploadQueue::Finished);
            const qint64 waiting = queue.Add(kPlaybackLog, lid, cid, PlaybackLog(1, 2), true);
            const qint64 sent = queue.Add(kPlaybackLog, lid, cid, PlaybackLog(3, 4), false);
            // Ids rise in the order of the Add calls, which lets the checks below tell the two
            // records apart.
            QVERIFY(waiting > 0 && sent > waiting);
            QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 15000);
            QCOMPARE(finished.first().at(0).toLongLong(), sent);
            // The report of the sent record is already in; the extra time gives a wrongly sent
            // queue-only record the chance to show up as a second report or request.
            QTest::qWait(300);
            QCOMPARE(finished.count(), 1);
            QCOMPARE(m_bed.Requests("POST", "/").size(), 1);
            QCOMPARE(Rows().size(), 1);
            QCOMPARE(Rows().first().first, waiting);
        }
        QNetworkAccessManager network;
        ConfigureServiceNetwork(network);
        UploadQueue queue(network);
        QSignalSpy finished(&queue, &UploadQueue::Finished);
        QCOMPARE(queue.ResendAll(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 15000);
        QCOMPARE(Rows().size(), 0);
        // One record from each of the two queues.
        QCOMPARE(m_bed.Uploads().size(), 2);
    }

    // What waits and since when, as the courses list's mark reads it, and
    // sending now: a record already on its way is not sent a second time.
    void waitingRecordsAndSendingNow()
    {
        const QByteArray lid = ServiceTestbed::FixtureLid(), cid = ServiceTestbed::FixtureCid();
        // Written directly to the table before the queue exists, so the queue cannot know it as
        // its own.
        QSqlQuery insert;
        insert.prepare(QStringLiteral("INSERT INTO uploads (body) VALUES (?)"));
        insert.addBindValue(QByteArray("\x6f\x01") + lid + cid + ServiceTestbed::PassingExamResult());
        QVERIFY(insert.exec()); // left by an earlier run
        const qint64 earlier = insert.lastInsertId().toLongLong();

        qint64 now = 1'000'000;
        QNetworkAccessManager network;
        ConfigureServiceNetwork(network);
        // The queue's clock reads the local variable by reference, so assigning to now moves the
        // time without waiting.
        UploadQueue queue(network, [&now] { return now; });
        UploadQueue::Waiting waiting;
        QVERIFY(queue.ReadWaiting(waiting));
        QCOMPARE(waiting.count, 1);
        QCOMPARE(waiting.oldestSince, 1'000'000);
        QVERIFY(waiting.oldestFromEarlierRun);

        // A playback log whose answer the service holds back.
        m_bed.SetFaults(R"({"faults":[{"kind":110,"stall_ms":120000}]})");
        // Five seconds later on the queue's clock, so that the two records have different waiting
        // times.
        now = 1'005'000;
        QSignalSpy changed(&queue, &UploadQueue::Changed);
        QSignalSpy finished(&queue, &UploadQueue::Finished);
        const qint64 held = queue.Add(kPlaybackLog, lid, cid, PlaybackLog(0, 4), false);
        QCOMPARE(changed.count(), 1);
        QVERIFY(queue.ReadWaiting(waiting));
        QCOMPARE(waiting.count, 2);
        // Still the first reading: neither the new record nor the later clock moves the start of
        // the older one's wait.
        QCOMPARE(waiting.oldestSince, 1'000'000);
        // The held record must have reached the service before SendWaiting is called; otherwise
        // the test would not cover a record already on its way.
        QTRY_COMPARE_WITH_TIMEOUT(m_bed.Requests("POST", "/").size(), 1, 20000);

        // The result names both records, the one on its way included, although only the earlier
        // one is posted now. The request count of 2 below proves that: one for held, one for
        // earlier.
        QCOMPARE(queue.SendWaiting(), (QVector<qint64>{earlier, held}));
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 20000);
        QCOMPARE(finished.first().at(0).toLongLong(), earlier);
        QCOMPARE(finished.first().at(1).toBool(), true);
        QVERIFY(queue.ReadWaiting(waiting));
        QCOMPARE(waiting.count, 1);
        // With the earlier record gone, the oldest is the held one, added by this queue at
        // 1'005'000.
        QCOMPARE(waiting.oldestSince, 1'005'000);
        QVERIFY(!waiting.oldestFromEarlierRun);
        QCOMPARE(m_bed.Requests("POST", "/").size(), 2);

        m_bed.SetFaults(R"({"faults":[]})"); // ends the held answer
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 2, 20000);
        QCOMPARE(finished.last().at(1).toBool(), true);
        QVERIFY(queue.ReadWaiting(waiting));
        QCOMPARE(waiting.count, 0);
        QCOMPARE(m_bed.Requests("POST", "/").size(), 2);
        QCOMPARE(m_bed.Uploads().size(), 2);
    }

    // Each row changes one thing: the server's behaviour through faults, or the course id, or the
    // payload. An empty faults value leaves the server working normally, so there the record
    // itself is what gets refused.
    void failedSendKeepsTheRow_data()
    {
        QTest::addColumn<QByteArray>("faults");
        QTest::addColumn<QByteArray>("cid");
        QTest::addColumn<QByteArray>("payload");
        const QByteArray cid = ServiceTestbed::FixtureCid();
        QTest::newRow("server error") << QByteArray(R"({"faults":[{"kind":110,"status":500}]})") << cid
                                      << PlaybackLog(0, 1);
        QTest::newRow("unknown course") << QByteArray() << QByteArray::fromHex("c0c1c2c3c4c5c6c7c8c9cacb")
                                        << PlaybackLog(0, 1);
        // The stretch ends before it starts, 9 to 1.
        QTest::newRow("malformed record") << QByteArray() << cid << PlaybackLog(9, 1);
        // A 307 asks the client to repeat the POST elsewhere; the queue has to count it as a
        // failed send.
        QTest::newRow("redirect") << QByteArray(R"({"faults":[{"kind":110,"status":307}]})") << cid
                                  << PlaybackLog(0, 1);
        QTest::newRow("connection dropped") << QByteArray(R"({"faults":[{"kind":110,"drop":true}]})") << cid
                                            << PlaybackLog(0, 1);
        // The padding is 1 MiB. The record fails because of the size of the reply alone.
        QTest::newRow("oversized reply") << QByteArray(R"({"faults":[{"kind":110,"pad":1048576}]})") << cid
                                         << PlaybackLog(0, 1);
    }
    void failedSendKeepsTheRow()
    {
        QFETCH(QByteArray, faults);
        QFETCH(QByteArray, cid);
        QFETCH(QByteArray, payload);
        if (!faults.isEmpty())
            m_bed.SetFaults(faults);
        QNetworkAccessManager network;
        ConfigureServiceNetwork(network);
        UploadQueue queue(network);
        QSignalSpy finished(&queue, &UploadQueue::Finished);
        const qint64 id = queue.Add(kPlaybackLog, ServiceTestbed::FixtureLid(), cid, payload, false);
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 15000);
        QCOMPARE(finished.first().at(0).toLongLong(), id);
        QCOMPARE(finished.first().at(1).toBool(), false);
        // Shows that the failure came from an exchange with the service and not from a send that
        // never left.
        QVERIFY(!m_bed.Requests("POST", "/").isEmpty());
        const auto rows = Rows();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().first, id);
        // The row is kept byte for byte, so a later start can send the same record.
        QCOMPARE(rows.first().second, QByteArray("\x6e\x01") + ServiceTestbed::FixtureLid() + cid + payload);
    }

    void failedInsertStillSendsAndDeletesNothing()
    {
        QNetworkAccessManager network;
        ConfigureServiceNetwork(network);
        UploadQueue queue(network);
        // A stored record that is never sent here. It is what a wrong delete after the unsaved
        // record's success would hit.
        queue.Add(kPlaybackLog, ServiceTestbed::FixtureLid(), ServiceTestbed::FixtureCid(), PlaybackLog(0, 1), true);
        QSqlQuery query;
        // Makes every insert into the table fail as a full disk would, while reading and deleting
        // still work.
        QVERIFY(query.exec("CREATE TRIGGER full BEFORE INSERT ON uploads BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
        QSignalSpy finished(&queue, &UploadQueue::Finished);
        const qint64 id = queue.Add(kPlaybackLog, ServiceTestbed::FixtureLid(), ServiceTestbed::FixtureCid(),
                                    PlaybackLog(7, 8), false);
        // Dropped before the checks, because a failing QCOMPARE leaves the function at once and
        // the trigger would stay in the table.
        QVERIFY(query.exec("DROP TRIGGER full"));
        // 0 stands for a record without a row; the send goes on regardless.
        QCOMPARE(id, 0);
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 15000);
        QCOMPARE(finished.first().at(1).toBool(), true);
        QCOMPARE(Rows().size(), 1); // the earlier record stays
        QCOMPARE(m_bed.Uploads().size(), 1);
        QCOMPARE(QJsonDocument(Spans(m_bed.Uploads().first())).toJson(QJsonDocument::Compact), QByteArray("[[7,8]]"));
    }

    void nothingIsLostWhenKilledBetweenInsertAndReply()
    {
        // The service takes the record but holds back its answer.
        m_bed.SetFaults(R"({"faults":[{"kind":110,"stall_ms":60000}]})");
        QProcess child;
        child.setProcessChannelMode(QProcess::SeparateChannels);
        // Starts this same executable in its child mode, on the profile of the test bed, so that
        // both processes use one database.
        child.start(QCoreApplication::applicationFilePath(),
                    {QLatin1String(kChildFlag), m_bed.Profile()});
        QVERIFY(child.waitForStarted(kChildLimitMs));
        // Also ends when the child exits early, for example with 2 or 3; the comparison of the
        // line then fails at once instead of after the full limit.
        QTRY_VERIFY_WITH_TIMEOUT(child.canReadLine() || child.state() == QProcess::NotRunning, kChildLimitMs);
        QCOMPARE(child.readLine().trimmed(), QByteArray("queued"));
        // "queued" proves the insert, this proves the arrival at the service. With the answer
        // stalled for 60 seconds, the kill falls between insert and reply.
        QTRY_COMPARE_WITH_TIMEOUT(m_bed.Requests("POST", "/").size(), 1, kChildLimitMs);
        child.kill();
        QVERIFY(child.waitForFinished(kChildLimitMs));
        // Confirms that the child was really killed and did not end by itself.
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);

        const auto rows = Rows();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().second, QByteArray("\x6e\x01") + ServiceTestbed::FixtureLid()
                                          + ServiceTestbed::FixtureCid() + PlaybackLog(5, 9));

        // The next start sends it again; the service accepts the duplicate.
        m_bed.SetFaults(R"({"faults":[]})");
        QNetworkAccessManager network;
        ConfigureServiceNetwork(network);
        UploadQueue queue(network);
        QSignalSpy finished(&queue, &UploadQueue::Finished);
        QCOMPARE(queue.ResendAll(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 15000);
        QCOMPARE(finished.first().at(1).toBool(), true);
        QCOMPARE(Rows().size(), 0);
        const QList<QJsonObject> log = m_bed.Uploads();
        // The first copy came from the killed child, the second from the resend; both carry the
        // stretch 5 to 9.
        QCOMPARE(log.size(), 2);
        QCOMPARE(Spans(log[1]), Spans(log[0]));
        QCOMPARE(QJsonDocument(Spans(log[1])).toJson(QJsonDocument::Compact), QByteArray("[[5,9]]"));
    }
};

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Three arguments are the program, the flag and the profile folder. This has to come before
    // qExec, which would take the flag for one of its own options.
    if (argc == 3 && QByteArray(argv[1]) == kChildFlag)
        return QueueAndWait(QString::fromLocal8Bit(argv[2]));
    TestUploadQueue test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_uploadqueue.moc"
