#pragma once

#include "CourseLocation.h"
#include "CourseSession.h"
#include "PictureFetcher.h"
#include "UploadQueue.h"

#include <QFrame>
#include <QNetworkAccessManager>

#include <functional>

class MError;
class QGridLayout;
class QListWidget;
class QSizeGrip;
class QSqlError;

// The program's one top-level window: the player area and the sidebar. It
// owns the network access manager of all course service traffic and the open
// course. Interface thread only.
class Win : public QFrame
{
    Q_OBJECT

public:
    Win();
    ~Win() override;

    // The window of this run, or nullptr before it is built.
    static Win *Instance();

    // Reports a failed query; true when there was an error (the caller stops).
    bool DbError(const QSqlError &error);

    // Opens or refreshes a course; returns at once, the rest follows the
    // service's reply. Does nothing while a course is being opened or is open.
    void Course(const QByteArray &lid, const QByteArray &cid);
    // Ends every opening attempt; a non-zero code is shown on the error
    // overlay and ends the opening.
    void FinishOpen(int code, int detail, const QString &text);
    // Closes the open course, showing code on the error overlay unless it is 0.
    void CloseCourse(int code, int detail, const QString &text);
    // kind < 0: a new record of that kind for the open course, queued and,
    // unless queueOnly, sent. kind >= 0: the id of a stored record to send.
    void Upload(int kind, const QByteArray &payload, bool queueOnly);
    // Fetches every picture a data document names into the course's "data" folder.
    void Images(const QJsonArray &data);
    // The exam flow's on-line check and its record of a passed exam.
    void CheckExam(const QByteArray &payload, std::function<void(int error, int wait)> done);
    void AddPassedExam(const QByteArray &examId);

    QWidget *PlayerArea() const { return m_main; }
    QWidget *Sidebar() const { return m_side; }
    MError *ErrorOverlay() const { return m_error; }
    bool Narrow() const { return m_narrow == 1; }
    bool CourseOpen() const { return m_course.IsOpen(); }
    QString CourseName() const { return m_courseName; }
    const CourseLocation &EngineCourse() const { return m_engineCourse; }
    // Rebuilds the list of the library's courses in the sidebar.
    void ShowLibrary();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void BuildPlayerArea();
    void BuildSidebar();
    void PlaceSidebar();
    void ConnectCourseSession();
    void ShowCourse(const OpenedCourse &course);
    void SetEngineCourse(const CourseLocation &location);
    void ShowUpdateNotice(int code);

    int m_narrow = -1;
    QString m_courseName;
    QGridLayout *m_layout;
    QWidget *m_main;
    QWidget *m_side;
    QListWidget *m_library = nullptr;
    MError *m_error;
    QSizeGrip *m_grip;
    // Declared before its users: they go first, so replies the manager
    // aborts as it goes reach no handler.
    QNetworkAccessManager m_network;
    CourseSession m_course;
    PictureFetcher m_pictures;
    UploadQueue m_uploads;
    CourseLocation m_engineCourse;
};
