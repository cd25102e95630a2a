/*
 * Decodes one video stream, scales its pictures down and encodes them again at a low bit rate.
 * Open prepares the decoder, then OpenEncoder picks an encoder and adds the new stream to the
 * output, so the container header must be written after Open and before packets flow. Feed then
 * pushes input packets through Shrink and Encode, which hands finished packets to the caller's
 * sink. One decoded frame, one scaled picture and one packet are reused throughout. A final null
 * packet drains both codecs.
 */
#include "VideoShrinker.h"

extern "C" {
#include <libavutil/opt.h>
}

#include <algorithm>
#include <cstring>

namespace quillpack {

namespace {
constexpr int kSizeDivisor = 2;              // half width and half height
constexpr int kMinimumSide = 16;             // keeps tiny inputs encodable
constexpr int64_t kMaxBitRate = 300'000;     // bits per second, well below the full file
constexpr int kKeyFrameSeconds = 2;          // keeps seeking in the variant cheap
constexpr AVRational kFallbackFrameRate{25, 1};
constexpr int kMaxEncoderTimeBase = 65535;   // MPEG-4 part 2 stores the time base in 16 bits
constexpr int kScalerFlags = SWS_BICUBIC;
// Tried in order; the first one the output container accepts is used.
constexpr const char *kEncoderNames[] = {"libx264", "mpeg4", "libvpx"};

// Clearing the lowest bit makes the side even, as 4:2:0 pictures with halved chroma need. 1080
// gives 540, 54 gives 27 and then 26, and 20 is raised from 10 to 16.
int Shrunk(int side)
{
    return std::max(kMinimumSide, side / kSizeDivisor) & ~1;
}

const AVCodec *ChooseEncoder(const AVOutputFormat *container, AVCodecID inputCodec)
{
    for (const char *name : kEncoderNames) {
        const AVCodec *codec = avcodec_find_encoder_by_name(name);
        // The query can also return a negative value when the container cannot tell, so only 1
        // counts as a yes.
        if (codec && avformat_query_codec(container, codec->id, FF_COMPLIANCE_NORMAL) == 1)
            return codec;
    }
    // Last resort: the output has the input's container format, so the input's own codec should
    // fit. The result is null if there is no encoder for it.
    return avcodec_find_encoder(inputCodec);
}
}

bool VideoShrinker::Open(AVFormatContext *input, AVStream *stream, AVFormatContext *output, QString *error)
{
    m_input = stream;
    const AVCodec *codec = avcodec_find_decoder(stream->codecpar->codec_id);
    m_decoder.reset(codec ? avcodec_alloc_context3(codec) : nullptr);
    if (!m_decoder || avcodec_parameters_to_context(m_decoder.get(), stream->codecpar) < 0) {
        *error = QStringLiteral("no decoder for video stream %1").arg(stream->index);
        return false;
    }
    // Tells the decoder the unit of the packet timestamps; it has to be set before the decoder is
    // opened.
    m_decoder->pkt_timebase = stream->time_base;
    const int result = avcodec_open2(m_decoder.get(), codec, nullptr);
    if (result < 0) {
        *error = QStringLiteral("cannot open the decoder of video stream %1: %2")
                     .arg(stream->index).arg(AvErrorText(result));
        return false;
    }

    m_decoded.reset(av_frame_alloc());
    m_shrunk.reset(av_frame_alloc());
    m_encoded.reset(av_packet_alloc());
    if (!m_decoded || !m_shrunk || !m_encoded) {
        *error = QStringLiteral("out of memory");
        return false;
    }
    return OpenEncoder(input, output, error);
}

bool VideoShrinker::OpenEncoder(AVFormatContext *input, AVFormatContext *output, QString *error)
{
    const AVCodec *codec = ChooseEncoder(output->oformat, m_input->codecpar->codec_id);
    m_encoder.reset(codec ? avcodec_alloc_context3(codec) : nullptr);
    if (!m_encoder) {
        *error = QStringLiteral("no video encoder fits the %1 container").arg(output->oformat->name);
        return false;
    }

    AVRational frameRate = av_guess_frame_rate(input, const_cast<AVStream *>(m_input), nullptr);
    if (frameRate.num <= 0 || frameRate.den <= 0)
        frameRate = kFallbackFrameRate;
    m_encoder->width = Shrunk(m_decoder->width);
    m_encoder->height = Shrunk(m_decoder->height);
    m_encoder->sample_aspect_ratio = m_decoder->sample_aspect_ratio;
    // The first listed format is used, and Shrink converts to it whatever the decoder delivers.
    m_encoder->pix_fmt = codec->pix_fmts ? codec->pix_fmts[0] : AV_PIX_FMT_YUV420P;
    m_encoder->framerate = frameRate;
    // A 1/1000 time base is kept. 1/90000 exceeds the 16-bit limit, so at 30000/1001 frames per
    // second the unit becomes one frame, 1001/30000 s.
    m_encoder->time_base = m_input->time_base.den <= kMaxEncoderTimeBase ? m_input->time_base
                                                                        : av_inv_q(frameRate);
    const int64_t inputRate = m_input->codecpar->bit_rate;
    // An input of 400,000 bits per second gets 200,000, while one of 2,000,000 is held to 300,000.
    // An unknown rate, stored as 0, also gets the maximum.
    m_encoder->bit_rate = inputRate > 0 ? std::min(kMaxBitRate, inputRate / 2) : kMaxBitRate;
    // 29.97 frames per second give 59. The lower bound of 1 is for very slow video: at one frame
    // in four seconds the product 0.5 would be cut to 0.
    m_encoder->gop_size = std::max(1, int(av_q2d(frameRate) * kKeyFrameSeconds));
    // Without B-frames, packets leave the encoder in display order.
    m_encoder->max_b_frames = 0;
    // Such containers keep the codec headers in the stream description, not in the packets. The
    // flag must be set before avcodec_open2, which then produces those headers.
    if (output->oformat->flags & AVFMT_GLOBALHEADER)
        m_encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;

    // These are private options of libx264 and mean nothing to the other encoders. They too must
    // be set before opening.
    if (std::strcmp(codec->name, "libx264") == 0) {
        av_opt_set(m_encoder->priv_data, "profile", "baseline", 0);  // the simplest H.264 to decode
        av_opt_set(m_encoder->priv_data, "preset", "veryfast", 0);
    }
    int result = avcodec_open2(m_encoder.get(), codec, nullptr);
    if (result < 0) {
        *error = QStringLiteral("cannot open the %1 encoder: %2").arg(codec->name, AvErrorText(result));
        return false;
    }

    m_output = avformat_new_stream(output, nullptr);
    // The parameters are copied after opening because the encoder's header data exists only from
    // then on.
    if (!m_output || avcodec_parameters_from_context(m_output->codecpar, m_encoder.get()) < 0) {
        *error = QStringLiteral("cannot add the low-complexity video stream");
        return false;
    }
    m_output->time_base = m_encoder->time_base;
    m_output->avg_frame_rate = frameRate;
    m_output->sample_aspect_ratio = m_encoder->sample_aspect_ratio;
    m_output->disposition = m_input->disposition;

    m_shrunk->format = m_encoder->pix_fmt;
    m_shrunk->width = m_encoder->width;
    m_shrunk->height = m_encoder->height;
    // Allocates according to the format and size set just above, so those must come first.
    result = av_frame_get_buffer(m_shrunk.get(), 0);
    if (result < 0) {
        *error = QStringLiteral("cannot allocate a picture: %1").arg(AvErrorText(result));
        return false;
    }
    return true;
}

// Call once per packet in stream order, then once with null to flush. No packet may follow the
// null, and a second null fails because the encoder has already been ended.
bool VideoShrinker::Feed(const AVPacket *packet, const PacketSink &write, QString *error)
{
    int result = avcodec_send_packet(m_decoder.get(), packet);
    if (result < 0 && result != AVERROR_EOF) {
        *error = QStringLiteral("cannot decode video stream %1: %2").arg(m_input->index).arg(AvErrorText(result));
        return false;
    }
    // One packet can yield no picture or several. Emptying the decoder here guarantees that it
    // accepts the next packet.
    for (;;) {
        result = avcodec_receive_frame(m_decoder.get(), m_decoded.get());
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
            break;
        if (result < 0) {
            *error = QStringLiteral("cannot decode video stream %1: %2").arg(m_input->index).arg(AvErrorText(result));
            return false;
        }
        const int64_t source = m_decoded->best_effort_timestamp;
        // A picture without a timestamp follows the previous one by a single tick, or starts at 0.
        // Otherwise the stream's unit is converted: 3003 at 1/90000 becomes 1 at 1001/30000.
        const int64_t pts = source == AV_NOPTS_VALUE
            ? (m_lastPts == AV_NOPTS_VALUE ? 0 : m_lastPts + 1)
            : av_rescale_q(source, m_input->time_base, m_encoder->time_base);
        // A coarser encoder time base can map two pictures to one instant; keep the first.
        if (m_lastPts != AV_NOPTS_VALUE && pts <= m_lastPts)
            continue;
        m_lastPts = pts;
        if (!Shrink(m_decoded.get(), error))
            return false;
        m_shrunk->pts = pts;
        if (!Encode(m_shrunk.get(), write, error))
            return false;
    }
    // After a real packet the work is done. After null, the encoder is flushed too, so that the
    // pictures it still holds are written.
    return packet || Encode(nullptr, write, error);
}

// Fills m_shrunk from a decoded picture of any size or format. The scaler is released before the
// call because sws_getCachedContext takes it over and either returns it or frees it.
bool VideoShrinker::Shrink(const AVFrame *decoded, QString *error)
{
    // The cached context is rebuilt only when the input picture changes shape.
    m_scaler.reset(sws_getCachedContext(m_scaler.release(), decoded->width, decoded->height,
                                        static_cast<AVPixelFormat>(decoded->format),
                                        m_shrunk->width, m_shrunk->height, m_encoder->pix_fmt,
                                        kScalerFlags, nullptr, nullptr, nullptr));
    // The encoder may still hold a reference to the previous picture's buffer, so it is made
    // writable, by copying if necessary, before new pixels go in.
    int result = m_scaler ? av_frame_make_writable(m_shrunk.get()) : AVERROR(EINVAL);
    if (result >= 0)
        result = sws_scale(m_scaler.get(), decoded->data, decoded->linesize, 0, decoded->height,
                           m_shrunk->data, m_shrunk->linesize);
    if (result < 0) {
        *error = QStringLiteral("cannot scale a picture: %1").arg(AvErrorText(result));
        return false;
    }
    return true;
}

// Sends one picture, or null to end the stream, and passes on all packets that are ready. EAGAIN
// means the encoder wants more input and EOF that it is drained; both are success.
bool VideoShrinker::Encode(const AVFrame *frame, const PacketSink &write, QString *error)
{
    int result = avcodec_send_frame(m_encoder.get(), frame);
    while (result >= 0) {
        result = avcodec_receive_packet(m_encoder.get(), m_encoded.get());
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
            return true;
        if (result < 0)
            break;
        // The muxer fixes the stream's time base when it writes its header.
        av_packet_rescale_ts(m_encoded.get(), m_encoder->time_base, m_output->time_base);
        m_encoded->stream_index = m_output->index;
        // A negative result from the sink ends the loop and is reported below like an encoder
        // error.
        result = write(m_encoded.get());
    }
    *error = QStringLiteral("cannot encode or write the low-complexity video: %1").arg(AvErrorText(result));
    return false;
}

} // namespace quillpack
