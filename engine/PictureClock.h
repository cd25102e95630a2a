#pragma once

#include <chrono>

// Times the pictures of an item without sound, where no device paces
// playback: a picture is due at its timestamp's distance from an anchor
// picture, divided by the rate. The anchor moves to the current picture
// after a reset (start, pause, seek), when the timestamps jump, or when
// playback fell too far behind to catch up without a burst.
class PictureClock
{
public:
    using Clock = std::chrono::steady_clock;

    // Timestamps further apart than this are a jump, not a long picture.
    static constexpr double kMaxGapSeconds = 5.0;
    // Later than this, the pictures go on from now instead of rushing.
    static constexpr Clock::duration kMaxLate = std::chrono::milliseconds(500);

    // The next picture is due at once and anchors the clock.
    void Reset() { m_anchored = false; }
    // When the picture at `seconds` is due, seen at `now` playing at `rate`.
    Clock::time_point Due(double seconds, double rate, Clock::time_point now);

private:
    void Anchor(Clock::time_point at, double seconds, double rate);

    bool m_anchored = false;
    Clock::time_point m_anchorAt;
    double m_anchorSeconds = 0;
    double m_rate = 1;
    double m_previous = 0;
};
