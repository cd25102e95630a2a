#pragma once

#include <QObject>

class ExamClock;
class SecondTicker;

// The wait before an exam may be taken again. Start shows the wait at once
// and then once a second, one second less each time; after the text for the
// last second has shown, Finished tells the page to offer the start again.
// Counted against its end on the clock, so that it runs on while the machine
// sleeps.
// Interface thread only.
class RetakeCountdown : public QObject
{
    Q_OBJECT
public:
    RetakeCountdown(ExamClock &clock, QObject *parent = nullptr);

    void Start(qint64 seconds);
    void Stop();
    bool IsRunning() const;

signals:
    void Label(const QString &text);
    void Finished();

private:
    void OnTick();

    ExamClock &m_clock;
    SecondTicker *m_ticker;
    qint64 m_remaining = 0;
    qint64 m_endMs = 0;
};
