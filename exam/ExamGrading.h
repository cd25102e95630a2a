#pragma once

#include "ExamFlow.h"

#include <QByteArray>
#include <QString>
#include <QVector>

struct QuestionAnswer
{
    QByteArray id;      // the question's 12-byte id
    int selected = -1;  // index in "opts" (0 is right); -1: none chosen
};

struct ExamAttempt
{
    QByteArray examId;
    int mark = 0;               // percent needed to pass
    int wait = 0;               // minutes before a retake after a fail
    bool online = false;
    bool passedBefore = false;
    QVector<QuestionAnswer> answers;  // one per question, in page order
};

struct ExamGrade
{
    int correct = 0;
    int questions = 0;
    int percent = 0;
    bool passed = false;
    bool passedAfter = false;      // the exam's passed flag from now on
    ExamState state = ExamState::Failed;  // Passed, Failed or Waiting
    qint64 waitSeconds = 0;        // Waiting: store now as the reference time
    QString resultLabel;
    bool record = false;           // report the attempt to the course service
    QByteArray payload;            // the exam result record, when reported
};

// Grades an ended attempt. An exam without questions counts as fully right.
// Until an exam is passed, an offline one reports only its passing attempt
// and an online one every attempt; a fail starts the retake wait. Once
// passed, attempts are graded and shown but neither reported nor delayed.
ExamGrade GradeAttempt(const ExamAttempt &attempt);

// The exam result record: the exam id, the number right (low 8 bits), then
// for every answered question in page order its id and the chosen index.
QByteArray ExamResultPayload(const QByteArray &examId, int correct, const QVector<QuestionAnswer> &answers);
