/*
 * Lays the sidebar's four screens into one column and switches between them by hiding and showing.
 * Buttons on the courses, downloads and settings screens, and the deletion of a course, lead
 * straight to the Show methods. Those act only while m_state is None, so whoever closes a course
 * must set the state back before calling ShowCourses.
 */
#include "WSide.h"

#include "BButton.h"
#include "RowLook.h"
#include "MainWindow.h"
#include "SCourse.h"
#include "SCourses.h"
#include "WPane.h"

#include <QApplication>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr int kSidebarWidth = 350;
}

WSide::WSide(MainWindow *win, QWidget *parent, WPane *downloadsScreen, DownloadList *downloadList,
             WPane *settingsScreen)
    : QFrame(parent)
    , m_win(win)
{
    setObjectName("side");
    setFixedWidth(kSidebarWidth);
    setLayoutDirection(InterfaceLeftToRight() ? Qt::LeftToRight : Qt::RightToLeft);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    m_courses = new SCourses(win, this);
    // addWidget below gives a screen that was handed in this sidebar as its parent, so it is
    // deleted with the sidebar like the placeholders.
    m_downloads = downloadsScreen ? downloadsScreen : new WPane(SCourses::tr("Scheduled Downloads"), this);
    m_settings = settingsScreen ? settingsScreen : new WPane(SCourses::tr("Settings"), this);
    m_course = new SCourse(win, downloadList, this);
    for (QWidget *screen : {static_cast<QWidget *>(m_courses), static_cast<QWidget *>(m_downloads),
                            static_cast<QWidget *>(m_settings), static_cast<QWidget *>(m_course)})
        layout->addWidget(screen);

    connect(m_courses->DownloadsButton(), &QPushButton::clicked, this, &WSide::ShowDownloads);
    connect(m_courses->SettingsButton(), &QPushButton::clicked, this, &WSide::ShowSettings);
    connect(m_downloads->BackButton(), &QPushButton::clicked, this, &WSide::ShowCourses);
    connect(m_settings->BackButton(), &QPushButton::clicked, this, &WSide::ShowCourses);
    // Leaving a course goes through the window: ShowCourses would return false here, since the
    // state is not None while a course is open.
    connect(m_course->BackButton(), &QPushButton::clicked, this, [this] { m_win->CloseCourse(0, 0, QString()); });
    // Already deferred by the list, so that the card's menu and dialog have closed.
    connect(m_courses, &SCourses::CourseDeleted, this, &WSide::ShowCourses);

    ShowCourses();
}

bool WSide::ShowCourses()
{
    if (m_state != CourseState::None)
        return false;
    m_course->hide();
    m_settings->hide();
    m_downloads->hide();
    m_courses->hide();
    m_courses->Reload();
    return true;
}

void WSide::OpenCourse(const QString &folder, const QJsonObject &info, const QJsonArray &data,
                       const QJsonObject &user)
{
    // From here on the courses, downloads and settings screens cannot be switched to until
    // SetCourseState brings back None.
    m_state = CourseState::Open;
    m_courses->Leave();
    m_settings->hide();
    m_downloads->hide();
    m_course->Build(folder, info, data, user);
}

void WSide::ShowDownloads()
{
    if (m_state != CourseState::None)
        return;
    m_win->ShowStartView();
    m_courses->hide();
    m_downloads->show();
}

void WSide::ShowSettings()
{
    if (m_state != CourseState::None)
        return;
    m_win->ShowStartView();
    m_courses->hide();
    m_downloads->hide();
    m_settings->show();
}
