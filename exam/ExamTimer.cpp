#include "ExamTimer.h"

#include "ExamClock.h"
#include "ExamTexts.h"

ExamTimer::ExamTimer(ExamClock &clock, QObject *parent)
    : QObject(parent), m_ticker(clock.NewTicker(this))
{
    connect(m_ticker, &SecondTicker::Tick, this, &ExamTimer::OnTick);
}

void ExamTimer::Start(int minutes)
{
    m_ticker->Stop();
    if (minutes <= 0)
        return;
    m_remaining = qint64(minutes) * 60;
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
    emit Label(TimerLabel(m_remaining));
    if (--m_remaining < 0) {
        m_ticker->Stop();
        emit TimeOver();
    }
}
