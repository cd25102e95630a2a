/*
 * Opens the decoder of a stream and runs its decoded frames through an FFmpeg filter graph. Sound
 * passes tempo, volume and conversion to the device format; pictures pass an optional overlay and,
 * without gpu, scaling and conversion to rgb32. Open replaces what was built before and throws an
 * EX whose code names the failed step. Afterwards Push hands in a frame and Pull takes out results
 * until it returns null. The setters send commands to the running filters by their instance names,
 * so they need an open graph and no rebuild.
 */
#include "FilterGraphs.h"

#include "EX.h"

#include <QThread>

#include <algorithm>

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
}

namespace {
constexpr int kVideoDecoderThreads = 4;
constexpr int kSoftwareGraphThreads = 4;

// Frame threads beyond the processor count add no speed, only pictures held
// in flight (each thread keeps its own 1080p references) and start-up delay.
int VideoDecoderThreads()
{
    // Two processors give 2 threads, sixteen give 4. The lower bound matters because FFmpeg reads
    // a thread count of 0 as automatic.
    return std::clamp(QThread::idealThreadCount(), 1, kVideoDecoderThreads);
}

// FFmpeg reports failure as a negative result. It travels as the EX value, beside the code of the
// failed step.
void Check(int result, int code)
{
    if (result < 0)
        throw EX(code, result);
}

template <class T>
T *Require(T *pointer, int code)
{
    // A null pointer brings no FFmpeg error with it, so the value is 0.
    if (!pointer)
        throw EX(code, 0);
    return pointer;
}

// Uses four codes in a row: a firstCode of 640 means 640 for no decoder, 641 for no context, 642
// for bad parameters and 643 for a failed open. The callers' own codes go on at 644 and 614, so a
// further step here would collide with them.
CodecContextPtr OpenDecoder(const AVStream *stream, int threads, bool frameThreads, int firstCode)
{
    const AVCodec *codec = Require(avcodec_find_decoder(stream->codecpar->codec_id), firstCode);
    CodecContextPtr context(Require(avcodec_alloc_context3(codec), firstCode + 1));
    Check(avcodec_parameters_to_context(context.get(), stream->codecpar), firstCode + 2);
    // Thread settings count only when made before avcodec_open2.
    context->thread_count = threads;
    if (frameThreads)
        context->thread_type = FF_THREAD_FRAME;
    context->pkt_timebase = stream->time_base;
    Check(avcodec_open2(context.get(), codec, nullptr), firstCode + 3);
    return context;
}

// Creates a filter instance; creation and initialisation fail with their own codes.
AVFilterContext *Create(AVFilterGraph *graph, const char *filter, const char *name, const QString &args,
                        int createCode, int initCode)
{
    // The graph owns the instance and frees it with itself, so callers keep plain pointers that
    // are valid only as long as the graph.
    AVFilterContext *context =
        Require(avfilter_graph_alloc_filter(graph, Require(avfilter_get_by_name(filter), createCode), name), createCode);
    const QByteArray text = args.toLatin1();
    Check(avfilter_init_str(context, args.isEmpty() ? nullptr : text.constData()), initCode);
    return context;
}

// The target must match the instance name given when the filter was created, such as "atempo" or
// "vscale"; renaming it there breaks the command.
void Command(AVFilterGraph *graph, const char *target, const char *command, const QString &value, int code)
{
    char answer[64] = {};
    Check(avfilter_graph_send_command(graph, target, command, value.toLatin1().constData(), answer,
                                      sizeof answer, 0),
          code);
}

// Null covers a graph that needs more input as well as its end and an error; the caller can't tell
// them apart. A returned frame belongs to the caller.
AVFrame *PullFrom(AVFilterContext *sink)
{
    AVFrame *frame = av_frame_alloc();
    if (frame && av_buffersink_get_frame(sink, frame) >= 0)
        return frame;
    av_frame_free(&frame);
    return nullptr;
}
}

QString ShortNumber(double value)
{
    // Gives six significant digits and a decimal point in any locale, as filter arguments need:
    // 1.25 stays "1.25", 1.0 becomes "1".
    return QString::number(value, 'g', 6);
}

QString ScaleFlags(int quality)
{
    switch (quality) {
    case 3: return QStringLiteral("neighbor");
    case 2: return QStringLiteral("bilinear");
    default: return QStringLiteral("bicubic");
    }
}

// Returns hexadecimal digits without a prefix, "3" for stereo. A layout without a native mask gets
// the default one for its channel count, so two unspecified channels also give "3"; where there is
// no default, the result is "0".
QString ChannelMaskText(const AVChannelLayout &layout)
{
    quint64 mask = 0;
    if (layout.order == AV_CHANNEL_ORDER_NATIVE) {
        mask = layout.u.mask;
    } else {
        AVChannelLayout native;
        av_channel_layout_default(&native, layout.nb_channels);
        mask = native.order == AV_CHANNEL_ORDER_NATIVE ? native.u.mask : 0;
        av_channel_layout_uninit(&native);
    }
    return QString::number(mask, 16);
}

void AudioGraph::Open(const AVStream *stream, double rate, double volume, const DeviceFormat &device)
{
    Close();
    try {
        Build(stream, rate, volume, device);
    } catch (const EX &) {
        Close(); // a half-built graph is never used
        throw;
    }
}

void AudioGraph::Build(const AVStream *stream, double rate, double volume, const DeviceFormat &device)
{
    m_decoder = OpenDecoder(stream, 1, false, 640);
    const AVCodecContext *d = m_decoder.get();

    // Kept for Push, which compares the format of incoming frames with what the source was built
    // for.
    m_sampleFormat = d->sample_fmt;
    m_sampleRate = d->sample_rate;
    m_channels = d->ch_layout.nb_channels;
    m_graph.reset(Require(avfilter_graph_alloc(), 644));
    m_graph->nb_threads = 1;
    m_sourceArgs = QStringLiteral("sample_rate=%1:sample_fmt=%2:channel_layout=0x%3:time_base=%4/%5")
                       .arg(d->sample_rate)
                       .arg(QLatin1String(av_get_sample_fmt_name(d->sample_fmt)))
                       .arg(ChannelMaskText(d->ch_layout))
                       .arg(stream->time_base.num)
                       .arg(stream->time_base.den);
    m_source = Create(m_graph.get(), "abuffer", "ain", m_sourceArgs, 645, 646);
    AVFilterContext *tempo = Create(m_graph.get(), "atempo", "atempo", "tempo=" + ShortNumber(rate), 647, 648);
    AVFilterContext *gain = Create(m_graph.get(), "volume", "avolume", "volume=" + ShortNumber(volume), 649, 650);
    // Two device channels give "channel_layouts=2c", which FFmpeg reads as the default layout for
    // two channels.
    m_formatArgs = QStringLiteral("sample_rates=%1:sample_fmts=%2:channel_layouts=%3c")
                       .arg(device.format.sampleRate())
                       .arg(device.sampleName)
                       .arg(device.format.channelCount());
    AVFilterContext *format = Create(m_graph.get(), "aformat", "aformat", m_formatArgs, 651, 652);
    m_sink = Create(m_graph.get(), "abuffersink", "aout", QString(), 653, 654);
    Check(avfilter_link(m_source, 0, tempo, 0), 655);
    Check(avfilter_link(tempo, 0, gain, 0), 656);
    Check(avfilter_link(gain, 0, format, 0), 657);
    Check(avfilter_link(format, 0, m_sink, 0), 658);
    // Formats are negotiated across the finished chain, so the links must all exist before this
    // call.
    Check(avfilter_graph_config(m_graph.get(), nullptr), 659);
}

void AudioGraph::Close()
{
    // These point into the graph and would dangle once it is freed.
    m_source = m_sink = nullptr;
    m_graph.reset();
    m_decoder.reset();
}

bool AudioGraph::Push(AVFrame *frame)
{
    // The source takes frames without checking them; a stream that changes
    // its sound format midway would otherwise be read out of bounds.
    if (frame->format != m_sampleFormat || frame->sample_rate != m_sampleRate
        || frame->ch_layout.nb_channels != m_channels)
        return false;
    // KEEP_REF leaves the caller's frame intact. A refusal by the source is reported as false too,
    // whereas VideoGraph::Push throws.
    return av_buffersrc_add_frame_flags(m_source, frame, AV_BUFFERSRC_FLAG_KEEP_REF | AV_BUFFERSRC_FLAG_NO_CHECK_FORMAT) >= 0;
}

AVFrame *AudioGraph::Pull()
{
    return PullFrom(m_sink);
}

void AudioGraph::SetTempo(double rate)
{
    Command(m_graph.get(), "atempo", "tempo", ShortNumber(rate), 704);
}

void AudioGraph::SetVolume(double volume)
{
    Command(m_graph.get(), "avolume", "volume", ShortNumber(volume), 705);
}

void VideoGraph::Open(const AVStream *stream, bool gpu, int quality, int outWidth, int outHeight,
                      const AVFrame *overlay)
{
    Close();
    try {
        Build(stream, gpu, quality, outWidth, outHeight, overlay);
    } catch (const EX &) {
        Close(); // a half-built graph is never used
        throw;
    }
}

void VideoGraph::Build(const AVStream *stream, bool gpu, int quality, int outWidth, int outHeight,
                       const AVFrame *overlay)
{
    m_decoder = OpenDecoder(stream, VideoDecoderThreads(), true, 610);
    const AVCodecContext *d = m_decoder.get();
    // A numerator of 0 means that the pixel shape is unknown; square pixels are assumed.
    const AVRational sar = d->sample_aspect_ratio.num ? d->sample_aspect_ratio : AVRational{1, 1};

    m_width = d->width;
    m_height = d->height;
    m_pixelFormat = d->pix_fmt;
    m_graph.reset(Require(avfilter_graph_alloc(), 614));
    m_graph->nb_threads = gpu ? 1 : kSoftwareGraphThreads;
    m_graph->thread_type = AVFILTER_THREAD_SLICE;
    // Shared by the picture and the overlay source. Both use the stream's time base, so Push can
    // copy a pts from one to the other.
    const QString source = QStringLiteral("width=%1:height=%2:pix_fmt=%3:sar=%4/%5:time_base=%6/%7");
    m_source = Create(m_graph.get(), "buffer", "vin",
                      source.arg(d->width).arg(d->height).arg(int(d->pix_fmt)).arg(sar.num).arg(sar.den)
                          .arg(stream->time_base.num).arg(stream->time_base.den),
                      615, 616);
    AVFilterContext *last = m_source;
    if (overlay) {
        m_overlayWidth = overlay->width;
        m_overlayHeight = overlay->height;
        m_overlayFormat = overlay->format;
        const AVRational osar = overlay->sample_aspect_ratio.num ? overlay->sample_aspect_ratio : AVRational{1, 1};
        m_overlaySource = Create(m_graph.get(), "buffer", "voin",
                                 source.arg(overlay->width).arg(overlay->height).arg(overlay->format)
                                     .arg(osar.num).arg(osar.den).arg(stream->time_base.num)
                                     .arg(stream->time_base.den),
                                 617, 618);
        // A failed creation of the overlay filter has no code of its own: 619.
        AVFilterContext *over = Require(
            avfilter_graph_alloc_filter(m_graph.get(), avfilter_get_by_name("overlay"), "vover"), 619);
        over->nb_threads = 1;
        // With eval=init the position is worked out once and again on a command, not for each
        // picture; MoveOverlay relies on that.
        Check(avfilter_init_str(over, "x=0:y=0:eval=init"), 620);
        // Input 0 is the picture underneath, input 1 the overlay laid on it.
        Check(avfilter_link(m_source, 0, over, 0), 621);
        Check(avfilter_link(m_overlaySource, 0, over, 1), 622);
        last = over;
    }
    m_sink = Create(m_graph.get(), "buffersink", "vout", QString(), 623, 624);
    // SetSize checks this, because a gpu graph contains no "vscale" to receive its commands.
    m_scaled = !gpu;
    m_scaleArgs.clear(); // nothing scales for the OpenGL output
    if (gpu) {
        Check(avfilter_link(last, 0, m_sink, 0), 631);
    } else {
        // The output size is a box to fit into: a 1920x1080 picture in 800x600 becomes 800x450.
        m_scaleArgs = QStringLiteral("w=%1:h=%2:force_original_aspect_ratio=decrease:flags=%3")
                          .arg(outWidth).arg(outHeight).arg(ScaleFlags(quality));
        // A failed creation of the scaler has no code of its own: 625.
        AVFilterContext *scale =
            Require(avfilter_graph_alloc_filter(m_graph.get(), avfilter_get_by_name("scale"), "vscale"), 625);
        Check(avfilter_init_str(scale, m_scaleArgs.toLatin1().constData()), 626);
        AVFilterContext *format = Require(
            avfilter_graph_alloc_filter(m_graph.get(), avfilter_get_by_name("format"), "vformat"), 716);
        Check(avfilter_init_str(format, "pix_fmts=rgb32"), 627);
        Check(avfilter_link(last, 0, scale, 0), 628);
        Check(avfilter_link(scale, 0, format, 0), 629);
        Check(avfilter_link(format, 0, m_sink, 0), 630);
    }
    Check(avfilter_graph_config(m_graph.get(), nullptr), 632);
}

void VideoGraph::Close()
{
    // Open comes through here before Build, so a null m_overlaySource reliably means that the
    // present graph has no overlay.
    m_source = m_overlaySource = m_sink = nullptr;
    m_graph.reset();
    m_decoder.reset();
}

bool VideoGraph::Push(AVFrame *frame, AVFrame *overlay)
{
    // The graph is built once per item: a picture of another size or format
    // (a stream that changes midway) is skipped.
    if (frame->width != m_width || frame->height != m_height || frame->format != m_pixelFormat)
        return false;
    // The blend reads every overlay picture in the layout the graph was built
    // for; one in another format (the course's pictures replaced while an item
    // plays) would be read out of bounds.
    if (m_overlaySource && overlay
        && (overlay->width != m_overlayWidth || overlay->height != m_overlayHeight
            || overlay->format != m_overlayFormat))
        return false;
    if (m_overlaySource && overlay) {
        // The overlay filter pairs its inputs by timestamp. With the same pts, say 9000 on both,
        // the blend need not wait for a later overlay picture. This changes the caller's overlay
        // frame.
        overlay->pts = frame->pts;
        // KEEP_REF lets the caller push the same overlay again with later frames.
        Check(av_buffersrc_add_frame_flags(m_overlaySource, overlay, AV_BUFFERSRC_FLAG_KEEP_REF), 712);
    }
    Check(av_buffersrc_add_frame_flags(m_source, frame, AV_BUFFERSRC_FLAG_KEEP_REF), 713);
    return true;
}

AVFrame *VideoGraph::Pull()
{
    return PullFrom(m_sink);
}

void VideoGraph::SetSize(int width, int height)
{
    if (!m_scaled)
        return;
    // The aspect ratio option set in Build stays in force, so width and height remain a box rather
    // than the exact picture size.
    Command(m_graph.get(), "vscale", "w", QString::number(width), 702);
    Command(m_graph.get(), "vscale", "h", QString::number(height), 703);
}

void VideoGraph::MoveOverlay(int x, int y)
{
    // Without an overlay there is no "vover" filter, and the command would fail with 710.
    if (!m_overlaySource)
        return;
    Command(m_graph.get(), "vover", "x", QString::number(x), 710);
    Command(m_graph.get(), "vover", "y", QString::number(y), 711);
}
