#pragma once

#include <QFrame>
#include <QPixmap>

class QLabel;
class QPushButton;

// The error overlay of the player area: an icon, one message and up to four
// buttons, filled from the error code table. It covers its parent widget.
// The action buttons are reported by signals; the help button opens the help
// page itself. Interface thread only.
class MError : public QFrame
{
    Q_OBJECT

public:
    explicit MError(QWidget *parent = nullptr);

    // Shows the code's message, buttons and help; code 0 hides the overlay.
    void Show(int code, int value = 0, const QString &text = QString());

    QString HelpAnchor() const { return m_helpAnchor; }

signals:
    void Redownload();
    void Retry();
    void GoToExam();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void OpenHelp();

    QPixmap m_errorIcon;
    QPixmap m_noticeIcon;
    QLabel *m_icon;
    QLabel *m_message;
    QWidget *m_foot;
    QPushButton *m_redownload;
    QPushButton *m_retry;
    QPushButton *m_exam;
    QPushButton *m_help;
    QString m_helpAnchor;
};
