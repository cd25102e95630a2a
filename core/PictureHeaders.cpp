/*
 * Reads sizes and offsets from GIF and icon bytes without decoding a picture. GifCanvas walks the
 * file block by block, with SkipSubBlocks and ColourTableSize telling it how far to move on;
 * IconDirectoryFits holds each directory entry against the file's size.
 */
#include "PictureHeaders.h"

#include <QtEndian>

namespace {
// Does no bounds check: the caller makes sure that two bytes exist at this index.
quint16 Word(const QByteArray &bytes, int at)
{
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

// Index just past a chain of data sub-blocks starting at at; -1 if cut off.
int SkipSubBlocks(const QByteArray &gif, int at)
{
    while (at < gif.size()) {
        const int length = quint8(gif[at]);
        at += 1 + length;
        if (length == 0)
            return at;
    }
    return -1;
}

int ColourTableSize(quint8 flags)
{
    // The low three bits give the number of colours: 0x87 means 2 << 7 = 256 colours of 3 bytes,
    // 768 in all. Without the top bit there is no table.
    return (flags & 0x80) ? 3 * (2 << (flags & 0x07)) : 0;
}
}

QSize GifCanvas(const QByteArray &gif)
{
    if (gif.size() < 13 || !gif.startsWith("GIF"))
        return {};
    int width = Word(gif, 6), height = Word(gif, 8);
    int at = 13 + ColourTableSize(quint8(gif[10]));
    while (at < gif.size()) {
        const char block = gif[at];
        if (block == 0x3b) // trailer
            break;
        if (block == 0x21) { // extension: label, then sub-blocks
            at = at + 2 <= gif.size() ? SkipSubBlocks(gif, at + 2) : -1;
        } else if (block == 0x2c) { // image: descriptor, colours, code size, sub-blocks
            if (at + 10 > gif.size())
                return {};
            width = qMax(width, Word(gif, at + 1) + Word(gif, at + 5));
            height = qMax(height, Word(gif, at + 3) + Word(gif, at + 7));
            // Ten descriptor bytes, the frame's own colour table if it has one, and one byte of
            // code size.
            at += 10 + ColourTableSize(quint8(gif[at + 9])) + 1;
            at = at <= gif.size() ? SkipSubBlocks(gif, at) : -1;
        } else {
            return {};
        }
        if (at < 0)
            break; // cut off: the reader stops there too
    }
    return QSize(width, height);
}

bool LooksLikeIcon(const QByteArray &head)
{
    return head.size() >= 4 && head[0] == 0 && head[1] == 0 && (head[2] == 1 || head[2] == 2) && head[3] == 0;
}

bool IconDirectoryFits(const QByteArray &icon)
{
    if (icon.size() < 6)
        return false;
    const int count = Word(icon, 4);
    const qint64 directoryEnd = 6 + 16LL * count;
    if (count == 0 || directoryEnd > icon.size())
        return false;
    for (int i = 0; i < count; ++i) {
        const char *entry = icon.constData() + 6 + 16 * i;
        // Held in 64 bits so that offset + length, the sum of two 32-bit values, cannot wrap and
        // pass the test below.
        const qint64 length = qFromLittleEndian<quint32>(entry + 8);
        const qint64 offset = qFromLittleEndian<quint32>(entry + 12);
        if (length == 0 || offset < directoryEnd || offset + length > icon.size())
            return false;
    }
    return true;
}
