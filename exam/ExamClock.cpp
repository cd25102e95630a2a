/*
 * Supplies the time and the second ticks, either from the system or from a clock moved by hand. A
 * manual ticker holds only its next due time, and Advance finds the earliest one, moves both time
 * counts there and emits its tick. The due times compare with m_steady, while NowMs returns m_now,
 * so the two must advance together here.
 */
#include "ExamClock.h"

#include <QDateTime>
#include <QTimer>

namespace {

constexpr int kTickMs = 1000;

class TimerTicker : public SecondTicker
{
public:
    explicit TimerTicker(QObject *parent) : SecondTicker(parent)
    {
        m_timer.setInterval(kTickMs);
        connect(&m_timer, &QTimer::timeout, this, &SecondTicker::Tick);
    }
    void Start() override { m_timer.start(); }
    void Stop() override { m_timer.stop(); }
    bool IsActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
};

} // namespace

qint64 ExamClock::SecondsUntil(qint64 deadlineMs) const
{
    const qint64 left = deadlineMs - NowMs();
    // Adding 500 rounds to the nearest second: 1499 ms gives 1 and 1500 ms gives 2. A deadline
    // already past gives 0.
    return left < 500 ? 0 : (left + 500) / 1000;
}

qint64 SystemExamClock::NowMs() const
{
    return QDateTime::currentMSecsSinceEpoch();
}

SecondTicker *SystemExamClock::NewTicker(QObject *parent)
{
    return new TimerTicker(parent);
}

class ManualExamClock::Ticker : public SecondTicker
{
public:
    Ticker(ManualExamClock &clock, QObject *parent) : SecondTicker(parent), m_clock(clock) {}
    // Leaving the list keeps NextDue from following a pointer to a deleted ticker.
    ~Ticker() override { m_clock.m_tickers.removeOne(this); }

    void Start() override { m_due = m_clock.m_steady + kTickMs; }
    void Stop() override { m_due = -1; }
    bool IsActive() const override { return m_due >= 0; }

    qint64 m_due = -1;

private:
    ManualExamClock &m_clock;
};

SecondTicker *ManualExamClock::NewTicker(QObject *parent)
{
    auto *ticker = new Ticker(*this, parent);
    m_tickers.append(ticker);
    return ticker;
}

ManualExamClock::Ticker *ManualExamClock::NextDue(qint64 until) const
{
    Ticker *next = nullptr;
    // Among tickers due at the same moment, the strict comparison picks the one made first.
    for (Ticker *ticker : m_tickers)
        if (ticker->IsActive() && ticker->m_due <= until && (!next || ticker->m_due < next->m_due))
            next = ticker;
    return next;
}

void ManualExamClock::Advance(qint64 ms)
{
    const qint64 until = m_steady + ms;
    // A tick handler may stop, restart or delete any ticker, so the next due
    // one is looked up afresh after every tick.
    while (Ticker *ticker = NextDue(until)) {
        // Adds the step instead of assigning the due time, because Jump may have set m_now apart
        // from m_steady.
        m_now += ticker->m_due - m_steady;
        m_steady = ticker->m_due;
        // The next due time is set before the signal, so a handler's Stop or Start stands, and the
        // ticker is not touched after a handler may have deleted it.
        ticker->m_due += kTickMs;
        emit ticker->Tick();
    }
    // Covers the rest after the last tick: advancing 2500 ms from a fresh Start ticks at 1000 and
    // 2000, then adds 500.
    m_now += until - m_steady;
    m_steady = until;
}
