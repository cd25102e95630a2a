#pragma once

#include <QObject>
#include <QVector>

#include <memory>

class QTimer;

// Fires Tick once a second while started, counted from Start.
class SecondTicker : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void Start() = 0;
    virtual void Stop() = 0;
    virtual bool IsActive() const = 0;

signals:
    void Tick();
};

// Where the exam flow reads the time and gets its one-second ticks, so that
// tests can drive an exam through minutes without waiting for them.
// Interface thread only.
class ExamClock
{
public:
    virtual ~ExamClock() = default;
    virtual qint64 NowMs() const = 0;
    virtual SecondTicker *NewTicker(QObject *parent) = 0;

    qint64 NowSeconds() const { return NowMs() / 1000; }
    // Whole seconds from now to deadlineMs, to the nearest second (ticks come
    // a little early or late); 0 once it is less than half a second away.
    qint64 SecondsUntil(qint64 deadlineMs) const;
};

// The system clock and QTimer.
class SystemExamClock : public ExamClock
{
public:
    qint64 NowMs() const override;
    SecondTicker *NewTicker(QObject *parent) override;
};

// A clock that moves only when told to; ticks fire as Advance passes them.
// Ticks follow their own steady count, as timers do, so that Jump can move
// the time without them. It must outlive the tickers it made.
class ManualExamClock : public ExamClock
{
public:
    explicit ManualExamClock(qint64 startMs = 0) : m_now(startMs) {}

    qint64 NowMs() const override { return m_now; }
    SecondTicker *NewTicker(QObject *parent) override;

    // Moves the time forward, firing every tick that falls due on the way,
    // in time order, with the time set to the moment each one falls due.
    void Advance(qint64 ms);
    // Moves the time by ms (back when negative) without any tick: the clock
    // set by hand, or time gone by while the machine slept.
    void Jump(qint64 ms) { m_now += ms; }

private:
    class Ticker;
    Ticker *NextDue(qint64 until) const;

    qint64 m_now;
    // The timers' own time, which only Advance moves.
    qint64 m_steady = 0;
    QVector<Ticker *> m_tickers;
};
