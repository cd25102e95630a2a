/*
 * Computes when each picture is due from a single anchor, so rounding does not add up from picture
 * to picture.
 */
#include "PictureClock.h"

void PictureClock::Anchor(Clock::time_point at, double seconds, double rate)
{
    m_anchored = true;
    m_anchorAt = at;
    m_anchorSeconds = seconds;
    m_rate = rate;
}

PictureClock::Clock::time_point PictureClock::Due(double seconds, double rate, Clock::time_point now)
{
    // Written this way round, the test also catches NaN; the rate is a divisor below.
    if (!(rate > 0))
        rate = 1;
    if (!m_anchored || seconds < m_previous || seconds - m_previous > kMaxGapSeconds) {
        Anchor(now, seconds, rate);
        m_previous = seconds;
        return now;
    }
    m_previous = seconds;
    // With the anchor at second 10 and rate 2, second 13 is due 1.5 s after the anchor.
    const auto offset = std::chrono::duration<double>((seconds - m_anchorSeconds) / m_rate);
    Clock::time_point due = m_anchorAt + std::chrono::duration_cast<Clock::duration>(offset);
    if (now - due > kMaxLate) {
        Anchor(now, seconds, rate);
        return now;
    }
    // A new rate counts from this picture on, at the time the old one gave it.
    if (rate != m_rate)
        Anchor(due, seconds, rate);
    return due;
}
