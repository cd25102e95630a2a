/*
 * Computes exam states and retake waits purely from the arguments, with now passed in by the
 * caller.
 */
#include "ExamFlow.h"

#include <algorithm>

qint64 RetakeReferenceAt(qint64 reference, qint64 now)
{
    return std::min(reference, now);
}

qint64 RetakeSecondsLeft(const ExamStanding &exam, qint64 now)
{
    // A wait of 10 minutes from reference 1000 leaves 600 + 1000 - 1200 = 400 seconds at 1200.
    return qint64(exam.wait) * 60 + RetakeReferenceAt(exam.reference, now) - now;
}

ExamState StateOnShow(const ExamStanding &exam, qint64 now)
{
    return RetakeSecondsLeft(exam, now) < 1 ? ExamState::Ready : ExamState::Waiting;
}

ExamState StateOnStart(const ExamStanding &exam)
{
    return exam.online && !exam.passed ? ExamState::Checking : ExamState::Running;
}

CheckOutcome OnStartCheck(const ExamStanding &exam, bool networkError, qint64 serviceWait, qint64 now)
{
    if (networkError)
        return {ExamState::NoConnection, 0, 0};
    if (serviceWait <= 0)
        return {ExamState::Running, 0, 0};
    // Dates the reference back so that the exam's own wait ends when the service's does. With a
    // 10-minute wait, 300 seconds asked and now 1000, it is 700, and RetakeSecondsLeft gives 300
    // again.
    return {ExamState::Waiting, serviceWait, now - (qint64(exam.wait) * 60 - serviceWait)};
}
