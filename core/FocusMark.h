#pragma once

#include <QPointer>
#include <QVector>
#include <QWidget>

// The visible focus: a ring drawn over the window around the control that
// has the keyboard focus, shown from the moment the keyboard moves the
// focus (Tab, Shift+Tab, or the program's own key moves through Use) until
// the next pointer press. Pointer users see no change. Watches the whole
// application; interface thread only.
class FocusMark : public QWidget
{
public:
    explicit FocusMark(QWidget *window);
    ~FocusMark() override;

    // Whether the focus was last moved by keys.
    bool KeyboardUse() const { return m_keyboardUse; }
    // The keyboard has moved the focus (the program's own key moves).
    void Use();
    // The control the ring is around, or null when it is hidden.
    QWidget *Marked() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void SetKeyboardUse(bool on);
    void Follow(QWidget *focus);
    void Place();

    QWidget *m_window;
    bool m_keyboardUse = false;
    QPointer<QWidget> m_focus;
    // The focused control and its ancestors, whose moves move the ring.
    QVector<QPointer<QWidget>> m_watched;
};
