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
    using ExamCheck = std::function<void(const QByteArray &examId, CheckDone done)>;

    // The clock must outlive the view.
    MExam(ExamClock &clock, ExamCheck check, QWidget *parent = nullptr);

    void Show(WExam *exam);
    // The course's "data" folder, where question pictures are.
    void SetPictureFolder(const QString &folder) { m_pictureFolder = folder; }

    WExam *CurrentExam() const { return m_exam; }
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
    // payload is the exam result record.
    void AttemptRecorded(WExam *exam, const QByteArray &payload);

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

    ExamClock &m_clock;
    ExamCheck m_check;
    QString m_pictureFolder;
    QPointer<WExam> m_exam;
    QLabel *m_timerLabel;

    // The current page; all of it goes with the page.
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
