// The real program downloads a list of media files while the content servers
// cut, stall and refuse its requests and the test kills it at random points;
// after a restart every download completes and every file is byte-identical
// to the server's copy. Each run is fixed by its seed.

#include "CourseFixture.h"
#include "ServedCourse.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

namespace {

constexpr int kHeader = 184;  // version 3
constexpr int kRuns = 50;

struct ListedFile
{
    QByteArray mid;  // hexadecimal
    bool low;
    QByteArray bytes;  // the server's copy

    QString Name() const { return QString::fromLatin1(mid) + (low ? "L" : "") + ".quill"; }
};

QByteArray RandomMedia(QRandomGenerator &random, int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    bytes[0] = 3;
    for (int i = 1; i < size; ++i)
        bytes[i] = char(random.generate() & 0xff);
    return bytes;
}

QJsonObject Media(const char *type, const char *id, int size, int lowSize, const QJsonArray &cdn)
{
    return {{"type", type}, {"_id", id}, {"name", id}, {"size", QJsonArray{size, lowSize}}, {"cdn", cdn}};
}

// One fault rule for the content servers, drawn from the seed.
QJsonObject RandomFault(QRandomGenerator &random, const QList<ListedFile> &files)
{
    const ListedFile &file = files.at(random.bounded(files.size()));
    switch (random.bounded(4)) {
    case 0:
        return {{"host", "dl*"}, {"file", file.Name()}, {"close_after", random.bounded(1, file.bytes.size())},
                {"times", random.bounded(1, 4)}};
    case 1:
        return {{"host", "dl*"}, {"file", file.Name()}, {"stall_after", random.bounded(file.bytes.size())},
                {"stall_ms", random.bounded(200, 1200)}, {"times", 1}};
    case 2:
        return {{"host", "dl*"}, {"file", file.Name()}, {"status", 503}, {"times", random.bounded(1, 3)}};
    default:
        return {{"host", "dl*"}, {"file", file.Name()}, {"close_after", 0}, {"times", 1}};
    }
}

} // namespace

class TestDownloadKills : public QObject
{
    Q_OBJECT

private:
    ServedCourse m_served;
    const ProgramProfile &m_profile = m_served.Profile();
    ProgramRun m_program{m_profile};
    QString m_courseFolder = m_served.Path("library/course");
    QList<ListedFile> m_files;

    int RowsLeft() { return m_profile.Query(QStringLiteral("SELECT COUNT(*) FROM downloads")).toInt(); }

    QString LocalPath(const ListedFile &file) const { return QDir(m_courseFolder).filePath(file.Name()); }

    qint64 BytesOnDisk() const
    {
        qint64 bytes = 0;
        for (const ListedFile &file : m_files)
            bytes += QFileInfo(LocalPath(file)).size();
        return bytes;
    }

    qint64 BytesOnServers() const
    {
        qint64 bytes = 0;
        for (const ListedFile &file : m_files)
            bytes += file.bytes.size();
        return bytes;
    }

    bool StartProgram() { return m_program.Start(qEnvironmentVariable("QUILLMORET")); }
    bool KillProgram() { return m_program.Kill(); }

    // Content answers refused with 503 so far: such a row waits for the user
    // to reset its error, so the drawn amount may never arrive.
    int Refusals()
    {
        int refusals = 0;
        for (const QJsonValue &request : m_served.Requests())
            if (request.toObject().value("status").toInt() == 503)
                ++refusals;
        return refusals;
    }

    // The files start empty, partly there (as streaming playback leaves
    // them) or missing, and are listed in a random order.
    void PrepareRun(QRandomGenerator &random)
    {
        QSqlQuery query;
        QVERIFY(query.exec(QStringLiteral("DELETE FROM downloads")));
        QList<ListedFile> order = m_files;
        std::shuffle(order.begin(), order.end(), random);
        for (const ListedFile &file : order) {
            QFile::remove(LocalPath(file));
            const int start = random.bounded(3);
            if (start > 0) {
                QFile local(LocalPath(file));
                QVERIFY(local.open(QIODevice::WriteOnly));
                const int prefix = start == 1 ? 0 : random.bounded(1, file.bytes.size());
                local.write(file.bytes.left(prefix));
            }
            query.prepare(QStringLiteral(
                "INSERT INTO downloads (lid, cid, mid, low, size, name) VALUES (?, ?, ?, ?, ?, ?)"));
            query.addBindValue(QByteArray::fromHex(CourseFixture::kLid));
            query.addBindValue(QByteArray::fromHex(CourseFixture::kCid));
            query.addBindValue(QByteArray::fromHex(file.mid));
            query.addBindValue(file.low ? 1 : 0);
            query.addBindValue(file.bytes.size() - kHeader);
            query.addBindValue(file.Name());
            QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
        }
    }

private slots:
    void initTestCase()
    {
        // Retry waits of 150 x 4 ms instead of 150 x 100 ms.
        m_program.SetEnv(QStringLiteral("QL_RETRY_STEP_MS"), QStringLiteral("4"));

        // The fixture's course with larger files: a video and its low
        // variant on servers 0 and 2, an audio on server 0, a video on
        // server 9 alone (reached through a redirect).
        CourseFixture fixture(m_served.ServerFolder());
        QRandomGenerator random(20261216);
        m_files = {{CourseFixture::kVideo, false, RandomMedia(random, 1400 * 1024)},
                   {CourseFixture::kVideo, true, RandomMedia(random, 300 * 1024 + 17)},
                   {CourseFixture::kAudio, false, RandomMedia(random, 700 * 1024 + 3)},
                   {CourseFixture::kFar, false, RandomMedia(random, 200 * 1024 + 1)}};
        QVERIFY(QDir(fixture.Root() + "/" + fixture.CourseDir() + "/media/s2").removeRecursively());
        for (const ListedFile &file : m_files)
            fixture.Write(fixture.CourseDir() + "/media/" + file.Name(), file.bytes);
        const QJsonArray data{QJsonObject{{"type", "seg"}, {"name", "Part one"}},
                              Media("vid", CourseFixture::kVideo, m_files[0].bytes.size() - kHeader,
                                    m_files[1].bytes.size() - kHeader, {0x5, 0x5}),
                              Media("aud", CourseFixture::kAudio, m_files[2].bytes.size() - kHeader, 0, {0, 0}),
                              Media("vid", CourseFixture::kFar, m_files[3].bytes.size() - kHeader, 0, {0x200, 0})};
        fixture.Write(fixture.CourseDir() + "/data.json", QJsonDocument(data).toJson());
        // The library as the program keeps it: the group, the course in its
        // folder, the night window open all day, and a language chosen.
        QVERIFY2(m_served.Start(m_courseFolder), qPrintable(m_served.Error()));
    }

    void cleanup()
    {
        if (m_program.Running())
            KillProgram();
    }

    void resumesToIdenticalFilesThroughFaultsAndKills_data()
    {
        QTest::addColumn<quint32>("seed");
        for (quint32 seed = 1; seed <= quint32(KillRounds(kRuns)); ++seed)
            QTest::addRow("seed %u", seed) << seed;
    }

    void resumesToIdenticalFilesThroughFaultsAndKills()
    {
        QFETCH(quint32, seed);
        QRandomGenerator random(seed);
        PrepareRun(random);
        if (QTest::currentTestFailed())
            return;

        // Throttled, so that the kills land in the middle of transfers.
        QJsonArray faults;
        const int faultCount = random.bounded(1, 4);
        for (int i = 0; i < faultCount; ++i)
            faults.append(RandomFault(random, m_files));
        faults.append(QJsonObject{{"host", "dl*"}, {"rate", random.bounded(2, 9) * 1000 * 1000}});
        QVERIFY(m_served.SetFaults(faults));
        QVERIFY(m_served.ClearRequests());

        const int kills = random.bounded(1, 3);
        for (int k = 0; k < kills; ++k) {
            const qint64 from = BytesOnDisk();
            if (from >= BytesOnServers())
                break;
            const qint64 target = from + 1 + qint64(random.bounded(int(BytesOnServers() - from)));
            const int refusals = Refusals();
            QVERIFY(StartProgram());
            // Killed as soon as the files hold the drawn amount, when a row
            // was refused (it stays refused until a restart), or when the
            // list is done.
            QTRY_VERIFY_WITH_TIMEOUT(BytesOnDisk() >= target || Refusals() > refusals || RowsLeft() == 0, 60000);
            QVERIFY(KillProgram());
            qInfo("kill %d: %lld of %lld bytes on disk", k + 1, BytesOnDisk(), BytesOnServers());
        }

        QVERIFY(m_served.SetFaults({}));
        QVERIFY(StartProgram());
        QTRY_COMPARE_WITH_TIMEOUT(RowsLeft(), 0, 60000);
        QVERIFY(KillProgram());
        for (const ListedFile &file : m_files) {
            QFile local(LocalPath(file));
            QVERIFY(local.open(QIODevice::ReadOnly));
            QVERIFY2(local.readAll() == file.bytes, qPrintable(file.Name()));
        }
    }
};

QTEST_GUILESS_MAIN(TestDownloadKills)
#include "tst_downloadkills.moc"
