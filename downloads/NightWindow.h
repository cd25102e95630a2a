#pragma once

#include <QDateTime>

// The daily window in which offline downloads may run. from is the first
// hour (0-23, -1 = night downloading off), till the hour at which it closes
// (from + 1 up to 24, where 24 is the next midnight), so the window never
// spans midnight.
struct NightHours
{
    int from = -1;
    int till = 0;

    bool Off() const { return from < 0; }
};

// Reads stored hours sensibly: a from outside 0..23 switches the window off,
// a till outside from + 1..24 is moved to the nearest end of that range.
NightHours ReadNightHours(int from, int till);

struct WindowState
{
    bool open = false;
    // When the window should be checked again: one second after its next
    // edge; -1 when the window is off and no check is due.
    qint64 nextCheckMs = -1;
};

// The window as seen at now, in now's time zone: it opens when that zone's
// clock first reads from:00 and closes when it first reads till:00; on a day
// that skips the hour of an edge, the edge is the moment of the change.
WindowState CheckNightWindow(const QDateTime &now, const NightHours &hours);
