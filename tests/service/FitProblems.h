#pragma once

#include <QStringList>

class QWidget;

// What a shown widget fails to show in full at its present size: a text
// (of a label, button, check box, combo box, or a line edit's placeholder)
// that needs more room than the widget has, or an icon drawn from a pixmap
// with fewer pixels than the screen gives its place. Empty when all fits.
QStringList FitProblems(QWidget *widget);
