/*
 * Runs a picture's bytes through libavcodec's WebP decoder as a single packet and reports the size
 * and pixel format of the frame that comes out, so the values come from decoding, not from parsing
 * headers.
 */
#include "WebPImage.h"

#include "FFmpegPtr.h"
#include "OverlayBlock.h"

extern "C" {
#include <libavutil/pixdesc.h>
}

#include <cstring>

namespace quillpack {

std::optional<WebPImageInfo> InspectWebP(const QByteArray &bytes, QString *error)
{
    if (!HasWebPSignature(bytes)) {
        *error = QStringLiteral("not a WebP file");
        return std::nullopt;
    }
    const AVCodec *codec = avcodec_find_decoder(AV_CODEC_ID_WEBP);
    // Stays null when the library lacks the decoder, so one check covers both.
    CodecContextPtr decoder(codec ? avcodec_alloc_context3(codec) : nullptr);
    if (!decoder || avcodec_open2(decoder.get(), codec, nullptr) < 0) {
        *error = QStringLiteral("the WebP decoder is not available");
        return std::nullopt;
    }

    PacketPtr packet(av_packet_alloc());
    FramePtr frame(av_frame_alloc());
    if (!packet || !frame || av_new_packet(packet.get(), bytes.size()) < 0) {
        *error = QStringLiteral("out of memory");
        return std::nullopt;
    }
    // The packet has its own buffer because decoders may read a little past the end of the data,
    // and av_new_packet adds the zeroed padding this needs.
    std::memcpy(packet->data, bytes.constData(), size_t(bytes.size()));

    int result = avcodec_send_packet(decoder.get(), packet.get());
    if (result >= 0)
        result = avcodec_receive_frame(decoder.get(), frame.get());
    if (result < 0) {
        *error = QStringLiteral("not a decodable WebP picture: %1").arg(AvErrorText(result));
        return std::nullopt;
    }

    WebPImageInfo info;
    info.width = frame->width;
    info.height = frame->height;
    info.pixelFormat = frame->format;
    const char *name = av_get_pix_fmt_name(static_cast<AVPixelFormat>(frame->format));
    info.pixelFormatName = QString::fromLatin1(name ? name : "?");
    return info;
}

} // namespace quillpack
