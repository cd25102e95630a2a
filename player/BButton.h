#pragma once

#include <QPushButton>

// A flat icon button: ":/img/<icon>.svg" at s x s in a fixed w x h box
// (h = 0 makes it square); p > 0 pads the icon up from the bottom edge.
// Having no text, it is named for screen readers by its tool tip, which it
// follows whenever the tool tip changes.
class BButton : public QPushButton
{
    Q_OBJECT

public:
    BButton(const QString &icon, const QString &toolTip, int s, int w, int h = 0, int p = 0,
            QWidget *parent = nullptr);

    void SetIcon(const QString &icon);
    QString IconName() const { return m_icon; }

protected:
    bool event(QEvent *event) override;

private:
    QString m_icon;
};
