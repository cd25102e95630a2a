/*
 * Scales the video to the full height and to the full width of the area, then keeps the one that
 * fits.
 */
#include "VideoFit.h"

namespace {
// n / d rounded half up, for n >= 0 and d > 0.
int DivideRounded(qint64 n, qint64 d)
{
    // For 5 / 2 this is (10 + 2) / 4 = 3.
    return int((2 * n + d) / (2 * d));
}
}

QRect FitVideo(QSize area, QSize video)
{
    if (video.width() <= 0 || video.height() <= 0)
        return QRect();
    const int w = area.width();
    const int h = area.height();
    const int fittedWidth = DivideRounded(qint64(h) * video.width(), video.height());
    const int fittedHeight = DivideRounded(qint64(w) * video.height(), video.width());
    // A 1920x1080 video in 1000x500 would need height 563, so it gets width 889 at x = 55.
    if (h < fittedHeight)
        return QRect((w - fittedWidth) / 2, 0, fittedWidth, h);
    return QRect(0, (h - fittedHeight) / 2, w, fittedHeight);
}
