// The real program downloads a list of media files while the content servers
// cut, stall and refuse its requests and the test kills it at random points;
// after a restart every download completes and every file is byte-identical
// to the server's copy. Each run is fixed by its seed.

#include "CourseFixture.h"
#include "Database.h"
#include "DevServerProcess.h"
#include "HttpClient.h"
#include "ProgramDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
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
    QTemporaryDir m_dir;
    DevServerProcess m_server;
    HttpClient m_http;
    QProcess m_program;
    QString m_profile;
    QString m_courseFolder;
    QList<ListedFile> m_files;

    // One statement on the program's database, on a connection of its own.
    QVariant Query(const QString &sql)
    {
        return QueryProgramDatabase(m_profile + QStringLiteral("/Quillmoret/ql5.db"), sql);
    }

    int RowsLeft() { return Query(QStringLiteral("SELECT COUNT(*) FROM downloads")).toInt(); }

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

    bool StartProgram()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_profile);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // Retry waits of 150 x 4 ms instead of 150 x 100 ms.
        env.insert(QStringLiteral("QL_RETRY_STEP_MS"), QStringLiteral("4"));
        m_program.setProcessEnvironment(env);
        m_program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_program.start(qEnvironmentVariable("QUILLMORET"), QStringList());
        return m_program.waitForStarted(10000);
    }

    bool KillProgram()
    {
        m_program.kill();
        return m_program.waitForFinished(10000);
    }

    // Content answers refused with 503 so far: such a row waits for the user
    // to reset its error, so the drawn amount may never arrive.
    int Refusals()
    {
        int refusals = 0;
        const QJsonArray log =
            m_http.Get(m_server.Plain(QStringLiteral("/_dev/requests"))).Json().value("requests").toArray();
        for (const QJsonValue &request : log)
            if (request.toObject().value("status").toInt() == 503)
                ++refusals;
        return refusals;
    }

    bool SetFaults(const QJsonArray &faults)
    {
        const QByteArray body = QJsonDocument(QJsonObject{{"faults", faults}}).toJson(QJsonDocument::Compact);
        return m_http.Put(m_server.Plain(QStringLiteral("/_dev/faults")), body).status == 200;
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
        QVERIFY(m_dir.isValid());
        const QString serverFolder = m_dir.filePath("server");
        m_profile = m_dir.filePath("profile");
        m_courseFolder = m_dir.filePath("library/course");
        QVERIFY(QDir().mkpath(m_courseFolder));

        // The fixture's course with larger files: a video and its low
        // variant on servers 0 and 2, an audio on server 0, a video on
        // server 9 alone (reached through a redirect).
        CourseFixture fixture(serverFolder);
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
        QVERIFY2(m_server.Start(serverFolder), qPrintable(m_server.Error()));

        const QString dataFolder = m_profile + "/Quillmoret";
        QVERIFY(QDir().mkpath(dataFolder));
        QFile ini(dataFolder + "/deployment.ini");
        QVERIFY(ini.open(QIODevice::WriteOnly));
        const QByteArray base = m_server.Base().toString(QUrl::StripTrailingSlash).toUtf8();
        ini.write("service=" + base + "\nproxy=" + base + "\n");
        ini.close();

        // The library as the program keeps it: the group, the course in its
        // folder, the night window open all day, and a language chosen.
        QVERIFY(OpenDatabase(dataFolder));
        QSqlQuery query;
        const QJsonObject group{{"path", CourseFixture::kSegment},
                                {"dom", QStringLiteral(".%1/").arg(CourseFixture::kDomain)}};
        query.prepare(QStringLiteral("INSERT INTO licenses (lid, user, info) VALUES (?, '{}', ?)"));
        query.addBindValue(QByteArray::fromHex(CourseFixture::kLid));
        query.addBindValue(QString::fromUtf8(QJsonDocument(group).toJson(QJsonDocument::Compact)));
        QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
        query.prepare(QStringLiteral("INSERT INTO courses (lid, cid, info, path, last) VALUES (?, ?, '{}', ?, 1)"));
        query.addBindValue(QByteArray::fromHex(CourseFixture::kLid));
        query.addBindValue(QByteArray::fromHex(CourseFixture::kCid));
        query.addBindValue(m_courseFolder);
        QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
        QVERIFY(query.exec(QStringLiteral(
            "REPLACE INTO configs (key, val) VALUES ('dlfrom', '0'), ('dltill', '24'), ('plang', 'English')")));
    }

    void cleanup()
    {
        if (m_program.state() != QProcess::NotRunning)
            KillProgram();
    }

    void resumesToIdenticalFilesThroughFaultsAndKills_data()
    {
        QTest::addColumn<quint32>("seed");
        for (quint32 seed = 1; seed <= kRuns; ++seed)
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
        QVERIFY(SetFaults(faults));
        QCOMPARE(m_http.Delete(m_server.Plain(QStringLiteral("/_dev/requests"))).status, 200);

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

        QVERIFY(SetFaults({}));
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
