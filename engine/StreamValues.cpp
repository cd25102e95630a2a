/*
 * Turns timestamps and stream parameters into values within fixed limits, or rejects them, without
 * changing any state.
 */
#include "StreamValues.h"

#include <climits>

extern "C" {
#include <libavcodec/codec_par.h>
#include <libavutil/imgutils.h>
#include <libavutil/mathematics.h>
}

int WholeSeconds(int64_t timestamp, AVRational timeBase)
{
    if (timestamp == AV_NOPTS_VALUE || timestamp <= 0 || timeBase.num <= 0 || timeBase.den <= 0)
        return 0;
    // Exact in 128 bits; a result beyond 64 bits comes back as INT64_MIN.
    const int64_t seconds = av_rescale_rnd(timestamp, timeBase.num, timeBase.den, AV_ROUND_DOWN);
    // The timestamp is positive here, so a negative result can only mean overflow and becomes
    // INT_MAX. A timestamp of 180000 in 1/90000 gives 2.
    if (seconds < 0 || seconds > INT_MAX)
        return INT_MAX;
    return int(seconds);
}

bool UsableSound(const AVCodecParameters &parameters)
{
    const int channels = parameters.ch_layout.nb_channels;
    return parameters.sample_rate >= kMinSampleRate && parameters.sample_rate <= kMaxSampleRate && channels > 0
           && channels <= kMaxChannels;
}

bool UsablePicture(const AVCodecParameters &parameters)
{
    const int width = parameters.width, height = parameters.height;
    // The signs are checked before the casts, since a negative side would become a huge unsigned
    // number.
    return width > 0 && height > 0 && width <= kMaxPictureSide && height <= kMaxPictureSide
           && av_image_check_size(unsigned(width), unsigned(height), 0, nullptr) >= 0;
}
