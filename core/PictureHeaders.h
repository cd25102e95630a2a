#pragma once

#include <QByteArray>
#include <QSize>

// Byte layouts of the picture formats whose Qt readers allocate what the
// file claims before decoding it.

// The area Qt's GIF reader paints into: the logical screen grown to hold
// every frame at its offset. Invalid when the file is not a GIF or its blocks
// cannot be followed.
QSize GifCanvas(const QByteArray &gif);

bool LooksLikeIcon(const QByteArray &head);
// Whether every image entry of an icon file's directory lies within it.
bool IconDirectoryFits(const QByteArray &icon);
