#pragma once

#include <QSize>
#include <QStringList>

class QLabel;

// The room a one-line label needs to show the longest of `texts` whole in
// its own font, padding and margins included, but never less than `least`:
// labels laid out in pixels grow only where their font needs more. The
// label's style sheet is applied first, so call it once the label has its
// parent.
QSize TextRoom(QLabel *label, const QStringList &texts, QSize least = {});
