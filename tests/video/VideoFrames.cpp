/*
 * Builds the FFmpeg frames the video tests feed to an output and checks when an output lets go of
 * them. MakeFrame allocates, FillRgb and FillPlane write the picture and the line padding
 * separately, and MakeUniformYuv combines them. CheckFramesAreFreed keeps an extra reference on a
 * frame's first buffer, so the reference count shows whether the output still holds the frame.
 */
#include "VideoFrames.h"

#include "MVideo.h"

#include <QtTest>

extern "C" {
#include <libavutil/buffer.h>
}

#include <cstring>

namespace videotest {

FramePtr MakeFrame(AVPixelFormat format, int width, int height, int align)
{
    FramePtr frame(av_frame_alloc());
    if (!frame)
        return nullptr;
    frame->format = format;
    frame->width = width;
    frame->height = height;
    // Format, width and height must be set first, because av_frame_get_buffer computes the line
    // sizes from them.
    if (av_frame_get_buffer(frame.get(), align) < 0)
        return nullptr;
    return frame;
}

void FillRgb(AVFrame &frame, const std::function<quint32(int, int)> &colour, quint32 padding)
{
    // Counts the whole line, padding included: a 37-pixel line of 192 bytes has 48 entries, the
    // last 11 of them padding.
    const int pixelsPerLine = frame.linesize[0] / 4;
    for (int y = 0; y < frame.height; ++y) {
        auto *line = reinterpret_cast<quint32 *>(frame.data[0] + y * frame.linesize[0]);
        for (int x = 0; x < pixelsPerLine; ++x)
            line[x] = x < frame.width ? colour(x, y) : padding;
    }
}

void FillPlane(AVFrame &frame, int plane, int planeWidth, int planeHeight,
               const std::function<quint8(int, int)> &value, quint8 padding)
{
    for (int y = 0; y < planeHeight; ++y) {
        quint8 *line = frame.data[plane] + y * frame.linesize[plane];
        for (int x = 0; x < frame.linesize[plane]; ++x)
            line[x] = x < planeWidth ? value(x, y) : padding;
    }
}

FramePtr MakeUniformYuv(int width, int height, quint8 y, quint8 u, quint8 v)
{
    FramePtr frame = MakeFrame(AV_PIX_FMT_YUV420P, width, height, 32);
    if (!frame)
        return nullptr;
    const quint8 values[3] = {y, u, v};
    for (int plane = 0; plane < 3; ++plane) {
        // Chroma planes have half the luma size in both directions: 160x90 luma goes with 80x45
        // chroma.
        const int shift = plane == 0 ? 0 : 1;
        FillPlane(*frame, plane, width >> shift, height >> shift, [&](int, int) { return values[plane]; },
                  values[plane]);
    }
    return frame;
}

namespace {
struct ExtraReference
{
    explicit ExtraReference(const AVFrame &frame) : ref(av_buffer_ref(frame.buf[0])) {}
    ~ExtraReference() { av_buffer_unref(&ref); }
    // 2 while the output still holds the frame, 1 once it freed it.
    int Count() const { return av_buffer_get_ref_count(ref); }
    AVBufferRef *ref;
};

AVFrame *Watched(AVPixelFormat format, std::unique_ptr<ExtraReference> &watch)
{
    FramePtr frame = MakeFrame(format, 16, 16, 32);
    for (AVBufferRef *buffer : frame->buf)
        if (buffer)
            std::memset(buffer->data, 0, buffer->size);
    // Takes the second reference while the frame is still owned here; the raw pointer returned
    // below passes ownership to Present.
    watch = std::make_unique<ExtraReference>(*frame);
    return frame.release();
}
}

void CheckFramesAreFreed(MVideo *output, AVPixelFormat format)
{
    // A failing QCOMPARE returns from this function, so the owner makes sure the output is
    // destroyed then too.
    std::unique_ptr<MVideo> owner(output);
    std::unique_ptr<ExtraReference> first, second, third, fourth;

    output->Present(Watched(format, first));
    QCOMPARE(first->Count(), 2);
    output->Present(Watched(format, second));
    QCOMPARE(first->Count(), 1);
    QCOMPARE(second->Count(), 2);

    output->Present(nullptr);
    QCOMPARE(second->Count(), 1);

    output->Present(Watched(format, third));
    output->Start(16, 16);
    QCOMPARE(third->Count(), 1);

    output->Present(Watched(format, fourth));
    owner.reset();
    QCOMPARE(fourth->Count(), 1);
}

}
