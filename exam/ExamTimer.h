#pragma once

#include <QObject>

class ExamClock;
class SecondTicker;

// The countdown of a running exam. Start shows the full time; each tick
// shows the time left and counts one second down; the tick that shows
// 00:00:00 ends the attempt with TimeOver, one second after the time itself.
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

    SecondTicker *m_ticker;
    qint64 m_remaining = 0;
};
