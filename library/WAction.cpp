/*
 * Shows the action's text in a plain-text label, so markup stays literal.
 */
#include "WAction.h"

#include <QLabel>

WAction::WAction(const QString &text, QObject *parent) : QWidgetAction(parent)
{
    setText(text);
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    setDefaultWidget(label);
}
