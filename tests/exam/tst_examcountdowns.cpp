/*
 * Checks the exam countdown and the retake wait to the millisecond, apart from one short test of
 * the system clock, on a clock that moves only when told to, so an hour passes at once. A clock
 * tells the time and hands out one-second tickers; ExamTimer and RetakeCountdown are built on a
 * clock and report through signals, which QSignalSpy records. Advance moves the time and delivers
 * the ticks falling due on the way, while Jump moves the time alone. Several checks come in pairs:
 * one millisecond before the expected moment nothing has happened, one more and it has.
 */
#include "ExamClock.h"
#include "ExamTimer.h"
#include "RetakeCountdown.h"

#include <QtTest>

// QtTest calls the private slots in the order declared. A slot ending in _data fills the table for
// the test of the same name, which then runs once per row. Each test builds its own clock, so no
// time carries over.
class TestExamCountdowns : public QObject
{
    Q_OBJECT

private slots:
    void manualTicksFallDueOncePerSecondInTimeOrder();
    void manualTickerRestartsItsSecondFromStart();
    void systemTickerStartsAndStops();
    void oneMinuteExamCountsDownToTimeOver();
    void examWithoutTimeHasNoCountdown();
    void stoppedExamTimerStaysQuiet();
    void retakeWaitShowsAtOnceAndEndsAfterTheLastSecond();
    void manualJumpMovesTheTimeWithoutTicks();
    void examEndsAtItsDeadlineWhateverTheTicks_data();
    void examEndsAtItsDeadlineWhateverTheTicks();
    void retakeWaitEndsByTheClockWhateverTheTicks_data();
    void retakeWaitEndsByTheClockWhateverTheTicks();
};

namespace {

// Takes the first argument of each recorded emission, oldest first, so the spied signal must have
// at least one argument.
QStringList Texts(const QSignalSpy &spy)
{
    QStringList texts;
    for (const QList<QVariant> &call : spy)
        texts << call.at(0).toString();
    return texts;
}

} // namespace

void TestExamCountdowns::manualTicksFallDueOncePerSecondInTimeOrder()
{
    ManualExamClock clock(5000);
    QObject owner;
    SecondTicker *a = clock.NewTicker(&owner);
    QStringList order;
    QObject::connect(a, &SecondTicker::Tick, [&] { order << QStringLiteral("a@%1").arg(clock.NowMs()); });
    a->Start();
    // Puts the two tickers half a second out of phase: a is due at 6000, 7000 and 8000, b at 6500
    // and 7500.
    clock.Advance(500);
    SecondTicker *b = clock.NewTicker(&owner);
    QObject::connect(b, &SecondTicker::Tick, [&] { order << QStringLiteral("b@%1").arg(clock.NowMs()); });
    b->Start();

    clock.Advance(499);
    QVERIFY(order.isEmpty());
    // One call spans five ticks. The handlers read NowMs while it runs and must see the due time
    // of their own tick, not the final 8499, so the clock has to step to each tick before
    // delivering it.
    clock.Advance(2500);
    QCOMPARE(order, QStringList({"a@6000", "b@6500", "a@7000", "b@7500", "a@8000"}));
    QCOMPARE(clock.NowMs(), qint64(8499));

    b->Stop();
    QVERIFY(!b->IsActive());
    order.clear();
    // This step runs from 8499 to 9499 and so passes 8500, where b would have ticked had Stop not
    // taken effect.
    clock.Advance(1000);
    QCOMPARE(order, QStringList({"a@9000"}));
}

void TestExamCountdowns::manualTickerRestartsItsSecondFromStart()
{
    ManualExamClock clock;
    QObject owner;
    SecondTicker *ticker = clock.NewTicker(&owner);
    QSignalSpy ticks(ticker, &SecondTicker::Tick);
    ticker->Start();
    clock.Advance(700);
    // Starting an active ticker drops the 700 ms already run: the first tick moves from 1000 to
    // 1700.
    ticker->Start();
    clock.Advance(999);
    QCOMPARE(ticks.count(), 0);
    clock.Advance(1);
    QCOMPARE(ticks.count(), 1);
}

void TestExamCountdowns::systemTickerStartsAndStops()
{
    SystemExamClock clock;
    QObject owner;
    // Only the active state is checked, without waiting for a real tick. A new ticker stays idle
    // until Start.
    SecondTicker *ticker = clock.NewTicker(&owner);
    QVERIFY(!ticker->IsActive());
    ticker->Start();
    QVERIFY(ticker->IsActive());
    ticker->Stop();
    QVERIFY(!ticker->IsActive());
    QVERIFY(clock.NowMs() > 1600000000000);  // well after 2020
}

void TestExamCountdowns::oneMinuteExamCountsDownToTimeOver()
{
    ManualExamClock clock;
    ExamTimer timer(clock);
    QSignalSpy labels(&timer, &ExamTimer::Label);
    QSignalSpy over(&timer, &ExamTimer::TimeOver);
    QString shownAtTimeOver;
    // Reads the newest label at the moment TimeOver arrives, which shows that the zero label is
    // emitted before the signal and not after it.
    connect(&timer, &ExamTimer::TimeOver, [&] { shownAtTimeOver = labels.last().at(0).toString(); });

    timer.Start(1);
    QCOMPARE(Texts(labels), QStringList({"00:01:00"}));

    // A one-minute exam lasts 61 ticks, because the first tick shows the full minute again; the
    // end therefore falls at 61000 ms.
    clock.Advance(60999);
    QCOMPARE(over.count(), 0);
    QVERIFY(timer.IsRunning());
    clock.Advance(1);
    QCOMPARE(over.count(), 1);
    QCOMPARE(shownAtTimeOver, QStringLiteral("00:00:00"));
    QVERIFY(!timer.IsRunning());

    // The full minute appears twice, once from Start and once from the first tick. With 59 down to
    // 0 after it, that makes 62 labels.
    QStringList expected({"00:01:00", "00:01:00"});
    for (int left = 59; left >= 0; --left)
        expected << QStringLiteral("00:00:%1").arg(left, 2, 10, QLatin1Char('0'));
    QCOMPARE(Texts(labels), expected);

    // Neither another label nor a second TimeOver may follow once the time is up.
    clock.Advance(5000);
    QCOMPARE(labels.count(), expected.size());
    QCOMPARE(over.count(), 1);
}

void TestExamCountdowns::examWithoutTimeHasNoCountdown()
{
    ManualExamClock clock;
    ExamTimer timer(clock);
    QSignalSpy labels(&timer, &ExamTimer::Label);
    QSignalSpy over(&timer, &ExamTimer::TimeOver);
    timer.Start(0);
    clock.Advance(3600 * 1000);
    QVERIFY(!timer.IsRunning());
    QCOMPARE(labels.count(), 0);
    QCOMPARE(over.count(), 0);
}

void TestExamCountdowns::stoppedExamTimerStaysQuiet()
{
    ManualExamClock clock;
    ExamTimer timer(clock);
    QSignalSpy over(&timer, &ExamTimer::TimeOver);
    timer.Start(1);
    clock.Advance(30000);
    timer.Stop();
    // The clock now stands 90 s after the start, well past the 61 s at which a running timer would
    // have ended.
    clock.Advance(60000);
    QCOMPARE(over.count(), 0);

    // A new attempt counts from its own start.
    timer.Start(1);
    clock.Advance(60999);
    QCOMPARE(over.count(), 0);
    clock.Advance(1);
    QCOMPARE(over.count(), 1);
}

void TestExamCountdowns::retakeWaitShowsAtOnceAndEndsAfterTheLastSecond()
{
    ManualExamClock clock;
    RetakeCountdown wait(clock);
    QSignalSpy labels(&wait, &RetakeCountdown::Label);
    QSignalSpy finished(&wait, &RetakeCountdown::Finished);

    wait.Start(62);
    // The first label comes from Start itself, before any tick. Minutes and seconds are not
    // padded, so 62 s reads 1:2.
    QCOMPARE(labels.count(), 1);
    QCOMPARE(labels.at(0).at(0).toString(), QStringLiteral("› شرکت مجدد در آزمون پس از: 1:2"));
    clock.Advance(2000);
    QCOMPARE(labels.last().at(0).toString(), QStringLiteral("› شرکت مجدد در آزمون پس از: 0"));

    clock.Advance(58999);
    QCOMPARE(finished.count(), 0);
    QVERIFY(wait.IsRunning());
    // The tick that shows 1 is also the one that finishes, so a 62 s wait ends 61 s after its
    // start: one label at once and one for each of 61 ticks, 62 in all.
    clock.Advance(1);
    QCOMPARE(labels.last().at(0).toString(), QStringLiteral("› شرکت مجدد در آزمون پس از: 1"));
    QCOMPARE(finished.count(), 1);
    QCOMPARE(labels.count(), 62);
    QVERIFY(!wait.IsRunning());

    clock.Advance(10000);
    QCOMPARE(labels.count(), 62);
    QCOMPARE(finished.count(), 1);
}

void TestExamCountdowns::manualJumpMovesTheTimeWithoutTicks()
{
    ManualExamClock clock(5000);
    QObject owner;
    SecondTicker *ticker = clock.NewTicker(&owner);
    QStringList ticks;
    QObject::connect(ticker, &SecondTicker::Tick, [&] { ticks << QString::number(clock.NowMs()); });
    ticker->Start();
    clock.Advance(400);
    clock.Jump(3600 * 1000);
    QVERIFY(ticks.isEmpty());
    QCOMPARE(clock.NowMs(), qint64(3605400));
    // The jump leaves the ticker's phase alone: 400 ms of its second had run, so 600 ms remain and
    // the tick comes at 3605400 + 600 = 3606000.
    clock.Advance(1600);
    QCOMPARE(ticks, QStringList({"3606000", "3607000"}));
    // Takes the clock from 3607000 to -3593000. Time may go below zero, and the ticker still fires
    // one second of ticks later.
    clock.Jump(-7200 * 1000);
    clock.Advance(1000);
    QCOMPARE(ticks.last(), QStringLiteral("-3592000"));
}

// Timers stand still while the machine sleeps, and the clock may be set at
// any time: a one-minute exam ends 61 s after its start by the clock, or by
// its ticks when the clock was set back.
void TestExamCountdowns::examEndsAtItsDeadlineWhateverTheTicks_data()
{
    QTest::addColumn<qint64>("jump");          // ms, 10 s into the exam
    QTest::addColumn<qint64>("ticksToEnd");    // ms of ticks after the jump

    // Ten ticks leave 51 s; the 30 s jump uses up part of them, so 21 s of ticks remain.
    QTest::newRow("clock set 30 s forward") << qint64(30000) << qint64(21000);
    // The deadline has passed during the jump, but the end is noticed only at the next tick, 1 s
    // later.
    QTest::newRow("asleep for an hour") << qint64(3600 * 1000) << qint64(1000);
    // By the clock more than an hour would remain, so the count of ticks decides: 61 - 10 = 51.
    QTest::newRow("clock set back an hour: no time added") << qint64(-3600 * 1000) << qint64(51000);
}

void TestExamCountdowns::examEndsAtItsDeadlineWhateverTheTicks()
{
    QFETCH(qint64, jump);
    QFETCH(qint64, ticksToEnd);
    ManualExamClock clock;
    ExamTimer timer(clock);
    QSignalSpy labels(&timer, &ExamTimer::Label);
    QSignalSpy over(&timer, &ExamTimer::TimeOver);
    timer.Start(1);
    clock.Advance(10000);
    QCOMPARE(labels.last().at(0).toString(), QStringLiteral("00:00:51"));
    clock.Jump(jump);
    clock.Advance(ticksToEnd - 1);
    QCOMPARE(over.count(), 0);
    clock.Advance(1);
    QCOMPARE(over.count(), 1);
    QCOMPARE(labels.last().at(0).toString(), QStringLiteral("00:00:00"));
    QVERIFY(!timer.IsRunning());
}

void TestExamCountdowns::retakeWaitEndsByTheClockWhateverTheTicks_data()
{
    QTest::addColumn<qint64>("jump");           // ms, 2 s into a 62 s wait
    QTest::addColumn<QString>("nextLabel");     // at the first tick after it; empty: none
    QTest::addColumn<qint64>("ticksToEnd");     // ms of ticks after the jump

    // At the first tick 2 + 30 + 1 = 33 s have gone by the clock, leaving 29.
    QTest::newRow("clock set 30 s forward") << qint64(30000) << QStringLiteral("29") << qint64(29000);
    QTest::newRow("asleep for an hour") << qint64(3600 * 1000) << QString() << qint64(1000);
    // The LL suffix matters: a year in milliseconds is 31536000000, too large for a 32-bit int.
    QTest::newRow("clock set back a year: no time added")
        << qint64(-365LL * 86400 * 1000) << QStringLiteral("59") << qint64(59000);
}

void TestExamCountdowns::retakeWaitEndsByTheClockWhateverTheTicks()
{
    QFETCH(qint64, jump);
    QFETCH(QString, nextLabel);
    QFETCH(qint64, ticksToEnd);
    ManualExamClock clock;
    RetakeCountdown wait(clock);
    QSignalSpy labels(&wait, &RetakeCountdown::Label);
    QSignalSpy finished(&wait, &RetakeCountdown::Finished);
    wait.Start(62);
    clock.Advance(2000);
    // One label from Start and two from the ticks, so index 3 below is the first label after the
    // jump.
    QCOMPARE(labels.count(), 3);
    clock.Jump(jump);
    clock.Advance(ticksToEnd - 1);
    QCOMPARE(finished.count(), 0);
    clock.Advance(1);
    QCOMPARE(finished.count(), 1);
    QVERIFY(!wait.IsRunning());
    // When the wait ran out during the jump, the next tick finishes it without showing another
    // label.
    if (nextLabel.isEmpty()) {
        QCOMPARE(labels.count(), 3);
    } else {
        QCOMPARE(labels.at(3).at(0).toString(), QStringLiteral("› شرکت مجدد در آزمون پس از: ") + nextLabel);
        QCOMPARE(labels.last().at(0).toString(), QStringLiteral("› شرکت مجدد در آزمون پس از: 1"));
    }
}

QTEST_GUILESS_MAIN(TestExamCountdowns)
#include "tst_examcountdowns.moc"
