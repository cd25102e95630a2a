#pragma once

#include <QByteArray>
#include <QVector>

// The answers of the learner's attempt number n at the kill tests' exam:
// every attempt answers differently, so that each exam result record names
// its attempt. Shared by the learner, which gives the answers, and the tests,
// which look for their records.
namespace ExamAttempts {

inline constexpr char kExam[] = "5f00000000000000000000e7";
inline constexpr int kQuestions = 6;
inline constexpr int kOptions = 4;
inline constexpr int kUnanswered = -1;

QByteArray QuestionId(int question);
// The option index (0 is right) chosen for each question, or kUnanswered.
QVector<int> Answers(int attempt);
// The exam result record's payload that attempt n makes: the exam id, the
// count of right answers, then every answered question with its option.
QByteArray Payload(int attempt);

} // namespace ExamAttempts
