// The real program plays a lesson that is not on disk while the content
// servers cut, stall and refuse its range requests, and the test kills it at
// random points of the transfer. Whatever point the kill hits, the media file
// on disk is a prefix of the server's copy (header included), and the run
// that completes it leaves it byte-identical. Each run is fixed by its seed.

#include "CourseFixture.h"
#include "QuillMedia.h"
#include "ServedCourse.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QtTest>

namespace {

constexpr int kHeader = 184;  // version 3
constexpr int kKills = 50;
constexpr int kKillsPerRound = 5;
constexpr char kLesson[] = "5f00000000000000000000d1";

// A short video with sound, as the course server keeps it: the version 3
// header, then the container.
QByteArray MakeLesson(const QString &work)
{
    return MakeQuillMedia(work, QStringLiteral("lesson.mp4"),
                          {"-f", "lavfi", "-i", "testsrc=size=320x240:rate=25", "-f", "lavfi", "-i",
                           "sine=frequency=440:sample_rate=44100", "-ac", "2", "-t", "8", "-c:v", "mpeg4", "-q:v", "4",
                           "-c:a", "aac"});
}

QJsonObject RandomFault(QRandomGenerator &random, int size)
{
    const QString file = QStringLiteral("%1.quill").arg(kLesson);
    switch (random.bounded(3)) {
    case 0:
        return {{"host", "dl*"}, {"file", file}, {"close_after", random.bounded(1, size / 4)}, {"times", random.bounded(1, 4)}};
    case 1:
        return {{"host", "dl*"}, {"file", file}, {"stall_after", random.bounded(size / 4)},
                {"stall_ms", random.bounded(200, 1200)}, {"times", 1}};
    default:
        return {{"host", "dl*"}, {"file", file}, {"status", 404}, {"times", random.bounded(1, 3)}};
    }
}

} // namespace

class TestStreamKills : public QObject
{
    Q_OBJECT

private:
    ServedCourse m_served;
    const ProgramProfile &m_profile = m_served.Profile();
    QString m_courseFolder = m_served.Path("library/course");
    QByteArray m_lesson;

    QString LocalPath() const { return QDir(m_courseFolder).filePath(QStringLiteral("%1.quill").arg(kLesson)); }

    QByteArray Local() const
    {
        QFile file(LocalPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    qint64 OnDisk() const { return QFileInfo(LocalPath()).size(); }

    // Range requests answered from past the start of the file since the
    // last call: the program went on from what an earlier run had written.
    int ResumedRanges()
    {
        int resumed = 0;
        for (const QJsonValue &request : m_served.Requests()) {
            const QJsonObject r = request.toObject();
            if (r.value("status").toInt() == 200 && r.value("path").toString().endsWith(QLatin1String(".quill"))
                && !r.value("query").toString().startsWith(QLatin1String("bytes=0&")))
                ++resumed;
        }
        m_served.ClearRequests();
        return resumed;
    }

    // The file left on disk: empty, missing or a prefix, as a killed or
    // earlier run leaves it.
    void LeaveFile(QRandomGenerator &random)
    {
        QFile::remove(LocalPath());
        const int start = random.bounded(3);
        if (start == 0)
            return;
        QFile local(LocalPath());
        QVERIFY(local.open(QIODevice::WriteOnly));
        local.write(m_lesson.left(start == 1 ? 0 : random.bounded(1, m_lesson.size())));
    }

private slots:
    void initTestCase()
    {
        m_lesson = MakeLesson(m_served.Path(QStringLiteral(".")));
        QVERIFY(m_lesson.size() > 100 * 1024);

        CourseFixture fixture(m_served.ServerFolder());
        fixture.Write(fixture.CourseDir() + "/media/" + kLesson + ".quill", m_lesson);
        const QJsonObject lesson{{"type", "vid"}, {"_id", kLesson}, {"name", "Lesson"}, {"stat", 1}, {"time", 8000},
                                 {"size", QJsonArray{m_lesson.size() - kHeader, 0}}, {"cdn", QJsonArray{0x5, 0}}};
        fixture.Write(fixture.CourseDir() + "/data.json",
                      QJsonDocument(QJsonArray{QJsonObject{{"type", "seg"}, {"name", "Part one"}, {"stat", 1}}, lesson}).toJson());
        QVERIFY2(m_served.Start(m_courseFolder), qPrintable(m_served.Error()));
    }

    void mediaFileStaysAPrefixThroughKills()
    {
        SeededRun run;
        ProgramRun program(m_profile);
        program.SetEnv(QStringLiteral("QL_OPEN"),
                       QStringLiteral("%1/%2/%3").arg(CourseFixture::kLid, CourseFixture::kCid, kLesson));
        int kills = 0, restarts = 0, checks = 0, resumed = 0;
        const int wanted = KillRounds(kKills);
        for (int round = 0; kills < wanted; ++round) {
            LeaveFile(run.random);
            if (QTest::currentTestFailed())
                return;
            // Throttled, so that the kills land in the middle of transfers.
            QJsonArray faults;
            for (int i = run.random.bounded(1, 4); i > 0; --i)
                faults.append(RandomFault(run.random, m_lesson.size()));
            faults.append(QJsonObject{{"host", "dl*"}, {"rate", run.random.bounded(300, 900) * 1000}});
            QVERIFY2(m_served.SetFaults(faults), run.note);

            for (int k = 0; k < kKillsPerRound && kills < wanted && OnDisk() < m_lesson.size(); ++k) {
                const qint64 target = OnDisk() + 1 + run.random.bounded(int(m_lesson.size() - OnDisk()));
                QVERIFY2(program.Start(qEnvironmentVariable("QUILLMORET")), run.note);
                ++restarts;
                QTRY_VERIFY2_WITH_TIMEOUT(OnDisk() >= target, run.note, 60000);
                QVERIFY2(program.Kill(), run.note);
                ++kills;
                const QByteArray local = Local();
                ++checks;
                QVERIFY2(m_lesson.startsWith(local),
                         run.note + QByteArray(" round ") + QByteArray::number(round) + " kill " + QByteArray::number(k)
                             + ": " + QByteArray::number(local.size()) + " bytes on disk are no prefix");
            }

            QVERIFY2(m_served.SetFaults({}), run.note);
            QVERIFY2(program.Start(qEnvironmentVariable("QUILLMORET")), run.note);
            ++restarts;
            QTRY_VERIFY2_WITH_TIMEOUT(OnDisk() >= m_lesson.size(), run.note, 60000);
            QVERIFY2(program.Kill(), run.note);
            ++checks;
            QVERIFY2(Local() == m_lesson, run.note + QByteArray(" round ") + QByteArray::number(round)
                                              + ": the completed file differs from the server's copy");
            resumed += ResumedRanges();
        }
        qInfo("%d kills, %d starts, %d files checked, 0 corrupted, %d ranges resumed past the start", kills,
              restarts, checks, resumed);
        QVERIFY2(resumed > 0, run.note + " no run went on from a file an earlier run had left");
    }
};

QTEST_GUILESS_MAIN(TestStreamKills)
#include "tst_streamkills.moc"
