// Playback positions and the playback log: the saved position in "metas",
// resuming only with "pcont", the 5-second stretches of the log and their
// rounding, and the log's journey through the real upload queue to the
// devserver, framed as a kind 110 record.

#include "Config.h"
#include "PlaybackPositions.h"
#include "ServiceNetwork.h"
#include "ServiceTestbed.h"
#include "UploadQueue.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtEndian>
#include <QtTest>

#include <memory>

namespace {

constexpr int kPlaybackLog = -1;

QByteArray VideoId()
{
    return QByteArray::fromHex(CourseFixture::kVideo);
}

// The stored "metas" position of id; -1 when there is no row.
int StoredPosition(const QByteArray &id)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("SELECT num FROM metas WHERE id=? AND key=0"));
    query.addBindValue(id);
    if (!query.exec() || !query.next())
        return -1;
    return query.value(0).toInt();
}

// Plays a script of reports: "a-b" reports every second from a to b, "@s" is
// the first report after a seek to s, "!n" is the single report n as the
// engine sends it (-1 an item starts, -2 end of media).
void Play(PlaybackPositions &positions, const QStringList &script)
{
    for (const QString &step : script) {
        if (step.startsWith('@') || step.startsWith('!')) {
            positions.OnPosition(step.mid(1).toInt(), step.startsWith('@'));
            continue;
        }
        const QStringList range = step.split('-');
        for (int s = range.first().toInt(); s <= range.last().toInt(); ++s)
            positions.OnPosition(s, false);
    }
}

// The stretches of a payload as "start,end start,end"; "bad" when the
// payload is not the id followed by whole pairs.
QString Stretches(const QByteArray &payload, const QByteArray &id)
{
    if (payload.isEmpty())
        return QString();
    if (!payload.startsWith(id) || (payload.size() - id.size()) % 4 != 0)
        return QStringLiteral("bad");
    QStringList pairs;
    for (int at = id.size(); at < payload.size(); at += 4) {
        const qint16 start = qFromBigEndian<qint16>(payload.constData() + at);
        const qint16 end = qFromBigEndian<qint16>(payload.constData() + at + 2);
        pairs << QStringLiteral("%1,%2").arg(start).arg(end);
    }
    return pairs.join(' ');
}

} // namespace

class TestPositions : public QObject
{
    Q_OBJECT

private:
    ServiceTestbed m_bed;
    std::unique_ptr<Config> m_config;

private slots:
    void initTestCase()
    {
        QVERIFY2(m_bed.Start(), qPrintable(m_bed.Error()));
        m_config = std::make_unique<Config>();
    }
    void init()
    {
        m_bed.Reset();
        QSqlQuery(QStringLiteral("DELETE FROM metas"));
        Config::Get().pcont = true;
    }

    void stopSavesThePositionAndPcontDecidesTheResume()
    {
        const QByteArray id = VideoId();
        PlaybackPositions positions;
        QCOMPARE(PlaybackPositions::ReadPosition(id), 0); // never played
        Play(positions, {"0-7"});
        QCOMPARE(positions.Position(), 7);
        positions.SaveAndStop(id);
        QCOMPARE(StoredPosition(id), 7);
        QCOMPARE(PlaybackPositions::ReadPosition(id), 7);
        QCOMPARE(positions.Position(), 0);

        // With "pcont" off nothing resumes, yet the stop is still saved (and
        // replaces the earlier row), so turning it on resumes there.
        Config::Get().pcont = false;
        Play(positions, {"@40", "41-42"});
        QCOMPARE(PlaybackPositions::ReadPosition(id), 0);
        positions.SaveAndStop(id);
        QCOMPARE(StoredPosition(id), 42);
        QSqlQuery count(QStringLiteral("SELECT count(*) FROM metas"));
        QVERIFY(count.next());
        QCOMPARE(count.value(0).toInt(), 1);
        Config::Get().pcont = true;
        QCOMPARE(PlaybackPositions::ReadPosition(id), 42);
        QCOMPARE(PlaybackPositions::ReadPosition(QByteArray::fromHex(CourseFixture::kAudio)), 0);
    }

    void nextItemStartsCleanAndKeepsItsResumePoint()
    {
        const QByteArray first = VideoId(), second = QByteArray::fromHex(CourseFixture::kAudio);
        PlaybackPositions positions;
        Play(positions, {"0-50"});
        QVERIFY(!positions.SaveAndStop(first).isEmpty());
        // Nothing of the first item carries over, and the second, stopped
        // before any report, gets no row.
        QCOMPARE(positions.SaveAndStop(second), QByteArray());
        QCOMPARE(StoredPosition(second), -1);
        QVERIFY(positions.Log().isEmpty());
        QCOMPARE(StoredPosition(first), 50);
    }

    // The reports one item sees between the stop of the item before it and
    // its own stop. Reports before "!-1" were sent by the previous item's job
    // before it saw the stop; the item had its resume point at second 42.
    void reportsSinceTheItemStartedDecide_data()
    {
        QTest::addColumn<QStringList>("script");
        QTest::addColumn<int>("saved");
        QTest::addColumn<QString>("logged");
        QTest::newRow("stopped before any report") << QStringList{} << 42 << "";
        QTest::newRow("started, failed before a report") << QStringList{"!-1"} << 42 << "";
        QTest::newRow("late reports of the item before, then a failed start")
            << QStringList{"90-95", "!-1"} << 42 << "";
        QTest::newRow("late seek report of the item before, then a failed start")
            << QStringList{"0-30", "@200", "!-1"} << 42 << "";
        QTest::newRow("late reports of the item before, then resumed at 42")
            << QStringList{"100-110", "!-1", "@42", "43-60"} << 60 << "8,12";
        QTest::newRow("started from 0") << QStringList{"!-1", "0-7"} << 7 << "0,1";
        QTest::newRow("end of media changes nothing") << QStringList{"!-1", "0-20", "!-2"} << 20 << "0,4";
        QTest::newRow("a negative second counts as 0") << QStringList{"!-1", "!-3"} << 0 << "";
        QTest::newRow("a negative second after a seek is second 0")
            << QStringList{"!-1", "0-20", "@-4"} << 0 << "0,4";
    }
    void reportsSinceTheItemStartedDecide()
    {
        QFETCH(QStringList, script);
        QFETCH(int, saved);
        QFETCH(QString, logged);
        const QByteArray id = VideoId();
        QSqlQuery resume;
        resume.prepare(QStringLiteral("INSERT INTO metas (id, key, num) VALUES (?, 0, 42)"));
        resume.addBindValue(id);
        QVERIFY(resume.exec());
        PlaybackPositions positions;
        Play(positions, script);
        QCOMPARE(Stretches(positions.SaveAndStop(id), id), logged);
        QCOMPARE(StoredPosition(id), saved);
        QCOMPARE(PlaybackPositions::ReadPosition(id), saved);
    }

    void stretchesAreLoggedInRoundedUnits_data()
    {
        QTest::addColumn<QStringList>("script");
        QTest::addColumn<QString>("logged");
        QTest::newRow("5 s is not logged") << QStringList{"0-5"} << "";
        QTest::newRow("6 s is logged") << QStringList{"0-6"} << "0,1";
        QTest::newRow("12 s ends in unit 2") << QStringList{"0-12"} << "0,2";
        QTest::newRow("13 s ends in unit 3") << QStringList{"0-13"} << "0,3";
        QTest::newRow("start 12 rounds down") << QStringList{"@12", "13-30"} << "2,6";
        QTest::newRow("start 13 rounds up") << QStringList{"@13", "14-30"} << "3,6";
        QTest::newRow("play, seek, play, stop") << QStringList{"0-100", "@300", "301-310"} << "0,20 60,62";
        QTest::newRow("short stretch before a seek") << QStringList{"0-5", "@100", "101-110"} << "20,22";
        QTest::newRow("short stretch after a seek") << QStringList{"0-30", "@100", "101-105"} << "0,6";
        QTest::newRow("seeking back") << QStringList{"0-50", "@10", "11-20"} << "0,10 2,4";
        QTest::newRow("seeks without playing") << QStringList{"@100", "@200", "@300"} << "";
        QTest::newRow("resumed at 300") << QStringList{"@300", "301-400"} << "60,80";
    }
    void stretchesAreLoggedInRoundedUnits()
    {
        QFETCH(QStringList, script);
        QFETCH(QString, logged);
        const QByteArray id = VideoId();
        PlaybackPositions positions;
        Play(positions, script);
        const QByteArray payload = positions.SaveAndStop(id);
        QCOMPARE(Stretches(payload, id), logged);
        QVERIFY(positions.Log().isEmpty());
        QCOMPARE(positions.Position(), 0);
    }

    void logReachesTheServiceAsKind110()
    {
        const QByteArray id = VideoId();
        PlaybackPositions positions;
        Play(positions, {"0-100", "@300"});
        QCOMPARE(positions.Log(), (QVector<PlaybackPositions::Stretch>{{0, 20}}));
        Play(positions, {"301-310"});
        const QByteArray payload = positions.SaveAndStop(id);
        QCOMPARE(StoredPosition(id), 310);

        QNetworkAccessManager network;
        ConfigureServiceNetwork(network);
        UploadQueue queue(network);
        QSignalSpy finished(&queue, &UploadQueue::Finished);
        QVERIFY(queue.Add(kPlaybackLog, ServiceTestbed::FixtureLid(), ServiceTestbed::FixtureCid(), payload, false) > 0);
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 15000);
        QCOMPARE(finished.first().at(1).toBool(), true);

        const QList<QJsonObject> log = m_bed.Uploads();
        QCOMPARE(log.size(), 1);
        const QJsonObject record = log.first();
        QCOMPARE(record.value("kind").toInt(), 110);
        QCOMPARE(record.value("lid").toString(), QString(CourseFixture::kLid));
        QCOMPARE(record.value("cid").toString(), QString(CourseFixture::kCid));
        QCOMPARE(record.value("media").toString(), QString(CourseFixture::kVideo));
        QCOMPARE(QJsonDocument(record.value("spans").toArray()).toJson(QJsonDocument::Compact),
                 QByteArray("[[0,20],[60,62]]"));
    }

    void failingDatabaseGivesZeroAndStillLogs()
    {
        const QByteArray id = VideoId();
        PlaybackPositions positions;
        Play(positions, {"0-20"});
        positions.SaveAndStop(id);
        QCOMPARE(StoredPosition(id), 20);

        QSqlDatabase::database().close();
        QCOMPARE(PlaybackPositions::ReadPosition(id), 0); // the row exists, the read fails
        Play(positions, {"0-30"});
        QCOMPARE(Stretches(positions.SaveAndStop(id), id), QStringLiteral("0,6"));
        QCOMPARE(positions.Position(), 0);
        QVERIFY(QSqlDatabase::database().isOpen()); // reopens the same file
        QCOMPARE(StoredPosition(id), 20); // the failed write changed nothing
    }
};

QTEST_GUILESS_MAIN(TestPositions)
#include "tst_positions.moc"
