#pragma once

#include "WExam.h"

#include <QPointer>
#include <QScrollArea>
#include <QVector>

#include <functional>

class BLoad;
class ExamClock;
class ExamTimer;
class QLabel;
class RetakeCountdown;
class WQuestion;

// The exam page of the player area: the exam's head and conditions, its
// questions while it runs, the start and end buttons, the countdown and the
// retake wait. The page is rebuilt only for another exam. Interface thread
// only.
class MExam : public QScrollArea
{
    Q_OBJECT

public:
    // The course service's answer to whether the exam may start: a network
    // error code (0: none) and the seconds still to wait.
    using CheckDone = std::function<void(int error, int wait)>;
    // Asks about the exam of group lid; the answer it returns withdraws the
    // question (done is then never run).
    using CheckCancel = std::function<void()>;
    using ExamCheck = std::function<CheckCancel(const QByteArray &lid, const QByteArray &examId, CheckDone done)>;

    // The clock must outlive the view.
    MExam(ExamClock &clock, ExamCheck check, QWidget *parent = nullptr);
    ~MExam() override;

    void Show(WExam *exam);
    // The open course: its group and id frame the records of its exams, its
    // "data" folder holds the question pictures. Pages built later use it.
    void SetCourse(const QByteArray &lid, const QByteArray &cid, const QString &pictureFolder);
    // The page is no longer in view: a start check still under way is
    // withdrawn, so that its answer cannot start the exam unseen. A running
    // exam goes on.
    void Leave();
    // A picture of the page's course folder has arrived: questions that
    // show it and had none yet show it now.
    void PictureArrived(const QString &pictureFolder, const QString &name);

    WExam *CurrentExam() const { return m_exam; }
    // The exam whose attempt runs, or null. The window asks this before it
    // lets the learner leave the exam.
    WExam *RunningExam() const { return m_running ? m_exam.data() : nullptr; }
    const QVector<WQuestion *> &Questions() const { return m_questions; }
    BLoad *StartButton() const { return m_start; }
    BLoad *EndButton() const { return m_end; }
    QLabel *TimerLabel() const { return m_timerLabel; }
    QLabel *ConnectionError() const { return m_connectionError; }
    QLabel *TimeOver() const { return m_timeOver; }
    QLabel *Result() const { return m_result; }
    QLabel *WaitLabel() const { return m_wait; }
    QWidget *QuestionsBox() const { return m_questionsBox; }

signals:
    // An attempt that counts: the exam's passed flag is already updated, the
    // payload is the exam result record; lid and cid are those of the
    // exam's own course, whatever course is open when it ends.
    void AttemptRecorded(WExam *exam, const QByteArray &lid, const QByteArray &cid, const QByteArray &payload);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void BuildPage();
    void StartStep();
    void OnCheck(int error, int wait);
    void StartExam();
    void EndExam();
    void RetakeWait(qint64 seconds);
    void ClearAnswers();
    void CancelCheck();
    // The exam's row is gone (its course closed): nothing of it runs on.
    void Abandon();

    ExamClock &m_clock;
    ExamCheck m_check;
    QByteArray m_courseLid;
    QByteArray m_courseCid;
    QString m_courseFolder;
    QPointer<WExam> m_exam;
    QMetaObject::Connection m_examGone;
    QLabel *m_timerLabel;
    bool m_running = false;
    // The start check under way: its number (answers of others are dropped)
    // and how to withdraw it.
    quint64 m_checkNumber = 0;
    CheckCancel m_cancelCheck;

    // The current page; all of it goes with the page. Its exam's course.
    QByteArray m_lid;
    QByteArray m_cid;
    QString m_pictureFolder;
    QWidget *m_page = nullptr;
    QVector<WQuestion *> m_questions;
    QWidget *m_questionsBox = nullptr;
    BLoad *m_end = nullptr;
    BLoad *m_start = nullptr;
    QLabel *m_connectionError = nullptr;
    QLabel *m_timeOver = nullptr;
    QLabel *m_result = nullptr;
    QLabel *m_wait = nullptr;
    ExamTimer *m_examTimer = nullptr;
    RetakeCountdown *m_retake = nullptr;
};
