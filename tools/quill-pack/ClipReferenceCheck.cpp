/*
 * Finds the audio stream that playback uses and proves, by demuxing a written file again, that
 * replaced packets kept their bytes. Packets are counted from 0 within that stream alone, the same
 * way the rewriter counts them, so the keys of `payloads` match.
 */
#include "ClipReferenceCheck.h"

#include "FFmpegPtr.h"

namespace quillpack {

int PlayedAudioStream(const AVFormatContext *media)
{
    int played = -1;
    for (unsigned i = 0; i < media->nb_streams; ++i) {
        const AVStream *stream = media->streams[i];
        if (IsMediaStream(stream) && stream->codecpar->codec_type == AVMEDIA_TYPE_AUDIO)
            played = int(i);
    }
    return played;
}

bool ClipReferencesSurvive(const QString &path, const std::map<qint64, QByteArray> &payloads,
                           QString *error)
{
    const InputContextPtr input = OpenInput(path, error);
    if (!input)
        return false;
    // Looked up afresh in this file, because streams left out while writing can shift the stream
    // numbers.
    const int audio = PlayedAudioStream(input.get());

    PacketPtr packet(av_packet_alloc());
    qint64 index = 0;
    size_t found = 0;
    bool intact = packet && audio >= 0;
    while (intact && av_read_frame(input.get(), packet.get()) >= 0) {
        if (packet->stream_index == audio) {
            const auto expected = payloads.find(index++);
            if (expected != payloads.end()) {
                const QByteArray data(reinterpret_cast<const char *>(packet->data), packet->size);
                intact = data == expected->second;
                ++found;
            }
        }
        av_packet_unref(packet.get());
    }
    // The count catches payloads whose index was never reached, as when the container merged
    // packets or reading stopped early.
    if (!intact || found != payloads.size()) {
        *error = QStringLiteral("the %1 container does not keep clip references intact; "
                                "use MP4 or Matroska").arg(QString::fromLatin1(input->iformat->name));
        return false;
    }
    return true;
}

} // namespace quillpack
