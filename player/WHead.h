#pragma once

#include <QFrame>

class BButton;
class QPushButton;

// The head bar over the top of the player area: the program's name, which
// opens the home page, and the window buttons. The main window acts on the
// buttons and tells the head the pin and window states back.
// Interface thread only.
class WHead : public QFrame
{
    Q_OBJECT

public:
    explicit WHead(QWidget *parent = nullptr);

    // Pin icon: highlighted while the window stays on top of the others.
    void ShowPinned(bool pinned);
    // "norm" while maximised or full screen, "max" unless maximised, "full"
    // unless full screen.
    void ShowWindowState(Qt::WindowStates states);

    QPushButton *NameButton() const { return m_name; }
    BButton *PinButton() const { return m_pin; }
    BButton *MaxButton() const { return m_max; }
    BButton *NormButton() const { return m_norm; }
    BButton *FullButton() const { return m_full; }

signals:
    void Pin();
    void Minimize();
    void Maximize();
    void Normalize();
    void FullScreen();
    void Exit();

private:
    QPushButton *m_name;
    BButton *m_pin;
    BButton *m_max;
    BButton *m_norm;
    BButton *m_full;
};
