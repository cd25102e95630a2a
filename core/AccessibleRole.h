#pragma once

#include <QAccessible>
#include <QString>

#include <functional>

class QWidget;

// Screen readers learn a widget's role and name from Qt's accessibility
// interfaces. Widgets that act as buttons, rows or notices without being
// Qt's own kinds say so here. name, when given, is asked each time a reader
// wants the name, so texts made of changing state are never stale; without
// it the widget's accessibleName() is used. Interface thread only.
void SetAccessibleRole(QWidget *widget, QAccessible::Role role, std::function<QString()> name = {});

// Rich text as a reader should say it: the markup and direction marks gone.
QString SpokenText(const QString &richText);
