#include "RetakeCountdown.h"

#include "ExamClock.h"
#include "ExamTexts.h"

RetakeCountdown::RetakeCountdown(ExamClock &clock, QObject *parent)
    : QObject(parent), m_ticker(clock.NewTicker(this))
{
    connect(m_ticker, &SecondTicker::Tick, this, &RetakeCountdown::OnTick);
}

void RetakeCountdown::Start(qint64 seconds)
{
    m_remaining = seconds;
    m_ticker->Start();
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
    if (m_remaining < 1) {
        m_ticker->Stop();
        emit Finished();
        return;
    }
    emit Label(RetakeLabel(m_remaining));
    if (--m_remaining < 1) {
        m_ticker->Stop();
        emit Finished();
    }
}
