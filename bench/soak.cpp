// Plays the demo lessons for a long stretch the way a user in a hurry does:
// at 4.0x, a seek every few seconds, the next lesson after a few seeks or
// when one ends, courses changing as the lessons go round. Reports stalls (a
// gap of more than a second on the wall clock between two position reports
// while a lesson plays), resident memory once a minute, and processor time.
//
//   bench_soak DEMO_DIR MINUTES [gl]
//
// DEMO_DIR is what tools/make-demo.sh made; its server folder holds every
// lesson complete. "gl" plays into the OpenGL output instead of the software one.
#include "Config.h"
#include "Database.h"
#include "DemoCourses.h"
#include "LessonRig.h"
#include "Platform.h"
#include "ProcessFigures.h"
#include "ToolkitArguments.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>

namespace {
using Clock = std::chrono::steady_clock;
// At this rate the 3 s between two seek ticks cover about 12 s of lesson.
constexpr double kRate = 4.0;
constexpr int kSeekEveryMs = 3000;
// A lesson gets this many seeks, then the next one opens.
constexpr int kSeeksPerLesson = 4;
constexpr double kStallSeconds = 1.0;
// Stalls this soon after an open are counted apart: a sound server may take
// that long to start a new stream (PulseAudio's null sink, idle, wakes every
// 2 s).
constexpr double kOpeningSeconds = 3.0;
// One row of the table per minute; Finish also uses this spacing to tell whether the last row is
// already printed.
constexpr int kSampleEveryMs = 60000;
const QSize kArea(900, 506);

double Seconds(Clock::duration duration)
{
    return std::chrono::duration<double>(duration).count();
}

double MiB(qint64 kib)
{
    return kib / 1024.0;
}
}

// Everything here is driven by the event loop: the rig's callbacks and two timers. Next opens a
// lesson, its first position report sets m_playing, and from then on each report closes the gap
// since the one before. Ending, switching or finishing closes the last gap and clears m_playing,
// so the time a lesson takes to open is measured apart and never counts as a stall.
class Soak : public QObject
{
public:
    Soak(LessonRig &rig, const QList<DemoCourse> &courses, double minutes)
        : m_rig(rig), m_courses(courses), m_lessons(AllLessons(courses)), m_minutes(minutes)
    {
        m_rig.positionReported = [this](int, bool afterSeek) { OnPosition(afterSeek); };
        // CloseGap runs at once, while the time is exact. Next is queued so that the rig is not
        // told to switch from inside its own callback.
        m_rig.ended = [this] {
            ++m_ends;
            CloseGap("end");
            QMetaObject::invokeMethod(this, [this] { Next(); }, Qt::QueuedConnection);
        };
        // A failed lesson is counted and skipped, so the run goes on; the count turns the exit
        // code to 1 in Finish. The title is read here, before the queued Next moves m_index.
        connect(&m_rig.Engine(), &Decoder::Error, this, [this](int code) {
            std::printf("engine error %d in lesson %s\n", code, qPrintable(Lesson().title));
            ++m_errors;
            QMetaObject::invokeMethod(this, [this] { Next(); }, Qt::QueuedConnection);
        });
        connect(&m_seekTimer, &QTimer::timeout, this, &Soak::SeekOrSwitch);
        connect(&m_sampleTimer, &QTimer::timeout, this, &Soak::Sample);
    }

    // The first sample comes before the first open, so the "at start" memory holds no playing
    // lesson.
    void Start()
    {
        m_begin = Clock::now();
        m_minuteCpu = ProcessCpuSeconds();
        std::printf("soak: %d lessons in %d courses, %.1fx, a seek every %d s, %d seeks a lesson, %.1f minutes\n",
                    int(m_lessons.size()), int(m_courses.size()), kRate, kSeekEveryMs / 1000, kSeeksPerLesson,
                    m_minutes);
        std::printf("minute  resident MiB  peak MiB  cpu s (this minute)  opens  seeks  ends  stalls  longest gap s\n");
        Sample();
        Next();
        m_seekTimer.start(kSeekEveryMs);
        m_sampleTimer.start(kSampleEveryMs);
        QTimer::singleShot(int(m_minutes * 60000), this, &Soak::Finish);
    }

private:
    // Valid once Next has run, as m_index starts at -1. The index only grows and wraps here: with
    // 5 lessons, index 7 is lesson 2.
    const MediaItem &Lesson() const { return m_lessons[m_index % m_lessons.size()].item; }

    void Next()
    {
        // Must come before m_index and m_openAsked change: a stall reported here belongs to the
        // lesson being left.
        CloseGap("switch");
        ++m_index;
        const DemoLesson &lesson = m_lessons[m_index % m_lessons.size()];
        // The rig was built with course 0, which m_course starts at, so a course is set only when
        // it differs, and before its lesson opens.
        if (lesson.course != m_course) {
            m_course = lesson.course;
            m_rig.SetCourse(m_courses[m_course].media, m_courses[m_course].overlayBlock);
        }
        m_seeksHere = 0;
        m_playing = false;
        m_seekAsked = false;
        m_openAsked = Clock::now();
        ++m_opens;
        m_rig.Switch(lesson.item);
    }

    // Ticks 1 to 4 of a lesson seek and the fifth opens the next. Ticks before the first report
    // are not counted, so a slow open does not use up seeks.
    void SeekOrSwitch()
    {
        if (!m_playing)
            return;
        if (++m_seeksHere > kSeeksPerLesson) {
            Next();
            return;
        }
        const int duration = m_rig.Engine().Duration();
        if (duration < 3)
            return;
        ++m_seeks;
        m_seekAsked = true;
        m_seekAskedAt = Clock::now();
        // Both ends are included: a duration of 10 gives targets 0 to 8, short of the end so that
        // something is left to play.
        m_rig.Seek(std::uniform_int_distribution<int>(0, duration - 2)(m_random));
    }

    void OnPosition(bool afterSeek)
    {
        const Clock::time_point now = Clock::now();
        ++m_positions;
        // The first report of a lesson ends its open; there is no earlier report to measure a gap
        // from.
        if (!m_playing) {
            m_playing = true;
            m_longestOpen = std::max(m_longestOpen, Seconds(now - m_openAsked));
        } else {
            CloseGap("play", now);
        }
        // A seek asked before the last one was answered restarts the clock, so the time runs from
        // the newest seek.
        if (afterSeek && m_seekAsked) {
            m_seekAsked = false;
            m_longestSeek = std::max(m_longestSeek, Seconds(now - m_seekAskedAt));
        }
        // Set last, because CloseGap above still needs the time of the report before.
        m_lastReport = now;
    }

    // The gap since the last report of the lesson playing, up to now.
    void CloseGap(const char *at, Clock::time_point now = Clock::now())
    {
        if (!m_playing)
            return;
        const double gap = Seconds(now - m_lastReport);
        m_longestGap = std::max(m_longestGap, gap);
        m_minuteGap = std::max(m_minuteGap, gap);
        // A stall is noticed when the gap closes, not while it lasts: reports at 10.0 s and 11.4 s
        // give one stall of 1.4 s.
        if (gap > kStallSeconds) {
            ++m_stalls;
            const double sinceOpen = Seconds(now - m_openAsked);
            if (sinceOpen < kOpeningSeconds)
                ++m_stallsAfterOpen;
            std::printf("stall: %.2f s without a position report at %.1f s (%s), lesson %s at %d s, %.1f s after "
                        "its open\n",
                        gap, Seconds(now - m_begin), at, qPrintable(Lesson().title), m_rig.Position(), sinceOpen);
        }
        // Only "play" keeps the lesson going. After "end", the queued Next finds m_playing false
        // and does not count the same gap twice.
        if (std::strcmp(at, "play") != 0)
            m_playing = false;
    }

    void Sample()
    {
        const double cpu = ProcessCpuSeconds();
        const qint64 rss = StatusKiB("VmRSS");
        m_firstRss = m_firstRss < 0 ? rss : m_firstRss;
        // m_samples is still the count before this row: 0 at the start, 1 for the row a minute
        // later.
        m_rssAfterFirstMinute = m_samples == 1 ? rss : m_rssAfterFirstMinute;
        m_lastRss = rss;
        std::printf("%6d  %12.1f  %8.1f  %7.1f (%5.1f)  %13d  %5d  %4d  %6d  %13.2f\n", m_samples, MiB(rss),
                    MiB(StatusKiB("VmHWM")), cpu, cpu - m_minuteCpu, m_opens, m_seeks, m_ends, m_stalls, m_minuteGap);
        std::fflush(stdout);
        m_minuteCpu = cpu;
        // Only the minute's figure starts over; m_longestGap holds for the whole run.
        m_minuteGap = 0;
        ++m_samples;
    }

    void Finish()
    {
        CloseGap("finish");
        m_seekTimer.stop();
        m_sampleTimer.stop();
        // The last minute's tick and this call can fall together, in either order. For 10 minutes,
        // 11 rows mean 660000 > 630000 and no further row; 10 rows mean 600000 and the last one is
        // printed now.
        if (m_samples * kSampleEveryMs <= m_minutes * 60000 + kSampleEveryMs / 2)
            Sample();
        const bool idle = m_rig.StopAndSettle(30000);
        // Taken after the rig has settled, so the wall time includes the stopping. Processor time
        // covers all threads and can pass 100% of one core.
        const double wall = Seconds(Clock::now() - m_begin);
        const double cpu = ProcessCpuSeconds();
        std::printf("wall %.1f s; processor (user+sys) %.1f s, %.1f%% of one core; opens %d, seeks %d, ends %d, "
                    "errors %d, position reports %d\n",
                    wall, cpu, 100 * cpu / wall, m_opens, m_seeks, m_ends, m_errors, m_positions);
        std::printf("stalls over %.1f s: %d (%d of them within %.0f s of an open); longest gap between position reports %.2f s; longest open to first "
                    "report %.2f s; longest seek to report %.2f s\n",
                    kStallSeconds, m_stalls, m_stallsAfterOpen, kOpeningSeconds, m_longestGap, m_longestOpen, m_longestSeek);
        std::printf("resident: %.1f MiB at start, %.1f MiB after the first minute, %.1f MiB at the end; peak %.1f MiB\n",
                    MiB(m_firstRss), MiB(m_rssAfterFirstMinute), MiB(m_lastRss), MiB(StatusKiB("VmHWM")));
        // Stalls are reported but do not fail the run; an engine error or a rig that did not
        // settle does.
        QCoreApplication::exit(idle && m_errors == 0 ? 0 : 1);
    }

    LessonRig &m_rig;
    const QList<DemoCourse> m_courses;
    const QList<DemoLesson> m_lessons;
    const double m_minutes;
    // A fixed seed, so each run draws from the same random sequence.
    std::mt19937 m_random{20261216};
    QTimer m_seekTimer, m_sampleTimer;

    int m_index = -1;
    int m_course = 0;
    int m_seeksHere = 0;
    bool m_playing = false; // a report of the current lesson came, and it has not ended
    bool m_seekAsked = false;
    Clock::time_point m_begin, m_openAsked, m_seekAskedAt, m_lastReport;

    int m_opens = 0, m_seeks = 0, m_ends = 0, m_errors = 0, m_positions = 0, m_stalls = 0, m_samples = 0;
    int m_stallsAfterOpen = 0;
    double m_longestGap = 0, m_minuteGap = 0, m_longestOpen = 0, m_longestSeek = 0;
    double m_minuteCpu = 0;
    qint64 m_firstRss = -1, m_rssAfterFirstMinute = -1, m_lastRss = -1;
};

int main(int argc, char *argv[])
{
    Platform::Get().PrepareProcess();
    ToolkitArguments arguments(argc, argv);
    // QApplication keeps references to its arguments, so the object holding them is declared first
    // and outlives it.
    QApplication app(arguments.Count(), arguments.Values());
    const QStringList args = app.arguments();
    // A missing or unreadable number becomes 0 and is refused below.
    const double minutes = args.value(2).toDouble();
    if (args.size() < 3 || args.size() > 4 || minutes <= 0 || (args.size() == 4 && args[3] != QLatin1String("gl"))) {
        std::fprintf(stderr, "usage: bench_soak DEMO_DIR MINUTES [gl]\n");
        return 2;
    }
    const QList<DemoCourse> courses = DemoCoursesIn(args[1]);
    // Soak takes the index modulo the lesson count and the rig needs courses[0], so neither list
    // may be empty.
    if (courses.isEmpty() || AllLessons(courses).isEmpty()) {
        std::fprintf(stderr, "bench_soak: no demo lessons in %s\n", qPrintable(args[1]));
        return 2;
    }
    // A temporary profile, removed when main returns, keeps the run off the user's own database.
    QTemporaryDir profile;
    OpenDatabase(profile.path());
    Config config;
    config.vgpu = args.size() == 4;

    LessonRig rig(courses[0].media, courses[0].overlayBlock, kArea);
    rig.Engine().SetRate(kRate);
    Soak soak(rig, courses, minutes);
    soak.Start();
    return app.exec();
}
