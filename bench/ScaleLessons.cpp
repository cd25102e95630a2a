#include "ScaleLessons.h"

#include "Config.h"
#include "Database.h"
#include "DemoCourses.h"
#include "LessonRig.h"
#include "ProcessFigures.h"
#include "ScaleStats.h"
#include "ThreadWakeups.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

namespace {
const QSize kArea(900, 506);
constexpr int kPlayBeforeSwitchMs = 1500;
constexpr int kWaitMs = 20000;

// Runs the event loop for ms whatever the engine reports.
void Idle(LessonRig &rig, int ms)
{
    rig.WaitUntil([] { return false; }, ms);
}
} // namespace

int MeasureLessons(const QString &demoDir, int switches, int idleSeconds)
{
    const QList<DemoCourse> courses = DemoCoursesIn(demoDir);
    if (courses.isEmpty() || courses[0].lessons.size() < 2) {
        std::fprintf(stderr, "bench_scale: no demo lessons in %s\n", qPrintable(demoDir));
        return 2;
    }
    QTemporaryDir profile;
    OpenDatabase(profile.path());
    Config config;
    // The first course's lessons, every file on disk: the next local lesson
    // is what a click opens.
    const DemoCourse &course = courses[0];
    LessonRig rig(course.media, course.overlayBlock, kArea);
    Samples toPicture;
    int opened = 0;
    for (int i = 0; opened <= switches && i < switches * 4; ++i) {
        const MediaItem &lesson = course.lessons[i % course.lessons.size()];
        QElapsedTimer clock;
        clock.start();
        rig.Switch(lesson);
        // Sound lessons have no picture of their own: they are left out.
        const bool done = rig.WaitUntil(
            [&] { return rig.Pictures() > 0 || (rig.Started() && rig.Width() == 0) || !rig.Errors().isEmpty(); },
            kWaitMs);
        if (!done || !rig.Errors().isEmpty()) {
            std::fprintf(stderr, "bench_scale: lesson %s did not start\n", qPrintable(lesson.title));
            return 1;
        }
        if (rig.Pictures() == 0)
            continue;
        // The first open also starts the sound device and the threads.
        if (opened++ > 0)
            toPicture.Add(clock.nsecsElapsed() / 1e6);
        Idle(rig, kPlayBeforeSwitchMs);
    }
    toPicture.Print("switch to first picture");

    // Paused in the middle of a lesson with a picture on screen.
    rig.Engine().TogglePause(0);
    Idle(rig, 3000);
    const ThreadWakeups before = ThreadWakeups::Now();
    const double cpu = ProcessCpuSeconds();
    Idle(rig, idleSeconds * 1000);
    const double perMinute = 60.0 / idleSeconds;
    std::printf("paused: processor %.3f s/min\n", (ProcessCpuSeconds() - cpu) * perMinute);
    ThreadWakeups::Now().PrintSince(before, perMinute);
    rig.StopAndSettle(kWaitMs);
    return 0;
}
