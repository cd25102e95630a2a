#pragma once

#include <QFrame>

class QLabel;
class QPushButton;
class WLoad;

// The loading overlay of the player area: the turning ring while an item
// opens or the reader waits for data, and the retry message with a help
// button when the download keeps failing. It starts hidden.
// Interface thread only.
class MLoad : public QFrame
{
    Q_OBJECT

public:
    explicit MLoad(QWidget *parent = nullptr);

    // fraction >= 1 hides the overlay; otherwise the ring shows the fraction
    // and a non-empty text shows the message and the help button.
    void Show(double fraction, const QString &text);
    void Hide();

    bool Hidden() const { return m_hidden; }
    WLoad *Ring() const { return m_ring; }
    QLabel *Message() const { return m_message; }
    QPushButton *HelpButton() const { return m_help; }

private:
    bool m_hidden = true;
    WLoad *m_ring;
    QLabel *m_message;
    QPushButton *m_help;
};
