// Large libraries and courses, measured through the program's own window:
//
//   bench_scale generate DIR
//       DIR/full: a library of 1000 courses and a course of 2000 entries in
//       100 segments (bench/ScaleLibrary.h); DIR/reply.json: a fresh course
//       reply for that course.
//   bench_scale empty DATA_FOLDER
//       an empty library to compare with.
//   bench_scale screens DATA_FOLDER ROUNDS [REPLY]
//       builds the main window on the library in DATA_FOLDER and times, each
//       round: the courses list shown, searches in it, and when the library
//       holds the big course: opening it from its stored documents, searches
//       in its tree and storing REPLY then showing the tree again. Ends with
//       the resident memory of that state. With ROUNDS 0 only that state is
//       made: the list shown once and the course opened once, as a user
//       reaches it.
//   bench_scale lessons DEMO_DIR SWITCHES IDLE_SECONDS
//       bench/ScaleLessons.h.
//
// "Shown" means: the work done and every paint it caused delivered. The
// courses list makes and lays out the cards out of view later, while idle:
// "first painted" is the time until the first pass that painted ended, "all
// cards made, laid out" the time until the last of them.
#include "Config.h"
#include "CourseSession.h"
#include "Database.h"
#include "Deployment.h"
#include "JsonText.h"
#include "Languages.h"
#include "ProcessFigures.h"
#include "SCourse.h"
#include "SCourses.h"
#include "ScaleLessons.h"
#include "ScaleLibrary.h"
#include "ScaleStats.h"
#include "Startup.h"
#include "WSide.h"
#include "Win.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QScrollArea>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>
#include <QTranslator>

#include <cstdio>
#include <functional>
#include <malloc.h>
#include <time.h>

namespace {
// Counts the paints of a screen and of everything in it.
class PaintWatch : public QObject
{
public:
    explicit PaintWatch(QWidget *screen) : m_screen(screen) { qApp->installEventFilter(this); }
    ~PaintWatch() override { qApp->removeEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            auto *widget = static_cast<QWidget *>(watched);
            if (widget == m_screen || m_screen->isAncestorOf(widget))
                ++paints;
        }
        return false;
    }

private:
    QWidget *m_screen;
};

double ThreadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// Runs work, then the event loop until the screen has painted and a further
// pass paints nothing more; milliseconds from the start of work.
// With settled: the event loop then runs on until settled() holds, and
// *settledAt receives the time from the start of work to then, and
// *firstPaintAt the time to the end of the first pass that painted.
Timing TimeUntilShown(QWidget *screen, const std::function<void()> &work,
                      const std::function<bool()> &settled = {}, Timing *settledAt = nullptr,
                      Timing *firstPaintAt = nullptr)
{
    // The screens it replaced go first, as the event loop would have deleted
    // them before the user's next action.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    PaintWatch watch(screen);
    QElapsedTimer clock;
    clock.start();
    const double cpu = ThreadCpuMs();
    const auto now = [&] { return Timing{clock.nsecsElapsed() / 1e6, ThreadCpuMs() - cpu}; };
    work();
    int seen = -1;
    Timing shown{-1, -1};
    Timing firstPaint{-1, -1};
    while (clock.elapsed() < 20000) {
        QCoreApplication::processEvents();
        if (firstPaint.wallMs < 0 && watch.paints > 0)
            firstPaint = now();
        if (shown.wallMs < 0 && watch.paints > 0 && watch.paints == seen)
            shown = now();
        seen = watch.paints;
        if (shown.wallMs >= 0 && (!settled || settled()))
            break;
    }
    if (settledAt)
        *settledAt = now();
    if (firstPaintAt)
        *firstPaintAt = firstPaint;
    return shown.wallMs >= 0 ? shown : now();
}

void Settle(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The course's stored documents, read and parsed as opening it does.
OpenedCourse ReadStored(const ScaleCourse &big)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("SELECT c.path, c.info, c.data, l.user FROM courses AS c JOIN licenses AS l "
                                 "ON c.lid = l.lid WHERE c.lid = ? AND c.cid = ?"));
    query.addBindValue(big.lid);
    query.addBindValue(big.cid);
    OpenedCourse course;
    if (!query.exec() || !query.next())
        return course;
    course.lid = big.lid;
    course.cid = big.cid;
    course.folder = query.value(0).toString();
    course.info = ParseJson(query.value(1).toByteArray()).object();
    course.data = ParseJson(query.value(2).toByteArray()).array();
    course.user = ParseJson(query.value(3).toByteArray()).object();
    return course;
}

// The window talks to the course service while it is built: the library
// names a loopback port nobody listens on.
void UseNoService(const QString &dataFolder)
{
    Deployment::Load(QDir(dataFolder).filePath(QStringLiteral("deployment.ini")));
    Deployment::ApplyNetworkSettings();
}

int Screens(const QString &dataFolder, int rounds, const QString &replyFile)
{
    PrepareApplication();
    if (!OpenDatabase(dataFolder)) {
        std::fprintf(stderr, "bench_scale: no database in %s\n", qPrintable(dataFolder));
        return 1;
    }
    UseNoService(dataFolder);
    Config config;
    QTranslator translator;
    config.ltr = LoadTranslation(translator, QStringLiteral("English"));
    QApplication::installTranslator(&translator);
    const ScaleCourse big = BigCourse(dataFolder);
    const QByteArray reply = ReadAll(replyFile);

    Win win;
    Settle(1000);
    WSide *side = win.Sidebar();
    SCourses *list = side->Courses();
    SCourse *tree = side->CourseScreen();
    Timings listShown, listSettled, listFirstPaint, listSearch, treeOpen, treeSearch, treeStore;
    const QStringList listTexts = {QStringLiteral("programming"), QStringLiteral("آموزش"), QStringLiteral("خولی"),
                                   QStringLiteral("zq"), QString()};
    const QStringList treeTexts = {QStringLiteral("طراحی"), QStringLiteral("ریاضی پایتون"), QStringLiteral("zq"),
                                   QString()};
    // A search is timed from the end of the pause: the list waits hidden.
    const auto search = [](WSPane *screen, const QString &text) {
        screen->Body()->hide();
        QCoreApplication::processEvents();
        return TimeUntilShown(screen, [&] {
            screen->Search(text);
            screen->Body()->show();
        });
    };
    for (int round = 0; round < rounds; ++round) {
        // Descriptions out of view are laid out after the list shows.
        Timing settled, firstPaint;
        listShown.Add(TimeUntilShown(
            list, [&] { win.ShowLibrary(); },
            [&] { return !list->Settling(); },
            &settled, &firstPaint));
        listSettled.Add(settled);
        listFirstPaint.Add(firstPaint);
        for (const QString &text : listTexts)
            listSearch.Add(search(list, text));
        if (big.lid.isEmpty())
            continue;
        treeOpen.Add(TimeUntilShown(tree, [&] {
            const OpenedCourse course = ReadStored(big);
            side->OpenCourse(course.folder, course.info, course.data, course.user);
        }));
        for (const QString &text : treeTexts)
            treeSearch.Add(search(tree, text));
        treeStore.Add(TimeUntilShown(tree, [&] {
            OpenedCourse course;
            course.lid = big.lid;
            course.cid = big.cid;
            course.folder = big.folder;
            StoreCourseReply(reply, course);
            side->OpenCourse(course.folder, course.info, course.data, course.user);
        }));
    }
    std::printf("cards %d, tree items %d\n", int(list->Cards().size()), int(tree->Items().size()));
    listShown.Print("courses list shown");
    listFirstPaint.Print("  first painted");
    listSettled.Print("  all cards made, laid out");
    listSearch.Print("courses list search");
    if (!big.lid.isEmpty()) {
        treeOpen.Print("tree opened from stored");
        treeSearch.Print("tree search");
        treeStore.Print("tree stored and rebuilt");
    }
    // The state of a user with the big course open over the whole list.
    win.ShowLibrary();
    if (!big.lid.isEmpty()) {
        const OpenedCourse course = ReadStored(big);
        side->OpenCourse(course.folder, course.info, course.data, course.user);
    }
    while (list->Settling())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    Settle(1500);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    malloc_trim(0);
    std::printf("resident MiB %.1f\n", StatusKiB("VmRSS") / 1024.0);
    return 0;
}
} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == QLatin1String("generate")) {
        const QDir dir(args[2]);
        return MakeScaleLibrary(dir.filePath(QStringLiteral("full")), dir.filePath(QStringLiteral("courses")),
                                dir.filePath(QStringLiteral("reply.json")))
                   ? 0
                   : 1;
    }
    if (args.size() == 3 && args[1] == QLatin1String("empty"))
        return MakeEmptyLibrary(args[2]) ? 0 : 1;
    if ((args.size() == 4 || args.size() == 5) && args[1] == QLatin1String("screens")) {
        // Inside the event loop, as the program's screens run.
        QTimer::singleShot(0, [&] { QCoreApplication::exit(Screens(args[2], qMax(0, args[3].toInt()), args.value(4))); });
        return app.exec();
    }
    if (args.size() == 5 && args[1] == QLatin1String("lessons"))
        return MeasureLessons(args[2], qMax(1, args[3].toInt()), qMax(1, args[4].toInt()));
    std::fprintf(stderr, "usage: bench_scale generate DIR | empty DATA_FOLDER | screens DATA_FOLDER ROUNDS [REPLY]"
                         " | lessons DEMO_DIR SWITCHES IDLE_SECONDS\n");
    return 2;
}
