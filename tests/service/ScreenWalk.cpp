/*
 * Drives a running Win through its screens and calls a visitor at each stop with the screen's
 * name. The three walks share that one window and must run in order, as the exam walk looks up its
 * item in the course the course walk opened. ShownWidgets and WidgetPath let a visitor list what
 * is on screen and name it, and ScreenProblems gathers what it finds, merging repeats across
 * screens.
 */
#include "ScreenWalk.h"

#include "BLoad.h"
#include "CourseFixture.h"
#include "ErrorCodes.h"
#include "MError.h"
#include "MExam.h"
#include "SCourse.h"
#include "SCourses.h"
#include "SDownloads.h"
#include "SSettings.h"
#include "ServiceTestbed.h"
#include "WDialog.h"
#include "WExam.h"
#include "WFoot.h"
#include "WMain.h"
#include "WQuestion.h"
#include "WSide.h"
#include "WSlider.h"
#include "Win.h"

#include <QAbstractButton>
#include <QApplication>
#include <QtTest>

namespace {
// The steps, each returning early (with the test failed) when a screen
// does not come; the caller learns it from QTest::currentTestFailed().
void WalkSidebar(Win &win, const std::function<void(const QString &)> &visit)
{
    SCourses *courses = win.Sidebar()->Courses();
    QTRY_VERIFY(courses->isVisible());
    visit(QStringLiteral("courses list"));
    courses->SearchButton()->click();
    visit(QStringLiteral("courses list, searching"));
    // Search is closed again so that the walk goes on from the plain list.
    courses->CloseSearchButton()->click();

    courses->DownloadsButton()->click();
    QTRY_VERIFY(win.Sidebar()->DownloadsScreen()->isVisible());
    visit(QStringLiteral("downloads"));
    // Added while the screen is open, so the visitor gets it both before and after there is an
    // entry.
    win.Downloads()->AddDownload(ServiceTestbed::FixtureLid(), ServiceTestbed::FixtureCid(),
                                 QByteArray::fromHex(CourseFixture::kFar), false, 100, "Far lesson");
    visit(QStringLiteral("downloads, one listed"));
    win.Sidebar()->DownloadsScreen()->BackButton()->click();

    QTRY_VERIFY(courses->isVisible());
    courses->SettingsButton()->click();
    QTRY_VERIFY(win.Sidebar()->SettingsScreen()->isVisible());
    visit(QStringLiteral("settings"));
    win.Sidebar()->SettingsScreen()->BackButton()->click();

    win.Rate(6);
    QTRY_VERIFY(!win.findChildren<WDialog *>().isEmpty());
    visit(QStringLiteral("rate notice"));
    // Deleted at once rather than with deleteLater(), so the notice is gone before the course walk
    // starts.
    qDeleteAll(win.findChildren<WDialog *>());
}

void WalkCourse(Win &win, const std::function<void(const QString &)> &visit)
{
    win.Course(ServiceTestbed::FixtureLid(), ServiceTestbed::FixtureCid());
    // The course's name shows that it has loaded; this may take longer than the default wait of
    // QTRY_VERIFY, hence 20 seconds.
    QTRY_COMPARE_WITH_TIMEOUT(win.CourseName(), QStringLiteral("Course one"), 20000);
    SCourse *screen = win.Sidebar()->CourseScreen();
    QTRY_VERIFY(screen->isVisible());
    visit(QStringLiteral("course screen"));

    win.OpenItem(screen->FindItem(QByteArray::fromHex(ServiceTestbed::kNotes)));
    visit(QStringLiteral("text view"));

    win.OpenItem(screen->FindItem(QByteArray::fromHex(ServiceTestbed::kLesson)));
    QTRY_VERIFY_WITH_TIMEOUT(win.Playing(), 20000);
    // Under way: the control bar is up and counts the time played.
    QTRY_VERIFY_WITH_TIMEOUT(win.PlayerArea()->Foot()->isVisible(), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(win.PlayerArea()->Foot()->Position()->value() > 0, 20000);
    win.PlayerArea()->Activity(true);
    visit(QStringLiteral("player"));
    // Called directly, so the overlay comes up whether or not anything is loading at that moment.
    win.PlayerArea()->ShowLoading(0.4, QString());
    visit(QStringLiteral("loading overlay"));
}

void WalkExam(Win &win, const std::function<void(const QString &)> &visit)
{
    SCourse *screen = win.Sidebar()->CourseScreen();
    auto *exam = qobject_cast<WExam *>(screen->FindItem(QByteArray::fromHex(CourseFixture::kOpenExam)));
    // The cast gives null if the item is not found or is no WExam; stopping here keeps the null
    // from being used below.
    QVERIFY(exam);
    win.OpenItem(exam);
    QTRY_VERIFY(win.ExamPage()->isVisible());
    visit(QStringLiteral("exam, before the start"));
    QTest::mouseClick(win.ExamPage()->StartButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(win.ExamPage()->RunningExam() == exam, 20000);
    visit(QStringLiteral("exam, running"));
    // Needs at least one question with one option. The fixture's first option must also be enough
    // to pass, because Passed() is awaited after the end.
    win.ExamPage()->Questions().at(0)->Option(0)->click();
    QTest::mouseClick(win.ExamPage()->EndButton(), Qt::LeftButton);
    QTRY_VERIFY(!win.ExamPage()->RunningExam());
    QTRY_VERIFY(exam->Passed());
    visit(QStringLiteral("exam, ended"));

    // The same overlay is shown again for each code, and the last one is still up when the walk
    // returns.
    for (int code : {kExamNotPassed, 11, kFirstPlaybackCode}) {
        win.ErrorOverlay()->Show(code, 3, QString());
        visit(QStringLiteral("error overlay %1").arg(code));
    }
}
} // namespace

void WalkEveryScreen(Win &win, const std::function<void(const QString &screen)> &visit)
{
    for (auto step : {WalkSidebar, WalkCourse, WalkExam}) {
        step(win, visit);
        // A failed QTRY_ or QVERIFY macro returns only from the step it stands in, so the failure
        // has to be asked for here, or the next step would run on a screen that never came.
        if (QTest::currentTestFailed())
            return;
    }
}

QList<QWidget *> ShownWidgets()
{
    QList<QWidget *> shown;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        shown << top;
        // findChildren searches all levels below the window, and isVisible() is false for a widget
        // inside a hidden parent, so pages not on show drop out.
        for (QWidget *widget : top->findChildren<QWidget *>())
            if (widget->isVisible())
                shown << widget;
    }
    return shown;
}

// Reads from the outside in and stops at the nearest named ancestor: an unnamed QLabel in a
// QWidget named "bar" gives "QWidget#bar > QLabel". The widget's own name does not end the search;
// with no named ancestor the path goes up to the window.
QString WidgetPath(QWidget *widget)
{
    QStringList path;
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        path.prepend(QString::fromLatin1(w->metaObject()->className())
                     + (w->objectName().isEmpty() ? QString() : "#" + w->objectName()));
        if (!w->objectName().isEmpty() && w != widget)
            break;
    }
    return path.join(QLatin1String(" > "));
}

void ScreenProblems::Add(const QString &problem, const QString &screen)
{
    // Must be tested before the operator[] below, which creates the key. m_problems keeps the
    // order in which problems were first seen, and m_screensOf the screens of each, without
    // repeats.
    if (!m_screensOf.contains(problem))
        m_problems << problem;
    if (!m_screensOf[problem].contains(screen))
        m_screensOf[problem] << screen;
}

// Counts distinct problems, not sightings: one found on "downloads" and "settings" is printed
// once, with both names, and adds 1. Zero means nothing was added.
int ScreenProblems::Report() const
{
    for (const QString &problem : m_problems)
        qWarning("%s (%s)", qPrintable(problem), qPrintable(m_screensOf.value(problem).join(QLatin1String("; "))));
    return m_problems.size();
}
