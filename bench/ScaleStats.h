#pragma once

#include <QVector>

#include <algorithm>
#include <cstdio>

// Milliseconds of repeated measurements: median, extremes and 95th percentile.
class Samples
{
public:
    void Add(double ms) { m_values.append(ms); }
    bool Empty() const { return m_values.isEmpty(); }
    double At(double fraction) const
    {
        QVector<double> sorted = m_values;
        std::sort(sorted.begin(), sorted.end());
        return sorted.value(qBound(0, int(fraction * (sorted.size() - 1) + 0.5), sorted.size() - 1));
    }
    void Print(const char *what) const
    {
        if (Empty())
            return;
        std::printf("%-26s n %3d  median %8.2f ms  min %8.2f  max %8.2f  p95 %8.2f\n", what, int(m_values.size()),
                    At(0.5), At(0), At(1), At(0.95));
    }

private:
    QVector<double> m_values;
};

// The wall-clock time of an operation and the processor time of the thread
// that ran it: the second says more on a machine busy with other work.
struct Timing
{
    double wallMs = 0;
    double cpuMs = 0;
};

struct Timings
{
    Samples wall;
    Samples cpu;
    void Add(const Timing &timing)
    {
        wall.Add(timing.wallMs);
        cpu.Add(timing.cpuMs);
    }
    void Print(const char *what) const
    {
        wall.Print(what);
        cpu.Print("  (its thread's processor)");
    }
};
