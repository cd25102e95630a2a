#pragma once

#include "FFmpegPtr.h"

#include <QtGlobal>

#include <functional>

class MVideo;
class QTemporaryDir;

namespace videotest {

// A frame with its own buffers; align is handed to av_frame_get_buffer, so a
// large one leaves padding at the end of every line.
FramePtr MakeFrame(AVPixelFormat format, int width, int height, int align);

// Fills every 32-bit RGB pixel with colour(x, y) and the padding beyond the
// width with padding.
void FillRgb(AVFrame &frame, const std::function<quint32(int x, int y)> &colour, quint32 padding);

// Fills one plane of a planar frame with value(x, y) up to the plane's width
// and the rest of each line with padding.
void FillPlane(AVFrame &frame, int plane, int planeWidth, int planeHeight,
               const std::function<quint8(int x, int y)> &value, quint8 padding);
// A 4:2:0 frame of one colour.
FramePtr MakeUniformYuv(int width, int height, quint8 y, quint8 u, quint8 v);

// Presents frames of the output's format with an extra reference on their buffers and checks that the
// output lets go of each one when the next arrives, on a null frame, on Start
// and when it is destroyed. Takes ownership of output.
void CheckFramesAreFreed(MVideo *output, AVPixelFormat format);

}
