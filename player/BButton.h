#pragma once

#include <QPushButton>

// A flat icon button: ":/img/<icon>.svg" at s x s in a fixed w x h box
// (h = 0 makes it square); p > 0 pads the icon up from the bottom edge.
class BButton : public QPushButton
{
    Q_OBJECT

public:
    BButton(const QString &icon, const QString &toolTip, int s, int w, int h = 0, int p = 0,
            QWidget *parent = nullptr);

    void SetIcon(const QString &icon);
    QString IconName() const { return m_icon; }

private:
    QString m_icon;
};
