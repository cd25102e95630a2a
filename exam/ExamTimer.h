#pragma once

#include <QObject>

class ExamClock;
class SecondTicker;

// The countdown of a running exam. Start shows the full time; each tick
// shows the time left and counts one second down; the tick that shows
// 00:00:00 ends the attempt with TimeOver, one second after the time itself.
// The time left is read against a deadline on the clock at every tick, so
// a sleeping machine or a clock set forward ends the attempt at its deadline.
// Interface thread only.
class ExamTimer : public QObject
{
    Q_OBJECT
public:
    ExamTimer(ExamClock &clock, QObject *parent = nullptr);

    // An exam without a time limit (minutes 0) gets no countdown.
    void Start(int minutes);
    void Stop();
    bool IsRunning() const;

signals:
    void Label(const QString &text);
    void TimeOver();

private:
    void OnTick();

    ExamClock &m_clock;
    SecondTicker *m_ticker;
    qint64 m_remaining = 0;
    qint64 m_deadlineMs = 0;
};
