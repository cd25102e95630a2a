#include "ExamTimer.h"

#include "ExamClock.h"
#include "ExamTexts.h"

#include <algorithm>

ExamTimer::ExamTimer(ExamClock &clock, QObject *parent)
    : QObject(parent), m_clock(clock), m_ticker(clock.NewTicker(this))
{
    connect(m_ticker, &SecondTicker::Tick, this, &ExamTimer::OnTick);
}

void ExamTimer::Start(int minutes)
{
    m_ticker->Stop();
    if (minutes <= 0)
        return;
    m_remaining = qint64(minutes) * 60;
    // The tick that shows 00:00:00 comes one second after the time itself.
    m_deadlineMs = m_clock.NowMs() + (m_remaining + 1) * 1000;
    emit Label(TimerLabel(m_remaining));
    m_ticker->Start();
}

void ExamTimer::Stop()
{
    m_ticker->Stop();
}

bool ExamTimer::IsRunning() const
{
    return m_ticker->IsActive();
}

void ExamTimer::OnTick()
{
    // Ticks stop while the machine sleeps, so the clock decides; a clock set
    // back still gives no more time than the ticks counted.
    m_remaining = std::min(m_remaining, m_clock.SecondsUntil(m_deadlineMs));
    emit Label(TimerLabel(m_remaining));
    if (--m_remaining < 0) {
        m_ticker->Stop();
        emit TimeOver();
    }
}
