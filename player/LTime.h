#pragma once

#include <QLabel>
#include <QString>

// The clock format that fits a duration in seconds.
QString TimeFormat(int duration);
// "position/duration", or "-remaining/duration".
QString TimeText(int duration, int position, bool remaining);

// The time label; a click switches between elapsed and remaining time.
class LTime : public QLabel
{
    Q_OBJECT

public:
    explicit LTime(QWidget *parent = nullptr);

    void SetDuration(int seconds);
    void SetPosition(int seconds);
    bool Remaining() const { return m_remaining; }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void Redraw();

    int m_duration = 0;
    int m_position = 0;
    bool m_remaining = false;
};
