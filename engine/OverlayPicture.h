#pragma once

#include "FFmpegPtr.h"

extern "C" {
#include <libavutil/pixfmt.h>
}

// The video graph's overlay input is built for one picture layout and the
// blend reads every picture pushed into it as that layout. The WebP decoder
// gives yuv420p, yuva420p or argb depending on how a picture was encoded, so
// each overlay picture is brought to one layout when its block is decoded:
// the format "overlay" blends from, which keeps any picture's transparency.
constexpr AVPixelFormat kOverlayPixelFormat = AV_PIX_FMT_YUVA420P;

// A copy of the picture at width x height in kOverlayPixelFormat (opaque where
// the picture has no alpha); null when it cannot be converted.
FramePtr ToOverlayLayout(const AVFrame *picture, int width, int height);
