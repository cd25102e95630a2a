/*
 * Checks the rules that decide which state an exam page is in, as plain functions that get the
 * current time as an argument, so no clock or event loop is needed. StateOnShow and
 * RetakeSecondsLeft work from a stored standing, StateOnStart decides whether a start must be
 * checked first, and OnStartCheck turns the answer to that check into a state, a wait and a
 * reference to store. That reference goes back into RetakeSecondsLeft, so the two must agree on
 * its meaning. Waits are given in minutes, while references and remaining times are in seconds.
 */
#include "ExamFlow.h"

#include <QtTest>

// QtTest keeps table columns by meta type, so addColumn and QFETCH need both types declared before
// they are used.
Q_DECLARE_METATYPE(ExamState)
Q_DECLARE_METATYPE(ExamStanding)

class TestExamFlow : public QObject
{
    Q_OBJECT

private slots:
    void stateOnShow_data();
    void stateOnShow();
    void stateOnStart_data();
    void stateOnStart();
    void startCheck();
    void waitSurvivesARestart();
};

namespace {

constexpr qint64 kNow = 1'800'000'000;

ExamStanding Standing(bool passed, bool online, int wait, qint64 reference)
{
    ExamStanding exam;
    exam.passed = passed;
    exam.online = online;
    exam.wait = wait;
    exam.reference = reference;
    return exam;
}

} // namespace

void TestExamFlow::stateOnShow_data()
{
    QTest::addColumn<ExamStanding>("exam");
    QTest::addColumn<ExamState>("state");
    QTest::addColumn<qint64>("left");

    // Reference 0 puts the end of the wait far in the past. The remaining time is not clamped at
    // zero, and a negative value means Ready.
    QTest::newRow("never failed") << Standing(false, false, 90, 0) << ExamState::Ready << qint64(90 * 60 - kNow);
    QTest::newRow("failed just now") << Standing(false, false, 90, kNow) << ExamState::Waiting << qint64(5400);
    QTest::newRow("online, failed 30 minutes ago") << Standing(false, true, 90, kNow - 1800)
                                                 << ExamState::Waiting << qint64(3600);
    // The boundary of a one-minute wait: after 59 s one second is left and the exam still waits,
    // after 60 s nothing is left and it is ready.
    QTest::newRow("one second left") << Standing(false, false, 1, kNow - 59) << ExamState::Waiting << qint64(1);
    QTest::newRow("wait just over") << Standing(false, false, 1, kNow - 60) << ExamState::Ready << qint64(0);
    QTest::newRow("no wait configured") << Standing(false, true, 0, kNow) << ExamState::Ready << qint64(0);
    // A pass does not lift a wait that is still running: 10 * 60 - 60 = 540 s remain.
    QTest::newRow("passed, wait stored before") << Standing(true, true, 10, kNow - 60)
                                              << ExamState::Waiting << qint64(540);
    // A failure stored while the clock ran ahead waits no longer than the
    // exam's own wait once the clock is right again.
    QTest::newRow("clock set back an hour") << Standing(false, false, 10, kNow + 3600) << ExamState::Waiting
                                          << qint64(600);
    QTest::newRow("clock set back a year") << Standing(false, false, 10, kNow + 365 * 86400) << ExamState::Waiting
                                         << qint64(600);
    QTest::newRow("clock set back a year, no wait") << Standing(false, false, 0, kNow + 365 * 86400)
                                                  << ExamState::Ready << qint64(0);
}

void TestExamFlow::stateOnShow()
{
    QFETCH(ExamStanding, exam);
    QFETCH(ExamState, state);
    QFETCH(qint64, left);
    QCOMPARE(StateOnShow(exam, kNow), state);
    QCOMPARE(RetakeSecondsLeft(exam, kNow), left);
}

void TestExamFlow::stateOnStart_data()
{
    QTest::addColumn<bool>("passed");
    QTest::addColumn<bool>("online");
    QTest::addColumn<ExamState>("state");
    QTest::newRow("offline") << false << false << ExamState::Running;
    QTest::newRow("offline, passed") << true << false << ExamState::Running;
    QTest::newRow("online") << false << true << ExamState::Checking;
    // Only an online exam not yet passed needs the check.
    QTest::newRow("online, passed: no check") << true << true << ExamState::Running;
}

void TestExamFlow::stateOnStart()
{
    QFETCH(bool, passed);
    QFETCH(bool, online);
    QFETCH(ExamState, state);
    QCOMPARE(StateOnStart(Standing(passed, online, 30, 0)), state);
}

void TestExamFlow::startCheck()
{
    const ExamStanding exam = Standing(false, true, 30, 0);

    // The second argument says the connection was lost. It has to win over the 0 seconds, which
    // would otherwise let the exam start, as in the next case.
    const CheckOutcome lost = OnStartCheck(exam, true, 0, kNow);
    QCOMPARE(lost.state, ExamState::NoConnection);

    const CheckOutcome allowed = OnStartCheck(exam, false, 0, kNow);
    QCOMPARE(allowed.state, ExamState::Running);

    // The reference is chosen so that the exam's own wait, counted from it, ends when the
    // service's 300 s do: for 30 minutes it lies 1500 s before kNow, for 5 minutes exactly at
    // kNow.
    for (int wait : {30, 5}) {
        const CheckOutcome held = OnStartCheck(Standing(false, true, wait, 0), false, 300, kNow);
        QCOMPARE(held.state, ExamState::Waiting);
        QCOMPARE(held.waitSeconds, qint64(300));
        const ExamStanding stored = Standing(false, true, wait, held.reference);
        QCOMPARE(RetakeSecondsLeft(stored, kNow), qint64(300));
        QCOMPARE(RetakeSecondsLeft(stored, kNow + 100), qint64(200));
    }
    // The service may ask for more than the exam's own wait: that is counted
    // down now, while a later page holds no more than the exam's own wait
    // (the service is asked again on the next start).
    const CheckOutcome longer = OnStartCheck(Standing(false, true, 2, 0), false, 300, kNow);
    QCOMPARE(longer.waitSeconds, qint64(300));
    // The exam's own 2 minutes cap the stored wait at 120 s, although the outcome itself said 300.
    QCOMPARE(RetakeSecondsLeft(Standing(false, true, 2, longer.reference), kNow), qint64(120));
}

void TestExamFlow::waitSurvivesARestart()
{
    // A failed attempt with a 90-minute wait stores the moment it ended;
    // opening the exam after a restart 20 minutes later finds 70 minutes left.
    const ExamStanding stored = Standing(false, false, 90, kNow);
    QCOMPARE(StateOnShow(stored, kNow + 1200), ExamState::Waiting);
    QCOMPARE(RetakeSecondsLeft(stored, kNow + 1200), qint64(70 * 60));
}

// Creates no application object, which these functions do not need.
QTEST_APPLESS_MAIN(TestExamFlow)
#include "tst_examflow.moc"
