// The program's learner listens to lessons and takes exam after exam while
// the course service accepts, refuses (5xx) and holds back (stalls) the
// records, and the test kills the program at random points. A record is
// acknowledged once the learner has seen its cause done: the attempt graded
// on the page, or the lesson left (its playback log queued, its position
// saved). Every acknowledged record and every row found queued after a kill
// reaches the service, none is lost, a record arrives more than once only
// when a kill fell after it was sent and before its row was deleted (the row
// was still queued after the kill), once per such kill, and every position
// saved stays saved. Each run is fixed by its seed.

#include "CourseFixture.h"
#include "ExamAttempts.h"
#include "LearnerCourse.h"
#include "ServedCourse.h"

#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QSet>
#include <QtTest>

namespace {

constexpr int kKills = 100;
constexpr int kKillsPerFaults = 5;
// One run in eight starts with a lesson.
constexpr int kKillsPerLesson = 8;
constexpr int kMostEvents = 8;

QJsonArray RandomFaults(QRandomGenerator &random)
{
    QJsonArray faults;
    for (int i = random.bounded(3); i > 0; --i) {
        switch (random.bounded(3)) {
        case 0:
            faults.append(QJsonObject{{"kind", random.bounded(2) ? 110 : 111},
                                      {"status", random.bounded(2) ? 500 : 503}, {"times", random.bounded(1, 4)}});
            break;
        case 1:
            faults.append(QJsonObject{{"kind", random.bounded(2) ? 110 : 111},
                                      {"stall_ms", random.bounded(100, 1500)}, {"times", random.bounded(1, 4)}});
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

    // What the learner has seen done, and what the kills left behind.
    QSet<QByteArray> m_acknowledged;
    QSet<QByteArray> m_queued;  // found in the queue after a kill
    QHash<QByteArray, int> m_positions;  // by lesson id: the position saved when it was left
    // For each record, when the runs after the kills that left its row
    // queued started. Such a run sends it again; the killed run had sent it
    // already, and that send may have reached the service, even after the
    // kill (the service reads what the killed program had sent).
    QHash<QByteArray, QVector<qint64>> m_resentFrom;
    QList<QByteArray> m_queuedAtLastKill;
    int m_nextAttempt = 0;

    // Every record the service has logged, as kind and payload, with the
    // times it arrived (milliseconds since the epoch).
    QHash<QByteArray, QVector<qint64>> Arrivals()
    {
        QHash<QByteArray, QVector<qint64>> arrivals;
        QFile log(m_served.ServerFolder() + QStringLiteral("/uploads.log"));
        if (log.open(QIODevice::ReadOnly))
            for (const QByteArray &line : log.readAll().split('\n')) {
                const QByteArray record = LoggedRecord(line);
                if (!record.isEmpty())
                    arrivals[record].append(qint64(QJsonDocument::fromJson(line).object().value("at").toDouble()));
            }
        return arrivals;
    }

    static QByteArray Times(const QVector<qint64> &times)
    {
        QByteArrayList texts;
        for (const qint64 time : times)
            texts << QByteArray::number(time);
        return texts.join(' ');
    }

    // A run starts: the rows the last kill left may be sent again from now.
    void RunStarts()
    {
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        for (const QByteArray &record : qAsConst(m_queuedAtLastKill))
            m_resentFrom[record].append(now);
        m_queuedAtLastKill.clear();
    }

    // How often the record may arrive more than once: once for every kill
    // that fell after its send and before the deletion of its row.
    int AllowedRepeats(const QByteArray &record) const { return m_resentFrom.value(record).size(); }

    // The rows in the program's queue, as kind and payload.
    QList<QByteArray> Queued()
    {
        QList<QByteArray> records;
        const QString rows =
            m_profile.Query(QStringLiteral("SELECT group_concat(hex(body), ' ') FROM uploads")).toString();
        for (const QString &row : rows.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            records << QueuedRecord(QByteArray::fromHex(row.toLatin1()));
        return records;
    }

    // Takes in what the learner printed; returns how many things it saw done.
    int ReadLearner(ProgramRun &learner)
    {
        int seen = 0;
        for (const QString &line : learner.NewLines()) {
            const QStringList words = line.split(QLatin1Char(' '));
            if (words.value(0) == QLatin1String("graded")) {
                const int attempt = words.value(1).toInt();
                m_acknowledged.insert(char(111) + ExamAttempts::Payload(attempt));
                m_nextAttempt = qMax(m_nextAttempt, attempt + 1);
                ++seen;
            } else if (words.value(0) == QLatin1String("logged")) {
                const QByteArray record = QueuedRecord(QByteArray::fromHex(words.value(1).toLatin1()));
                m_acknowledged.insert(record);
                m_positions.insert(record.mid(1, 12), words.value(3).toInt());
                ++seen;
            }
        }
        return seen;
    }

    // One run of the learner, killed after a drawn number of events: things
    // it saw done and records the service took.
    void RunAndKill(ProgramRun &learner, int lesson, int events, const QByteArray &note)
    {
        TakeExams(learner, lesson);
        learner.SetEnv(QStringLiteral("QL_FIRST_ATTEMPT"), QString::number(m_nextAttempt));
        const auto taken = [this] {
            int count = 0;
            for (const QVector<qint64> &times : Arrivals())
                count += times.size();
            return count;
        };
        const int takenBefore = taken();
        RunStarts();
        QVERIFY2(learner.Start(qEnvironmentVariable("QL_LEARNER")), note);
        int seen = 0;
        const auto eventsSoFar = [&] {
            seen += ReadLearner(learner);
            return seen + taken() - takenBefore;
        };
        QTRY_VERIFY2_WITH_TIMEOUT(eventsSoFar() >= events, note, 60000);
        QVERIFY2(learner.Kill(), note);
        ReadLearner(learner);
        // An attempt ended but not yet reported may have queued its record:
        // the next run's attempts answer otherwise.
        ++m_nextAttempt;
        m_queuedAtLastKill = Queued();
        for (const QByteArray &record : qAsConst(m_queuedAtLastKill))
            m_queued.insert(record);
    }

    // A record of an attempt made so far or the log of a lesson played.
    bool Known(const QByteArray &record, int lessons) const
    {
        if (record.startsWith(char(110))) {
            for (int lesson = 0; lesson < lessons; ++lesson)
                if (record.mid(1, 12) == LessonId(lesson))
                    return true;
            return false;
        }
        for (int attempt = 0; attempt < m_nextAttempt; ++attempt)
            if (record == char(111) + ExamAttempts::Payload(attempt))
                return true;
        return false;
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(ServeLearnerCourse(m_served), qPrintable(m_served.Error()));
    }

    void everyAcknowledgedRecordArrivesThroughKills()
    {
        SeededRun run;
        ProgramRun learner(m_profile);
        int kills = 0, lessons = 0;
        const int wanted = KillRounds(kKills);
        for (; kills < wanted; ++kills) {
            if (kills % kKillsPerFaults == 0)
                QVERIFY2(m_served.SetFaults(RandomFaults(run.random)), run.note);
            const bool lesson = kills % kKillsPerLesson == 0 && lessons < kLessons;
            RunAndKill(learner, lesson ? lessons++ : -1, run.random.bounded(lesson ? 1 : 0, kMostEvents + 1),
                       run.note);
            if (QTest::currentTestFailed())
                return;
        }

        // A clean start of the program sends what is left.
        QVERIFY2(m_served.SetFaults({}), run.note);
        ProgramRun program(m_profile);
        RunStarts();
        QVERIFY2(program.Start(qEnvironmentVariable("QUILLMORET")), run.note);
        QTRY_VERIFY2_WITH_TIMEOUT(
            m_profile.Query(QStringLiteral("SELECT COUNT(*) FROM uploads")).toInt() == 0, run.note, 60000);
        QVERIFY2(program.Kill(), run.note);

        const QHash<QByteArray, QVector<qint64>> arrivals = Arrivals();
        int repeats = 0;
        for (auto it = arrivals.cbegin(); it != arrivals.cend(); ++it) {
            QVERIFY2(Known(it.key(), lessons), run.note + " a record of nothing done arrived: " + it.key().toHex());
            const int allowed = AllowedRepeats(it.key());
            QVERIFY2(it.value().size() <= 1 + allowed,
                     run.note + " arrived " + QByteArray::number(it.value().size())
                         + " times, repeats explained by kills: " + QByteArray::number(allowed) + ": "
                         + it.key().toHex() + "; arrived at " + Times(it.value()) + ", runs that found it queued "
                         + "started at " + Times(m_resentFrom.value(it.key())));
            repeats += it.value().size() - 1;
        }
        int lost = 0;
        for (const QByteArray &record : m_acknowledged + m_queued)
            if (!arrivals.contains(record)) {
                ++lost;
                qWarning("lost: %s", record.toHex().constData());
            }
        for (auto it = m_positions.cbegin(); it != m_positions.cend(); ++it)
            QVERIFY2(m_profile.Query(QStringLiteral("SELECT num FROM metas WHERE key=0 AND id=x'%1'")
                                         .arg(QString::fromLatin1(it.key().toHex())))
                             .toInt()
                         == it.value(),
                     run.note + " the saved position of lesson " + it.key().toHex() + " changed");
        int logs = 0;
        for (const QByteArray &record : qAsConst(m_acknowledged))
            logs += record.startsWith(char(110)) ? 1 : 0;
        qInfo("%d kills, %d starts (%d with a lesson), %d records acknowledged (%d playback logs, %d exam results), "
              "%d positions saved, %d records found queued after kills, %d arrived, %d arrived again after a kill, "
              "%d lost",
              kills, kills + 1, lessons, int(m_acknowledged.size()), logs, int(m_acknowledged.size()) - logs,
              int(m_positions.size()), int(m_queued.size()), int(arrivals.size()), repeats, lost);
        QVERIFY2(lost == 0, run.note + " records lost: " + QByteArray::number(lost));
        // The full run must have seen both kinds of records made.
        if (wanted == kKills)
            QVERIFY2(logs > 0 && m_acknowledged.size() - logs > kills / 2,
                     run.note + " too few lessons left or attempts graded to tell anything");
    }
};

QTEST_GUILESS_MAIN(TestUploadKills)
#include "tst_uploadkills.moc"
