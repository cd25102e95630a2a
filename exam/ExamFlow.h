#pragma once

#include <QtGlobal>

// The decisions of the exam page between its states, without widgets.
// Times are seconds since 1970-01-01 UTC.

enum class ExamState {
    Ready,         // "Start Exam" offered
    Checking,      // the course service is asked whether the exam may start
    NoConnection,  // that question found no answer; "Start Exam" offered again
    Running,
    Passed,
    Failed,        // graded; "Start Exam" offered at once
    Waiting,       // the retake wait counts down
};

struct ExamStanding
{
    bool passed = false;
    bool online = false;
    int wait = 0;            // minutes after a failed attempt
    qint64 reference = 0;    // when the last wait began; 0: none stored
};

// The reference time to count a wait from at now. One ahead of now was
// stored while the clock ran ahead (or the course service asked for more
// than the exam's own wait): the wait counts from now instead, so it is never
// longer than the exam's own wait.
qint64 RetakeReferenceAt(qint64 reference, qint64 now);

// Seconds of retake wait left; below 1 means none.
qint64 RetakeSecondsLeft(const ExamStanding &exam, qint64 now);

// Where the page stands when it shows the exam: Waiting while a retake wait
// is left, else Ready.
ExamState StateOnShow(const ExamStanding &exam, qint64 now);

// "Start Exam" pressed: an online exam not yet passed asks the course
// service first (Checking); any other starts at once (Running).
ExamState StateOnStart(const ExamStanding &exam);

// The course service's answer to the start check.
struct CheckOutcome
{
    ExamState state = ExamState::Ready;
    qint64 waitSeconds = 0;   // Waiting: seconds to count down
    qint64 reference = 0;     // Waiting: the retake reference time to store
};

// A network error leaves the exam startable; a wait of 0 starts it; a
// positive wait is stored as a reference time that a later StateOnShow turns
// back into the same wait.
CheckOutcome OnStartCheck(const ExamStanding &exam, bool networkError, qint64 serviceWait, qint64 now);
