#include "ClockJumpWatch.h"

namespace {

// A clock set while the machine runs is noticed within this long.
constexpr int kCheckMs = 60 * 1000;
// Above a late timer and the small steps of a time service.
constexpr qint64 kJumpMs = 2000;

} // namespace

ClockJumpWatch::ClockJumpWatch(std::function<qint64()> wallMs, QObject *parent)
    : QObject(parent), m_wallMs(std::move(wallMs))
{
    Rebase();
    m_timer.setInterval(kCheckMs);
    m_timer.setTimerType(Qt::VeryCoarseTimer);
    connect(&m_timer, &QTimer::timeout, this, &ClockJumpWatch::Check);
    m_timer.start();
}

void ClockJumpWatch::Rebase()
{
    m_steady.start();
    m_wallBase = m_wallMs();
}

void ClockJumpWatch::Check()
{
    const qint64 parted = (m_wallMs() - m_wallBase) - m_steady.elapsed();
    Rebase();
    if (qAbs(parted) > kJumpMs)
        emit Jumped();
}
