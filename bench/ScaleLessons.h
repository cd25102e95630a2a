#pragma once

#include <QString>

// Lessons of the demo courses (tools/make-demo.sh) through the program's
// playback path: switches from one playing lesson to the next, timed to the
// next lesson's first picture, then a lesson paused and left alone while
// processor time and wake-ups are counted.
int MeasureLessons(const QString &demoDir, int switches, int idleSeconds);
