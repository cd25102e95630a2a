#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <functional>

// Notices when the wall clock moves otherwise than the timers' steady clock:
// the clock set by hand or stepped by a time service, or time gone by while
// the machine slept (timers stand still then). Compares the two at a coarse
// interval. Interface thread only.
class ClockJumpWatch : public QObject
{
    Q_OBJECT

public:
    // wallMs reads the wall clock in milliseconds since the epoch.
    ClockJumpWatch(std::function<qint64()> wallMs, QObject *parent = nullptr);

    // Takes the readings of now as the base to compare with.
    void Rebase();
    // Compares at once: Jumped when the clocks parted since the last look.
    void Check();

signals:
    void Jumped();

private:
    std::function<qint64()> m_wallMs;
    QElapsedTimer m_steady;
    qint64 m_wallBase = 0;
    QTimer m_timer;
};
