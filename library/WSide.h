#pragma once

#include <QFrame>
#include <QJsonArray>
#include <QJsonObject>

class DownloadList;
class MainWindow;
class SCourse;
class SCourses;
class WPane;

// The sidebar: a stack of full-height screens of which one is shown at a
// time.
class WSide : public QFrame
{
    Q_OBJECT

public:
    // The downloads and settings screens are built above this library and
    // handed in (the downloads screen with the list it shows); a screen not
    // given is an empty placeholder.
    explicit WSide(MainWindow *win, QWidget *parent = nullptr, WPane *downloadsScreen = nullptr,
                   DownloadList *downloadList = nullptr, WPane *settingsScreen = nullptr);

    // Where the library stands with a course. The courses list and the
    // downloads and settings screens reached from it belong to a library
    // with no course: while one opens or is open, they do not show. The
    // window moves the state as the course opens and closes.
    enum class CourseState { None, Opening, Open };
    CourseState State() const { return m_state; }
    void SetCourseState(CourseState state) { m_state = state; }

    // Hides every screen and rebuilds the courses list, which shows itself
    // (with a notice when the library is empty). False, and nothing
    // changes, while a course opens or is open.
    bool ShowCourses();
    // The course's documents are ready: the course screen takes the sidebar.
    void OpenCourse(const QString &folder, const QJsonObject &info, const QJsonArray &data, const QJsonObject &user);

    SCourses *Courses() const { return m_courses; }
    SCourse *CourseScreen() const { return m_course; }
    WPane *DownloadsScreen() const { return m_downloads; }
    WPane *SettingsScreen() const { return m_settings; }

private:
    void ShowDownloads();
    void ShowSettings();

    CourseState m_state = CourseState::None;
    MainWindow *m_win;
    SCourses *m_courses;
    WPane *m_downloads;
    WPane *m_settings;
    SCourse *m_course;
};
