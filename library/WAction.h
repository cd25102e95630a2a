#pragma once

#include <QWidgetAction>

// A menu entry drawn as a label, so the style sheet styles it like the
// other texts of the interface.
class WAction : public QWidgetAction
{
    Q_OBJECT

public:
    WAction(const QString &text, QObject *parent);
};
