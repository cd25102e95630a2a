#include "ExamAttempts.h"

namespace ExamAttempts {

QByteArray QuestionId(int question)
{
    return QByteArray::fromHex("5f00000000000000000000b" + QByteArray::number(question));
}

QVector<int> Answers(int attempt)
{
    // Attempt n written in base kOptions + 1, one digit per question; the
    // highest digit leaves the question unanswered.
    QVector<int> answers;
    for (int q = 0; q < kQuestions; ++q) {
        const int digit = attempt % (kOptions + 1);
        attempt /= kOptions + 1;
        answers.append(digit == kOptions ? kUnanswered : digit);
    }
    return answers;
}

QByteArray Payload(int attempt)
{
    const QVector<int> answers = Answers(attempt);
    QByteArray chosen;
    int right = 0;
    for (int q = 0; q < kQuestions; ++q) {
        if (answers[q] == kUnanswered)
            continue;
        chosen += QuestionId(q) + char(answers[q]);
        right += answers[q] == 0 ? 1 : 0;
    }
    return QByteArray::fromHex(kExam) + char(right) + chosen;
}

} // namespace ExamAttempts
