#pragma once

#include <QChar>
#include <QFontMetrics>
#include <QPixmap>
#include <QString>

// Looks shared by course cards, content rows and segment heads.

// The interface's direction, decided at start-up by the chosen language.
bool InterfaceLeftToRight();
// U+200E while the interface runs left to right, U+200F otherwise.
QChar DirectionMark();

// The metrics names are cut with: family qlfont at the point size whose
// x-height is about 78 pixels. Built on first use (the main window builds
// them while it is constructed).
const QFontMetrics &ElisionMetrics();
// text cut with an ellipsis at the right end to at most 2300 pixels.
QString ElideName(const QString &text);

// The item icon table: "vid", "aud", "exm", "txt", "dls", and the segment
// arrows "uw", "ub", "dw", "db". An unknown key gives an empty picture.
QPixmap ItemIcon(const QString &key);
