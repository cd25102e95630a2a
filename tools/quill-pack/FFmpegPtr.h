#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

#include <QString>

#include <memory>

// Owning pointers for FFmpeg objects, each freed by the library's own function,
// and the few helpers every FFmpeg user here needs.
namespace quillpack {

struct InputContextDeleter
{
    void operator()(AVFormatContext *context) const { avformat_close_input(&context); }
};

struct OutputContextDeleter
{
    void operator()(AVFormatContext *context) const
    {
        if (context->pb && !(context->oformat->flags & AVFMT_NOFILE))
            avio_closep(&context->pb);
        avformat_free_context(context);
    }
};

struct CodecContextDeleter
{
    void operator()(AVCodecContext *context) const { avcodec_free_context(&context); }
};

struct PacketDeleter
{
    void operator()(AVPacket *packet) const { av_packet_free(&packet); }
};

struct FrameDeleter
{
    void operator()(AVFrame *frame) const { av_frame_free(&frame); }
};

struct ScalerDeleter
{
    void operator()(SwsContext *scaler) const { sws_freeContext(scaler); }
};

using InputContextPtr = std::unique_ptr<AVFormatContext, InputContextDeleter>;
using OutputContextPtr = std::unique_ptr<AVFormatContext, OutputContextDeleter>;
using CodecContextPtr = std::unique_ptr<AVCodecContext, CodecContextDeleter>;
using PacketPtr = std::unique_ptr<AVPacket, PacketDeleter>;
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;
using ScalerPtr = std::unique_ptr<SwsContext, ScalerDeleter>;

// The library's message for a negative result code.
inline QString AvErrorText(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
}

// An audio or video stream that playback would decode (cover pictures are not).
inline bool IsMediaStream(const AVStream *stream)
{
    const AVMediaType type = stream->codecpar->codec_type;
    return (type == AVMEDIA_TYPE_AUDIO || type == AVMEDIA_TYPE_VIDEO)
        && !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC);
}

// Opens a file for demuxing and reads its stream information.
// Returns an empty pointer and sets *error when either step fails.
inline InputContextPtr OpenInput(const QString &path, QString *error)
{
    AVFormatContext *raw = nullptr;
    int result = avformat_open_input(&raw, path.toUtf8().constData(), nullptr, nullptr);
    if (result < 0) {
        *error = QStringLiteral("cannot open %1: %2").arg(path, AvErrorText(result));
        return {};
    }
    InputContextPtr input(raw);
    result = avformat_find_stream_info(input.get(), nullptr);
    if (result < 0) {
        *error = QStringLiteral("cannot read the streams of %1: %2").arg(path, AvErrorText(result));
        return {};
    }
    return input;
}

} // namespace quillpack
