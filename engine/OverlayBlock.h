#pragma once

#include "FFmpegPtr.h"

#include <QByteArray>
#include <QList>

#include <vector>

// The overlay block of a course's group: pictures laid over the video, moving
// between the edges every period by a table of 500 slots.
struct OverlayBlock
{
    static constexpr int kSlots = 500;
    int period = 0; // seconds
    int margin = 0; // pixels
    QByteArray table; // one flag byte per slot
    QList<QByteArray> images; // WebP bytes
};

// Reads the block's layout; false (with what was read so far) when the block
// is too short or an entry runs past the end.
bool ParseOverlayBlock(const QByteArray &block, OverlayBlock &out);

// Decodes the WebP pictures and brings each to one layout, the first picture's
// size in kOverlayPixelFormat, so that any of them fits the overlay input built
// for the first. Stops at the first picture that fails to decode or convert
// (or claims more pixels than a 4K frame), keeping those before it, and
// returns -1; else 0. Pictures after the 16th, which no table flag can name,
// are not decoded.
int DecodeOverlayImages(const OverlayBlock &block, std::vector<FramePtr> &images);

// Where the overlay goes for one table flag, on a W x H video with a w x h image.
struct OverlayPlace
{
    int image = 0;
    int x = 0;
    int y = 0;
};
OverlayPlace PlaceOverlay(quint8 flag, int videoWidth, int videoHeight, int imageWidth, int imageHeight, int margin);

// The flag byte for second s of the video; 0 when the table is short or the period is 0.
quint8 OverlayFlagAt(const OverlayBlock &block, qint64 second);

// The picture and its place for second s of a W x H video. A table entry
// naming a picture the block does not have uses the first. images must not
// be empty.
OverlayPlace OverlayForSecond(const OverlayBlock &block, const std::vector<FramePtr> &images, qint64 second,
                              int videoWidth, int videoHeight);
