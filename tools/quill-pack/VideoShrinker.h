#pragma once

#include "FFmpegPtr.h"

#include <QString>

#include <functional>

// Re-encodes one video stream at half its width and height and a low bit rate,
// without B-frames, for the low-complexity variant of a media file.
namespace quillpack {

class VideoShrinker
{
public:
    // Writes one encoded packet of the output stream and takes its reference;
    // returns the library's result.
    using PacketSink = std::function<int(AVPacket *)>;

    // Opens the decoder and an encoder the output container accepts, and adds
    // the output stream to output.
    bool Open(AVFormatContext *input, AVStream *stream, AVFormatContext *output, QString *error);

    // Decodes the packet and writes what the encoder makes of it; a null packet
    // drains both decoder and encoder at the end of the input.
    bool Feed(const AVPacket *packet, const PacketSink &write, QString *error);

private:
    bool OpenEncoder(AVFormatContext *input, AVFormatContext *output, QString *error);
    bool Shrink(const AVFrame *decoded, QString *error);
    bool Encode(const AVFrame *frame, const PacketSink &write, QString *error);

    const AVStream *m_input = nullptr;
    AVStream *m_output = nullptr;
    CodecContextPtr m_decoder;
    CodecContextPtr m_encoder;
    ScalerPtr m_scaler;
    FramePtr m_decoded;
    FramePtr m_shrunk;
    PacketPtr m_encoded;
    int64_t m_lastPts = AV_NOPTS_VALUE;
};

} // namespace quillpack
