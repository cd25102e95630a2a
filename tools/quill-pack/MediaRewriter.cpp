/*
 * Copies a media file packet by packet into a new container of the same kind, optionally
 * re-encoding video through VideoShrinker and replacing chosen audio packets with clip references.
 * Run drives the steps in a fixed order: open and check the input, set up the output, move the
 * packets, confirm that each reference was used, write the trailer, and read the result back if
 * anything was replaced. Each step returns false with the error text set, which ends the chain.
 * The routes, indexed by input stream, link the setup step to the packet loop.
 */
#include "MediaRewriter.h"

#include "ClipReferenceCheck.h"
#include "FFmpegPtr.h"
#include "VideoShrinker.h"

extern "C" {
#include <libavutil/opt.h>
}

#include <cstring>
#include <map>
#include <memory>
#include <vector>

namespace quillpack {

namespace {

// How one input stream reaches the output.
struct StreamRoute
{
    AVStream *output = nullptr;               // null: the stream is left out
    std::unique_ptr<VideoShrinker> shrinker;  // set: re-encoded, else copied
};

// The input's name is tried first and its demuxer second, so the extension of the output path has
// no say. The result is null when neither names a muxer, which OpenOutput reports.
const AVOutputFormat *ContainerOf(const QString &inputPath, const AVInputFormat *demuxer)
{
    if (const AVOutputFormat *format = av_guess_format(nullptr, inputPath.toUtf8().constData(), nullptr))
        return format;
    // Demuxer names list aliases, "mov,mp4,m4a,...": the first one names a muxer too.
    const QByteArray first = QByteArray(demuxer->name).split(',').value(0);
    return av_guess_format(first.constData(), nullptr, nullptr);
}

// Builds a whole new packet, since the payload differs in size and the old data may be shared. The
// original stays untouched if an allocation fails.
bool ReplacePayload(AVPacket *packet, const QByteArray &payload)
{
    PacketPtr replacement(av_packet_alloc());
    if (!replacement || av_new_packet(replacement.get(), payload.size()) < 0
        || av_packet_copy_props(replacement.get(), packet) < 0)
        return false;
    std::memcpy(replacement->data, payload.constData(), size_t(payload.size()));
    // The move overwrites its target without freeing it, so the old data has to be released first.
    av_packet_unref(packet);
    av_packet_move_ref(packet, replacement.get());
    return true;
}

// Serves a single Run: the packet counter and the marks for used references are not reset. It
// keeps a reference to the options and the error pointer, so both must outlive it.
class Rewriter
{
public:
    Rewriter(const RewriteOptions &options, QString *error)
        : m_options(options), m_applied(size_t(options.clipReferences.size()), false), m_error(error)
    {
    }

    bool Run(const QString &inputPath, const QString &outputPath)
    {
        // The trailer has to be written before the check, which opens the output as a finished
        // file.
        return OpenInput(inputPath) && OpenOutput(inputPath, outputPath) && CopyPackets()
            && AllReferencesApplied() && Finish()
            && (m_placed.empty() || ClipReferencesSurvive(outputPath, m_placed, m_error));
    }

private:
    bool Fail(const QString &message)
    {
        *m_error = message;
        return false;
    }

    bool OpenInput(const QString &inputPath)
    {
        m_input = quillpack::OpenInput(inputPath, m_error);
        if (!m_input)
            return false;
        m_playedAudio = PlayedAudioStream(m_input.get());
        if (m_options.clipReferences.isEmpty())
            return true;
        if (m_playedAudio < 0)
            return Fail(QStringLiteral("clip references need an audio stream"));
        // Clip positions depend on the sample rate, so the fit can be judged only now that the
        // stream is known. Doing it before OpenOutput means a bad reference leaves the output path
        // untouched.
        const int rate = m_input->streams[m_playedAudio]->codecpar->sample_rate;
        for (const ClipReference &reference : m_options.clipReferences) {
            if (!ClipReferenceFits(reference.piece, reference.offset, rate))
                return Fail(QStringLiteral("clip reference %1:%2 runs past the clip at %3 Hz")
                                .arg(reference.piece).arg(reference.offset).arg(rate));
        }
        return true;
    }

    bool OpenOutput(const QString &inputPath, const QString &outputPath)
    {
        const AVOutputFormat *format = ContainerOf(inputPath, m_input->iformat);
        const QByteArray path = outputPath.toUtf8();
        AVFormatContext *raw = nullptr;
        // The muxer keeps the path: moving the index to the front reopens the file.
        if (!format || avformat_alloc_output_context2(&raw, format, nullptr, path.constData()) < 0)
            return Fail(QStringLiteral("no muxer writes the container of %1").arg(inputPath));
        // Takes ownership at once, so that the later returns free the context.
        m_output.reset(raw);
        av_dict_copy(&m_output->metadata, m_input->metadata, 0);

        // One route per input stream, including those left out, so that a packet's stream_index
        // can be used directly as the index.
        m_routes.resize(m_input->nb_streams);
        for (unsigned i = 0; i < m_input->nb_streams; ++i) {
            AVStream *stream = m_input->streams[i];
            if (!IsMediaStream(stream))
                continue;
            StreamRoute &route = m_routes[i];
            if (m_options.low && stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
                route.shrinker = std::make_unique<VideoShrinker>();
                if (!route.shrinker->Open(m_input.get(), stream, m_output.get(), m_error))
                    return false;
                // Open adds the re-encoded stream to the output, so it is the last one at this
                // point. Its output index can differ from the input index when earlier streams
                // were left out.
                route.output = m_output->streams[m_output->nb_streams - 1];
                continue;
            }
            route.output = avformat_new_stream(m_output.get(), nullptr);
            if (!route.output || avcodec_parameters_copy(route.output->codecpar, stream->codecpar) < 0)
                return Fail(QStringLiteral("cannot copy stream %1").arg(i));
            route.output->codecpar->codec_tag = 0;  // the muxer picks its own tag
            // Only a wish: writing the header may change the output time base, so CopyPackets
            // reads it again for each packet.
            route.output->time_base = stream->time_base;
            route.output->disposition = stream->disposition;
            av_dict_copy(&route.output->metadata, stream->metadata, 0);
        }

        int result = 0;
        if (!(format->flags & AVFMT_NOFILE))
            result = avio_open(&m_output->pb, path.constData(), AVIO_FLAG_WRITE);
        if (result < 0)
            return Fail(QStringLiteral("cannot write %1: %2").arg(outputPath, AvErrorText(result)));

        // Files are played while they download: put the index in front where the
        // container allows it.
        AVDictionary *options = nullptr;
        // Only muxers that know "movflags" get the option. The fake-object flag lets the class be
        // searched without an instance of the muxer.
        if (format->priv_class
            && av_opt_find(const_cast<const AVClass **>(&format->priv_class), "movflags", nullptr, 0,
                           AV_OPT_SEARCH_FAKE_OBJ))
            av_dict_set(&options, "movflags", "+faststart", 0);
        // Consumes the options it recognises and leaves the rest in the dictionary, which is freed
        // on success and failure alike.
        result = avformat_write_header(m_output.get(), &options);
        av_dict_free(&options);
        if (result < 0)
            return Fail(QStringLiteral("cannot start the %1 container: %2").arg(format->name, AvErrorText(result)));
        return true;
    }

    // Sends each packet down one of three paths: dropped, fed to a shrinker, or copied. The packet
    // object is reused, so each path that goes on to the next read leaves it empty.
    bool CopyPackets()
    {
        PacketPtr packet(av_packet_alloc());
        if (!packet)
            return Fail(QStringLiteral("out of memory"));
        const VideoShrinker::PacketSink write = [this](AVPacket *encoded) {
            return av_interleaved_write_frame(m_output.get(), encoded);
        };

        int result = 0;
        while ((result = av_read_frame(m_input.get(), packet.get())) >= 0) {
            const AVStream *stream = m_input->streams[packet->stream_index];
            StreamRoute &route = m_routes[size_t(packet->stream_index)];
            bool ok = true;
            if (!route.output) {
                av_packet_unref(packet.get());
            } else if (route.shrinker) {
                ok = route.shrinker->Feed(packet.get(), write, m_error);
                av_packet_unref(packet.get());
            } else {
                // Must come before the rescaling below, because references by time are compared in
                // the input's time base.
                if (packet->stream_index == m_playedAudio)
                    ok = ApplyClipReference(packet.get(), stream->time_base);
                // The byte position refers to the input file and means nothing in the output.
                packet->pos = -1;
                packet->stream_index = route.output->index;
                av_packet_rescale_ts(packet.get(), stream->time_base, route.output->time_base);
                // When a reference failed, nothing is written and the result is set to 0, so that
                // the write error below does not replace the message already stored.
                result = ok ? av_interleaved_write_frame(m_output.get(), packet.get()) : 0;
                if (result < 0)
                    return Fail(QStringLiteral("cannot write a packet: %1").arg(AvErrorText(result)));
                av_packet_unref(packet.get());
            }
            if (!ok)
                return false;
        }
        // The loop ends on any negative code, and only end of file counts as having read
        // everything.
        if (result != AVERROR_EOF)
            return Fail(QStringLiteral("cannot read the input: %1").arg(AvErrorText(result)));
        // A null packet tells a shrinker that the input has ended, its last chance to pass on
        // packets before the trailer is written.
        for (StreamRoute &route : m_routes) {
            if (route.shrinker && !route.shrinker->Feed(nullptr, write, m_error))
                return false;
        }
        return true;
    }

    // Replaces the packet's data when a reference names it by index or by time.
    bool ApplyClipReference(AVPacket *packet, AVRational timeBase)
    {
        // Counts each packet of the played audio stream from 0, replaced or not, so it must be
        // called exactly once per packet.
        const qint64 index = m_audioPackets++;
        const int64_t stamp = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
        // A packet without any timestamp gets -1 and so can be chosen by index but not by time.
        const double seconds = stamp == AV_NOPTS_VALUE ? -1 : stamp * av_q2d(timeBase);
        int chosen = -1;
        for (int i = 0; i < m_options.clipReferences.size(); ++i) {
            const ClipReference &reference = m_options.clipReferences[i];
            const bool byIndex = reference.packetIndex == index;
            // Later packets also lie past the requested time, so the applied mark limits this to
            // the first one. With 1024-sample packets at 48000 Hz starting at 0, "@1" skips packet
            // 46 (0.981 s) and takes packet 47 (1.003 s).
            const bool byTime = reference.seconds >= 0 && !m_applied[size_t(i)] && seconds >= reference.seconds;
            if (!byIndex && !byTime)
                continue;
            // Two references can meet here by different routes, for example "47" and "@1" in that
            // stream; a packet can carry only one of them.
            if (chosen >= 0)
                return Fail(QStringLiteral("two clip references name audio packet %1").arg(index));
            chosen = i;
        }
        if (chosen < 0)
            return true;
        m_applied[size_t(chosen)] = true;
        const ClipReference &reference = m_options.clipReferences[chosen];
        const QByteArray payload = ClipReferencePayload(reference.piece, reference.offset);
        // Remembered under the packet's index for the comparison after the file is finished.
        m_placed[index] = payload;
        if (!ReplacePayload(packet, payload))
            return Fail(QStringLiteral("out of memory"));
        return true;
    }

    // Runs after the last packet, when a reference still unmarked lies past the end of the stream.
    // Only the first such reference is reported.
    bool AllReferencesApplied()
    {
        for (int i = 0; i < m_options.clipReferences.size(); ++i) {
            if (m_applied[size_t(i)])
                continue;
            const ClipReference &reference = m_options.clipReferences[i];
            return Fail(reference.packetIndex >= 0
                ? QStringLiteral("there is no audio packet %1 (the stream has %2)")
                      .arg(reference.packetIndex).arg(m_audioPackets)
                : QStringLiteral("no audio packet starts at or after %1 s").arg(reference.seconds));
        }
        return true;
    }

    bool Finish()
    {
        const int result = av_write_trailer(m_output.get());
        if (result < 0)
            return Fail(QStringLiteral("cannot finish the output: %1").arg(AvErrorText(result)));
        return true;
    }

    const RewriteOptions &m_options;
    std::vector<bool> m_applied;  // per clip reference
    std::map<qint64, QByteArray> m_placed;  // audio packet index -> payload written
    QString *m_error;
    // Both contexts are declared before the routes, so the shrinkers, which were given them in
    // Open, are destroyed first.
    InputContextPtr m_input;
    OutputContextPtr m_output;
    std::vector<StreamRoute> m_routes;  // per input stream
    int m_playedAudio = -1;
    // Also the total that AllReferencesApplied quotes in its message.
    qint64 m_audioPackets = 0;
};

} // namespace

// The rewriter lives only for this call, so the input and output are closed by the time it
// returns.
bool RewriteMedia(const QString &inputPath, const QString &outputPath,
                  const RewriteOptions &options, QString *error)
{
    return Rewriter(options, error).Run(inputPath, outputPath);
}

} // namespace quillpack
