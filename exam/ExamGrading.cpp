/*
 * Grades an attempt in one pass and builds the record to report. GradeAttempt counts the right
 * answers, derives the percentage and the pass from them, then picks the next state and whether to
 * report. Each step uses fields of the grade set before it, so their order matters.
 */
#include "ExamGrading.h"

#include "ExamTexts.h"
#include "OptionPlacement.h"

#include <cmath>

namespace {

// Options beyond the grid get no button, so such an index is no answer.
bool Answered(const QuestionAnswer &answer)
{
    return answer.selected >= 0 && answer.selected < kAnswerCells;
}

int Percent(int correct, int questions)
{
    // Avoids dividing by zero.
    if (questions == 0)
        return 100;
    return int(std::lround(correct * 100.0 / questions));
}

} // namespace

QByteArray ExamResultPayload(const QByteArray &examId, int correct, const QVector<QuestionAnswer> &answers)
{
    QByteArray payload = examId;
    payload.append(char(correct & 0xFF));
    for (const QuestionAnswer &answer : answers) {
        // Skipped questions leave no entry, so the id written before each index tells which
        // question it belongs to.
        if (!Answered(answer))
            continue;
        payload.append(answer.id);
        payload.append(char(answer.selected));
    }
    return payload;
}

ExamGrade GradeAttempt(const ExamAttempt &attempt)
{
    ExamGrade grade;
    // Unanswered questions count here too, so they lower the percentage.
    grade.questions = attempt.answers.size();
    for (const QuestionAnswer &answer : attempt.answers)
        if (Answered(answer) && answer.selected == 0)
            ++grade.correct;
    grade.percent = Percent(grade.correct, grade.questions);
    // Compares the rounded percentage: 2 right of 3 gives 67 and passes a mark of 67.
    grade.passed = grade.percent >= attempt.mark;
    grade.resultLabel = ResultLabel(grade.correct, grade.questions, grade.passed);
    grade.passedAfter = attempt.passedBefore || grade.passed;

    if (grade.passed) {
        grade.state = ExamState::Passed;
    } else if (!attempt.passedBefore && attempt.wait != 0) {
        // Only a failed exam that was never passed and has a wait gets here; a wait of 5 minutes
        // gives 300 seconds.
        grade.state = ExamState::Waiting;
        grade.waitSeconds = qint64(attempt.wait) * 60;
    } else {
        grade.state = ExamState::Failed;
    }

    grade.record = !attempt.passedBefore && (grade.passed || attempt.online);
    if (grade.record)
        grade.payload = ExamResultPayload(attempt.examId, grade.correct, attempt.answers);
    return grade;
}
