#pragma once

#include <QDialog>
#include <QPoint>

#include <functional>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

// The program's one dialog: frameless, dark, application-modal; a title line,
// one content widget and a row of equal buttons. Callers fill it.
class WDialog : public QDialog
{
    Q_OBJECT

public:
    explicit WDialog(QWidget *parent = nullptr);

    void SetTitle(const QString &text);
    void SetWidget(QWidget *widget);
    // Rich-text message; with open the dialog is shown at once, window-modal,
    // without blocking. The height then fits the wrapped text.
    void SetText(const QString &text, bool open);
    // A click closes and deletes the dialog, then runs action.
    QPushButton *AddButton(const QString &text, std::function<void()> action = {});

    QWidget *Content() const { return m_content; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QWidget *m_content;
    QLabel *m_title;
    QVBoxLayout *m_layout;
    QHBoxLayout *m_buttons;
    bool m_dragging = false;
    QPoint m_anchor;
};
