/*
 * Converts one decoded picture to the overlay's pixel format and a given size, returning a new
 * frame and leaving the source untouched.
 */
#include "OverlayPicture.h"

extern "C" {
#include <libswscale/swscale.h>
}

#include <memory>

namespace {
struct ScalerDeleter
{
    void operator()(SwsContext *context) const { sws_freeContext(context); }
};
}

FramePtr ToOverlayLayout(const AVFrame *picture, int width, int height)
{
    // The scaler asserts, not fails, on a format it does not know.
    const auto format = AVPixelFormat(picture->format);
    if (!sws_isSupportedInput(format) || picture->width <= 0 || picture->height <= 0 || width <= 0 || height <= 0)
        return nullptr;
    std::unique_ptr<SwsContext, ScalerDeleter> scaler(
        sws_getContext(picture->width, picture->height, format, width, height,
                       kOverlayPixelFormat, SWS_BICUBIC, nullptr, nullptr, nullptr));
    FramePtr converted(av_frame_alloc());
    if (!scaler || !converted)
        return nullptr;
    // Format and size must be set before av_frame_get_buffer, which works out the planes to
    // allocate from them.
    converted->format = kOverlayPixelFormat;
    converted->width = width;
    converted->height = height;
    converted->sample_aspect_ratio = picture->sample_aspect_ratio;
    // sws_scale returns the number of rows written, so anything other than the full height counts
    // as a failure.
    if (av_frame_get_buffer(converted.get(), 0) < 0
        || sws_scale(scaler.get(), picture->data, picture->linesize, 0, picture->height, converted->data,
                     converted->linesize) != height)
        return nullptr;
    return converted;
}
