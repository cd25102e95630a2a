// Opening, seeking and stopping the demo lessons a few hundred times, with
// the software and with the OpenGL picture output, the way the program
// switches lessons: whatever one lesson takes, the next one must get back,
// so the process stays the same size after a warm-up. QL_GROWTH_CYCLES
// asks for another number of cycles than 200 (for slow sanitizer builds).
#include "Config.h"
#include "Database.h"
#include "DemoCourses.h"
#include "LessonRig.h"
#include "MVideoC.h"
#include "MVideoG.h"
#include "Platform.h"
#include "ToolkitArguments.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <dlfcn.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

namespace {
constexpr int kDefaultCycles = 200;
// The first cycles fill the pools and caches that stay for the process.
constexpr int kWarmUpCycles = 20;
// The size is read with the engine idle every few cycles. One reading moves
// by up to 12 MiB, in steps, with the freed memory the allocator's per-thread
// heaps happen to keep at that moment, and may stay up for tens of cycles,
// so the halves are compared by their lowest readings (what the allocator
// keeps for a while leaves that floor alone) and by their middle ones (a
// reading or two caught just after the allocator gave back more than usual
// leave that alone): growth raises both, the allocator moves one at a time.
constexpr int kCyclesBetweenReadings = 5;
constexpr qint64 kAllowedGrowthKiB = 10 * 1024;
constexpr int kWaitMs = 30000;
const QSize kArea(480, 270);

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer keeps freed memory in quarantine: the resident size says
// nothing there, and LeakSanitizer finds what is never freed instead.
constexpr bool kResidentSizeMeaningful = false;
#else
constexpr bool kResidentSizeMeaningful = true;
#endif

int Cycles()
{
    bool ok = false;
    const int cycles = qEnvironmentVariableIntValue("QL_GROWTH_CYCLES", &ok);
    return ok ? std::max(cycles, kWarmUpCycles + kCyclesBetweenReadings) : kDefaultCycles;
}

qint64 Lowest(const QVector<qint64> &readings)
{
    return *std::min_element(readings.begin(), readings.end());
}

qint64 Median(QVector<qint64> readings)
{
    std::nth_element(readings.begin(), readings.begin() + readings.size() / 2, readings.end());
    return readings[readings.size() / 2];
}

// Mesa's OpenGL driver ("<name>_dri.so") holds two small blocks through its
// own globals; Qt's teardown unloads it before the leak check at exit, and
// blocks whose only pointers were unmapped with it then count as leaked from
// an unknown module. Kept loaded, they stay reachable as in the running program.
void KeepOpenGlDriverLoaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const QByteArray path = line.mid(line.indexOf('/'));
        if (line.contains('/') && path.endsWith("_dri.so"))
            dlopen(path.constData(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    }
}

qint64 ResidentKiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const qint64 pages = statm.readAll().split(' ').value(1).toLongLong();
    return pages * sysconf(_SC_PAGESIZE) / 1024;
}
}

class TestGrowth : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<Config> m_config;
    QList<DemoCourse> m_courses;

private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QVERIFY(m_dir.isValid());
        QVERIFY(OpenDatabase(m_dir.filePath("profile")));
        m_config = std::make_unique<Config>();
        const QString demo = m_dir.filePath("demo");
        QProcess make;
        make.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        make.start(QStringLiteral(QL_SOURCE_DIR "/tools/make-demo.sh"), {demo});
        QVERIFY(make.waitForFinished(300000));
        QCOMPARE(make.exitCode(), 0);
        m_courses = DemoCoursesIn(demo);
        for (const DemoCourse &course : m_courses) {
            QVERIFY(!course.lessons.isEmpty());
            QVERIFY(!course.overlayBlock.isEmpty());
        }
        QVERIFY(m_courses.size() >= 2);
    }

    void openSeekStopKeepsTheSameSize_data()
    {
        QTest::addColumn<bool>("gpu");
        QTest::newRow("software output") << false;
        QTest::newRow("OpenGL output") << true;
    }
    void openSeekStopKeepsTheSameSize()
    {
        QFETCH(bool, gpu);
        m_config->vgpu = gpu;
        // The lessons of all courses in turn, changing course as the program does.
        const QList<DemoLesson> lessons = AllLessons(m_courses);

        int course = 0;
        LessonRig rig(m_courses[course].media, m_courses[course].overlayBlock, kArea);
        if (gpu)
            QVERIFY(dynamic_cast<MVideoG *>(rig.Output()));
        else
            QVERIFY(dynamic_cast<MVideoC *>(rig.Output()));

        const int cycles = Cycles();
        QVector<qint64> readings; // KiB, from the end of the warm-up on
        int pictures = 0;
        for (int cycle = 0; cycle <= cycles; ++cycle) {
            const bool reading = cycle >= kWarmUpCycles && (cycle - kWarmUpCycles) % kCyclesBetweenReadings == 0;
            if (reading || cycle == cycles) {
                QVERIFY(rig.StopAndSettle(kWaitMs));
                if (gpu && cycle == kWarmUpCycles)
                    KeepOpenGlDriverLoaded(); // drawing has loaded it by now
                // The OpenGL driver's rasteriser threads allocate in heaps of
                // their own that keep what they free until asked; what the
                // driver's threads cache is not the program growing.
                if (gpu)
                    malloc_trim(0);
                readings.append(ResidentKiB());
            }
            if (cycle == cycles)
                break;
            const DemoLesson &lesson = lessons[cycle % lessons.size()];
            const MediaItem &item = lesson.item;
            if (lesson.course != course) {
                course = lesson.course;
                rig.SetCourse(m_courses[course].media, m_courses[course].overlayBlock);
            }
            const QByteArray where = "cycle " + QByteArray::number(cycle) + ", lesson " + item.title.toLatin1();
            rig.Switch(item);
            QVERIFY2(rig.WaitUntil([&] { return rig.Started() && (rig.Width() == 0 || rig.Pictures() > 0)
                                                && rig.Position() >= 0; },
                                   kWaitMs),
                     where.constData());
            pictures += rig.Pictures();
            const int duration = rig.Engine().Duration();
            QVERIFY2(duration > 2, where.constData());
            rig.Seek(duration / 2);
            QVERIFY2(rig.WaitUntil([&] { return rig.ReportedAfterSeek(); }, kWaitMs), where.constData());
            QVERIFY2(rig.Errors().isEmpty(), where.constData());
        }
        QVERIFY(rig.Errors().isEmpty());
        QVERIFY(pictures > 0);
        const int half = std::max(1, int(readings.size()) / 2);
        const QVector<qint64> first = readings.mid(0, half), last = readings.mid(readings.size() - half);
        const qint64 floorGrowth = Lowest(last) - Lowest(first);
        const qint64 middleGrowth = Median(last) - Median(first);
        const qint64 growth = std::min(floorGrowth, middleGrowth);
        QStringList series;
        for (qint64 reading : readings)
            series << QString::number(reading / 1024.0, 'f', 1);
        qInfo("%s: resident MiB every %d cycles from cycle %d: %s; halves of %d: lowest %.1f -> %.1f, median "
              "%.1f -> %.1f: growth %.1f MiB",
              QTest::currentDataTag(), kCyclesBetweenReadings, kWarmUpCycles, qPrintable(series.join(' ')), half,
              Lowest(first) / 1024.0, Lowest(last) / 1024.0, Median(first) / 1024.0, Median(last) / 1024.0,
              growth / 1024.0);
        if (kResidentSizeMeaningful)
            QVERIFY2(growth < kAllowedGrowthKiB,
                     qPrintable(QStringLiteral("grew by %1 KiB (floor %2 KiB, middle %3 KiB)")
                                    .arg(growth).arg(floorGrowth).arg(middleGrowth)));
    }
};

// The program's own process settings and toolkit options, which decide how
// memory is allocated and whether OpenGL is loaded before an OpenGL output.
int main(int argc, char *argv[])
{
    Platform::Get().PrepareProcess();
    ToolkitArguments arguments(argc, argv);
    QApplication app(arguments.Count(), arguments.Values());
    TestGrowth test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_growth.moc"
