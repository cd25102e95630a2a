#pragma once

#include <QHash>
#include <QList>
#include <QStringList>
#include <QString>

#include <functional>

class QWidget;
class Win;

// Leads a fresh window through every screen a learner meets, calling
// `visit` with a short name of each screen while it shows: the courses list
// (searching too), the downloads screen (empty and with one download), the
// settings screen, the rate notice, the course screen, the text view, a
// lesson playing with its controls, the loading overlay, the exam page
// before the start, running and ended, and three error overlays.
// The devserver behind the window must serve ServiceTestbed's learner course
// (AddLearnerCourse). A screen that does not come fails the running test
// and ends the walk; `visit` may fail it too.
void WalkEveryScreen(Win &win, const std::function<void(const QString &screen)> &visit);

// The widgets shown now: every visible widget of the visible windows.
QList<QWidget *> ShownWidgets();
// The widget's class and object name, after those of its ancestors up to
// the nearest with an object name: "WExam#row > QLabel#name".
QString WidgetPath(QWidget *widget);

// Problems found on the screens of a walk, each once, with the screens it
// shows on.
class ScreenProblems
{
public:
    void Add(const QString &problem, const QString &screen);
    // Each as a warning with its screens; returns how many there were.
    int Report() const;

private:
    QStringList m_problems;
    QHash<QString, QStringList> m_screensOf;
};
