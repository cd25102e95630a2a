// The program's learner takes exam after exam while the course service
// accepts, refuses (5xx) and holds back (stalls) the result records, and the
// test kills the program at random points. A record is acknowledged once
// its attempt has been graded on the page (its row is queued by then); every
// acknowledged record and every row found queued after a kill reaches the
// service, none is lost, and a record arrives twice only when a kill fell
// after the service had taken it and before the program deleted its row.
// Each run is fixed by its seed.

#include "CourseFixture.h"
#include "ExamAttempts.h"
#include "ExamCourse.h"
#include "ServedCourse.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QSet>
#include <QtTest>

namespace {

constexpr int kKills = 100;
constexpr int kKillsPerFaults = 5;
constexpr int kMostEvents = 8;

QJsonArray RandomFaults(QRandomGenerator &random)
{
    QJsonArray faults;
    for (int i = random.bounded(3); i > 0; --i) {
        switch (random.bounded(3)) {
        case 0:
            faults.append(QJsonObject{{"kind", 111}, {"status", random.bounded(2) ? 500 : 503},
                                      {"times", random.bounded(1, 4)}});
            break;
        case 1:
            faults.append(QJsonObject{{"kind", 111}, {"stall_ms", random.bounded(100, 1500)},
                                      {"times", random.bounded(1, 4)}});
            break;
        default:
            // A service that is slow for every request, the exam check too.
            faults.append(QJsonObject{{"host", "service"}, {"stall_ms", random.bounded(50, 400)},
                                      {"times", random.bounded(1, 3)}});
        }
    }
    return faults;
}

} // namespace

class TestUploadKills : public QObject
{
    Q_OBJECT

private:
    ServedCourse m_served;
    const ProgramProfile &m_profile = m_served.Profile();

    // Every exam result the service has logged, by payload, with its count.
    QHash<QByteArray, int> Arrivals()
    {
        // A control request first: whatever the killed program had sent is
        // handled by then.
        m_served.Requests();
        QHash<QByteArray, int> arrivals;
        QFile log(m_served.ServerFolder() + QStringLiteral("/uploads.log"));
        if (log.open(QIODevice::ReadOnly))
            for (const QByteArray &line : log.readAll().split('\n')) {
                const QByteArray payload = LoggedExamPayload(line);
                if (!payload.isEmpty())
                    ++arrivals[payload];
            }
        return arrivals;
    }

    // The payloads of the rows in the program's queue.
    QList<QByteArray> Queued()
    {
        const QByteArray header = QByteArray(1, char(111)) + char(1) + QByteArray::fromHex(CourseFixture::kLid)
            + QByteArray::fromHex(CourseFixture::kCid);
        QList<QByteArray> payloads;
        const QString rows =
            m_profile.Query(QStringLiteral("SELECT group_concat(hex(body), ' ') FROM uploads")).toString();
        for (const QString &row : rows.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QByteArray body = QByteArray::fromHex(row.toLatin1());
            if (body.startsWith(header))
                payloads << body.mid(header.size());
        }
        return payloads;
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(ServeExamCourse(m_served), qPrintable(m_served.Error()));
    }

    void everyAcknowledgedRecordArrivesThroughKills()
    {
        SeededRun run;
        ProgramRun learner(m_profile);
        TakeExams(learner);

        QSet<QByteArray> acknowledged;  // graded on the page before a kill
        QSet<QByteArray> queued;        // found in the queue after a kill
        // How often each record may arrive more than once: once for every
        // kill after which its row was still queued although the service
        // had already taken it.
        QHash<QByteArray, int> allowedRepeats;
        int nextAttempt = 0, kills = 0;
        const int wanted = KillRounds(kKills);
        while (kills < wanted) {
            if (kills % kKillsPerFaults == 0)
                QVERIFY2(m_served.SetFaults(RandomFaults(run.random)), run.note);
            learner.SetEnv(QStringLiteral("QL_FIRST_ATTEMPT"), QString::number(nextAttempt));
            const QHash<QByteArray, int> before = Arrivals();
            QVERIFY2(learner.Start(qEnvironmentVariable("QL_LEARNER")), run.note);
            // Killed after a drawn number of events: attempts graded on the
            // page and records taken by the service.
            const int events = run.random.bounded(kMostEvents + 1);
            int graded = 0;
            const auto eventsSoFar = [&] {
                for (const QString &line : learner.NewLines())
                    if (line.startsWith(QLatin1String("graded "))) {
                        const int attempt = line.mid(7).toInt();
                        acknowledged.insert(ExamAttempts::Payload(attempt));
                        nextAttempt = qMax(nextAttempt, attempt + 1);
                        ++graded;
                    }
                int taken = 0;
                const QHash<QByteArray, int> now = Arrivals();
                for (auto it = now.cbegin(); it != now.cend(); ++it)
                    taken += it.value() - before.value(it.key());
                return graded + taken;
            };
            QTRY_VERIFY2_WITH_TIMEOUT(eventsSoFar() >= events, run.note, 60000);
            QVERIFY2(learner.Kill(), run.note);
            ++kills;
            eventsSoFar();
            // An attempt ended but not yet reported may have queued its
            // record: the next run's attempts answer otherwise.
            ++nextAttempt;
            const QHash<QByteArray, int> taken = Arrivals();
            for (const QByteArray &payload : Queued()) {
                queued.insert(payload);
                if (taken.value(payload) > 0)
                    ++allowedRepeats[payload];
            }
        }

        // A clean start of the program sends what is left.
        QVERIFY2(m_served.SetFaults({}), run.note);
        ProgramRun program(m_profile);
        QVERIFY2(program.Start(qEnvironmentVariable("QUILLMORET")), run.note);
        QTRY_VERIFY2_WITH_TIMEOUT(
            m_profile.Query(QStringLiteral("SELECT COUNT(*) FROM uploads")).toInt() == 0, run.note, 60000);
        QVERIFY2(program.Kill(), run.note);

        const QHash<QByteArray, int> arrivals = Arrivals();
        QSet<QByteArray> known;
        for (int attempt = 0; attempt < nextAttempt; ++attempt)
            known.insert(ExamAttempts::Payload(attempt));
        int repeats = 0;
        for (auto it = arrivals.cbegin(); it != arrivals.cend(); ++it) {
            QVERIFY2(known.contains(it.key()), run.note + " a record of no attempt arrived: " + it.key().toHex());
            QVERIFY2(it.value() <= 1 + allowedRepeats.value(it.key()),
                     run.note + " arrived " + QByteArray::number(it.value()) + " times, repeats explained by kills: "
                         + QByteArray::number(allowedRepeats.value(it.key())) + ": " + it.key().toHex());
            repeats += it.value() - 1;
        }
        int lost = 0;
        for (const QByteArray &payload : acknowledged + queued)
            if (!arrivals.contains(payload)) {
                ++lost;
                qWarning("lost: %s", payload.toHex().constData());
            }
        qInfo("%d kills, %d starts, %d records acknowledged, %d found queued after kills, %d arrived, "
              "%d arrived again after a kill, %d lost",
              kills, kills + 1, int(acknowledged.size()), int(queued.size()), int(arrivals.size()), repeats, lost);
        QVERIFY2(lost == 0, run.note + " records lost: " + QByteArray::number(lost));
        QVERIFY2(acknowledged.size() > kills / 2, run.note + " too few attempts were graded to tell anything");
    }
};

QTEST_GUILESS_MAIN(TestUploadKills)
#include "tst_uploadkills.moc"
