/*
 * Checks how an attempt is graded and which bytes are recorded for it. GradeAttempt takes the
 * attempt with the chosen option of each question, where option 0 is the right one and -1 means
 * unanswered, and returns the counts, the state, the retake wait and the payload. The table covers
 * the decisions, and the tests after it pin the payload byte by byte: the exam's 12-byte id, one
 * byte for the correct count, then 13 bytes for each answered question. One test lets an ExamTimer
 * on a manual clock end the attempt.
 */
#include "ExamClock.h"
#include "ExamGrading.h"
#include "ExamTexts.h"
#include "ExamTimer.h"

#include <QtTest>

// Lets whole attempts and states serve as columns of the test table.
Q_DECLARE_METATYPE(ExamState)
Q_DECLARE_METATYPE(ExamAttempt)

class TestExamGrading : public QObject
{
    Q_OBJECT

private slots:
    void grade_data();
    void grade();
    void recordOfAnUnansweredAttempt();
    void recordListsAnsweredQuestionsInPageOrder();
    void timeOverRecordsTheAnswersGivenSoFar();
    void correctCountKeepsItsLowByte();
    void optionsBeyondTheGridAreNoAnswer();
};

namespace {

const QByteArray kExamId = QByteArray::fromHex("0123456789abcdef01234567");

// Builds a 12-byte id whose last byte is n. Only that byte varies, so ids repeat once n passes
// 255.
QByteArray QuestionId(int n)
{
    return QByteArray(11, char(0xA0)) + char(n);
}

// Question ids start at 1, so selected[0] belongs to QuestionId(1).
QVector<QuestionAnswer> Answers(const QVector<int> &selected)
{
    QVector<QuestionAnswer> answers;
    for (int i = 0; i < selected.size(); ++i)
        answers.append({QuestionId(i + 1), selected[i]});
    return answers;
}

// Mind the order of the two flags, online before passedBefore: swapping them still compiles. The
// wait is in minutes.
ExamAttempt Attempt(int mark, int wait, bool online, bool passedBefore, const QVector<int> &selected)
{
    ExamAttempt attempt;
    attempt.examId = kExamId;
    attempt.mark = mark;
    attempt.wait = wait;
    attempt.online = online;
    attempt.passedBefore = passedBefore;
    attempt.answers = Answers(selected);
    return attempt;
}

} // namespace

void TestExamGrading::grade_data()
{
    QTest::addColumn<ExamAttempt>("attempt");
    QTest::addColumn<int>("correct");
    QTest::addColumn<int>("percent");
    QTest::addColumn<ExamState>("state");
    QTest::addColumn<bool>("record");
    QTest::addColumn<qint64>("waitSeconds");

    const QVector<int> twoOfThree{0, 2, 0};
    // 2 of 3 is 66.7 percent, rounded to 67 before it is compared with the mark, so 67 passes and
    // 68 in the next row fails.
    QTest::newRow("2 of 3 reach 67") << Attempt(67, 0, false, false, twoOfThree) << 2 << 67
                                     << ExamState::Passed << true << qint64(0);
    QTest::newRow("2 of 3 miss 68, offline: unreported") << Attempt(68, 0, false, false, twoOfThree) << 2 << 67
                                                      << ExamState::Failed << false << qint64(0);
    QTest::newRow("half a percent goes up: 1 of 8 is 13") << Attempt(13, 0, false, false, {0, 1, 1, 1, 1, 1, 1, 1})
                                                         << 1 << 13 << ExamState::Passed << true << qint64(0);
    // With a mark of 0 even an unanswered attempt passes, and a pass brings no wait although 30
    // minutes are set.
    QTest::newRow("minimum 0 passes without answers") << Attempt(0, 30, false, false, {-1, -1}) << 0 << 0
                                                      << ExamState::Passed << true << qint64(0);
    // An offline failure is not recorded but still waits: 90 minutes give 5400 s.
    QTest::newRow("offline fail starts the wait") << Attempt(50, 90, false, false, {1, 3}) << 0 << 0
                                                  << ExamState::Waiting << false << qint64(5400);
    QTest::newRow("online fail is reported and waits") << Attempt(50, 90, true, false, {1, 3}) << 0 << 0
                                                       << ExamState::Waiting << true << qint64(5400);
    // The state after a failure depends on the wait: Failed allows a new start at once, Waiting
    // does not.
    QTest::newRow("online fail without wait can start again") << Attempt(60, 0, true, false, {1, 0}) << 1 << 50
                                                              << ExamState::Failed << true << qint64(0);
    // An earlier pass overrides both effects of an online failure, the record and the 90-minute
    // wait.
    QTest::newRow("passed before, failed now: no record, no wait") << Attempt(50, 90, true, true, {1, 1})
                                                                   << 0 << 0 << ExamState::Failed << false
                                                                   << qint64(0);
    QTest::newRow("passed before, passed again: no record") << Attempt(50, 90, false, true, {0, 0}) << 2 << 100
                                                            << ExamState::Passed << false << qint64(0);
    // Without questions there is nothing to divide by; the result is set to 100 percent and passes
    // any mark up to 100.
    QTest::newRow("no questions count as all right") << Attempt(100, 90, false, false, {}) << 0 << 100
                                                     << ExamState::Passed << true << qint64(0);
}

void TestExamGrading::grade()
{
    QFETCH(ExamAttempt, attempt);
    QFETCH(int, correct);
    QFETCH(int, percent);
    QFETCH(ExamState, state);
    QFETCH(bool, record);
    QFETCH(qint64, waitSeconds);

    const ExamGrade grade = GradeAttempt(attempt);
    QCOMPARE(grade.correct, correct);
    QCOMPARE(grade.questions, attempt.answers.size());
    QCOMPARE(grade.percent, percent);
    QCOMPARE(grade.state, state);
    QCOMPARE(grade.passed, state == ExamState::Passed);
    // A pass is never lost: a later failure leaves passedAfter true.
    QCOMPARE(grade.passedAfter, attempt.passedBefore || grade.passed);
    QCOMPARE(grade.waitSeconds, waitSeconds);
    QCOMPARE(grade.resultLabel, ResultLabel(correct, attempt.answers.size(), grade.passed));
    QCOMPARE(grade.record, record);
    // The expected payload comes from the same function that defines the format, so this shows
    // only that the right values go in. The layout itself is pinned by the tests below.
    if (record)
        QCOMPARE(grade.payload, ExamResultPayload(kExamId, correct, attempt.answers));
    else
        QVERIFY(grade.payload.isEmpty());
}

void TestExamGrading::recordOfAnUnansweredAttempt()
{
    const ExamGrade grade = GradeAttempt(Attempt(0, 0, true, false, {-1, -1, -1}));
    // The zero count is still written as a byte. It is built with an explicit length because
    // appending "\0" as a C string would add nothing.
    QCOMPARE(grade.payload, kExamId + QByteArray(1, '\0'));
    QCOMPARE(grade.payload.size(), 13);

    // An attempt without questions passes, which is why it has a record even though it is offline.
    const ExamGrade empty = GradeAttempt(Attempt(50, 0, false, false, {}));
    QCOMPARE(empty.payload, kExamId + QByteArray(1, '\0'));
    QVERIFY(empty.resultLabel.contains(QStringLiteral(" 0 از 0 ")));
}

void TestExamGrading::recordListsAnsweredQuestionsInPageOrder()
{
    // Mark 0 makes the attempt pass, so there is a payload to look at. Question 2 is unanswered
    // and left out, and only question 3 chose option 0, so the count is 1.
    const ExamGrade grade = GradeAttempt(Attempt(0, 0, false, false, {3, -1, 0, 1}));
    QByteArray expected = kExamId;
    expected += char(1);
    expected += QuestionId(1) + char(3);
    expected += QuestionId(3) + char(0);
    expected += QuestionId(4) + char(1);
    QCOMPARE(grade.payload, expected);
}

void TestExamGrading::timeOverRecordsTheAnswersGivenSoFar()
{
    ManualExamClock clock;
    ExamTimer timer(clock);
    ExamAttempt attempt = Attempt(100, 0, true, false, {-1, -1, -1, -1});
    ExamGrade grade;
    bool ended = false;
    // Captures the attempt by reference, so grading sees the answers as they stand when the time
    // runs out and not as they were at the start.
    connect(&timer, &ExamTimer::TimeOver, [&] {
        ended = true;
        grade = GradeAttempt(attempt);
    });

    timer.Start(1);
    clock.Advance(20000);
    // Question 3 is answered before question 1, yet the record lists question 1 first: page order
    // counts, not the order of answering.
    attempt.answers[2].selected = 0;
    clock.Advance(20000);
    attempt.answers[0].selected = 2;
    // 20 + 20 + 21 = 61 s, the moment a one-minute timer reaches zero.
    clock.Advance(21000);

    QVERIFY(ended);
    // 1 of 4 is 25 percent against a mark of 100. With no wait set the state is Failed, and being
    // online is what gets the failure recorded.
    QCOMPARE(grade.state, ExamState::Failed);
    QVERIFY(grade.record);
    QByteArray expected = kExamId;
    expected += char(1);
    expected += QuestionId(1) + char(2);
    expected += QuestionId(3) + char(0);
    QCOMPARE(grade.payload, expected);
}

void TestExamGrading::correctCountKeepsItsLowByte()
{
    // 257 is 0x101, so the count byte holds 1 while grade.correct keeps the full number. Questions
    // 1 and 257 share an id here, and the size shows that both entries are still written.
    const QVector<int> right(257, 0);
    const ExamGrade grade = GradeAttempt(Attempt(0, 0, false, false, right));
    QCOMPARE(grade.correct, 257);
    QCOMPARE(grade.payload.at(12), char(1));
    QCOMPARE(grade.payload.size(), 13 + 257 * 13);
}

void TestExamGrading::optionsBeyondTheGridAreNoAnswer()
{
    // A question with six options shows only the first four; an index past
    // them cannot come from the page and is not reported if it does.
    const ExamGrade grade = GradeAttempt(Attempt(0, 0, false, false, {0, 5, 3}));
    QCOMPARE(grade.correct, 1);
    QByteArray expected = kExamId;
    expected += char(1);
    expected += QuestionId(1) + char(0);
    expected += QuestionId(3) + char(3);
    QCOMPARE(grade.payload, expected);
}

QTEST_GUILESS_MAIN(TestExamGrading)
#include "tst_examgrading.moc"
