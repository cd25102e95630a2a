/*
 * Counts a retake wait down by the ticker and the clock together, sending a text for each step and
 * Finished at the end. Start may be called again at any time and replaces the wait under way.
 */
#include "RetakeCountdown.h"

#include "ExamClock.h"
#include "ExamTexts.h"

#include <algorithm>

RetakeCountdown::RetakeCountdown(ExamClock &clock, QObject *parent)
    : QObject(parent), m_clock(clock), m_ticker(clock.NewTicker(this))
{
    connect(m_ticker, &SecondTicker::Tick, this, &RetakeCountdown::OnTick);
}

void RetakeCountdown::Start(qint64 seconds)
{
    m_remaining = seconds;
    m_endMs = m_clock.NowMs() + seconds * 1000;
    m_ticker->Start();
    // Comes after the ticker's start because a wait of 0 finishes right here and must stop it
    // again.
    OnTick();
}

void RetakeCountdown::Stop()
{
    m_ticker->Stop();
}

bool RetakeCountdown::IsRunning() const
{
    return m_ticker->IsActive();
}

void RetakeCountdown::OnTick()
{
    // As for the exam's own countdown: the clock decides, but a clock set
    // back never lengthens the wait.
    m_remaining = std::min(m_remaining, m_clock.SecondsUntil(m_endMs));
    if (m_remaining < 1) {
        m_ticker->Stop();
        emit Finished();
        return;
    }
    emit Label(RetakeLabel(m_remaining));
    // With 1 left, the text for 1 is sent, the count drops to 0 and Finished follows in the same
    // tick.
    if (--m_remaining < 1) {
        m_ticker->Stop();
        emit Finished();
    }
}
