#pragma once

#include <cstdint>

extern "C" {
#include <libavutil/rational.h>
}

struct AVCodecParameters;

// What the engine reads from a stream's own numbers before trusting them.

// Whole seconds of a timestamp, for position reports: never negative (a
// report of -1 or -2 means "opening" and "end of media") and never beyond
// what an int holds, whatever the container claims.
int WholeSeconds(int64_t timestamp, AVRational timeBase);

// Sound and picture parameters that a decoder, the filters and the output
// can hold. A stream outside them would make the filters allocate gigabytes
// or abort the program, so it is refused before anything is built for it.
constexpr int kMinSampleRate = 1000;
constexpr int kMaxSampleRate = 768000;
constexpr int kMaxChannels = 64;
constexpr int kMaxPictureSide = 16384;
bool UsableSound(const AVCodecParameters &parameters);
bool UsablePicture(const AVCodecParameters &parameters);
