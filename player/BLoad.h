#pragma once

#include <QFrame>

class QLabel;
class WLoad;

// A label that works as a button and can be busy: a small ring turns beside
// the text while busy, and clicks are ignored then. Its colours and font come
// from the style sheet of the screen that uses it. Interface thread only.
class BLoad : public QFrame
{
    Q_OBJECT

public:
    explicit BLoad(const QString &text, QWidget *parent = nullptr);

    void SetBusy(bool busy) { m_busy = busy; }
    bool Busy() const { return m_busy; }
    // The user sets the ring's progress: 0 while busy, 1 when done.
    WLoad *Ring() const { return m_ring; }
    QLabel *Label() const { return m_label; }
    // What a click does: Clicked unless busy.
    void Click();

signals:
    void Clicked();

protected:
    // Only a left press released inside clicks, as on every other button.
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool m_busy = false;
    bool m_pressed = false;
    WLoad *m_ring;
    QLabel *m_label;
};
