/*
 * Opens a media file and sums up which kinds of stream it has and how long it lasts, without
 * decoding it for playback.
 */
#include "MediaProbe.h"

#include "FFmpegPtr.h"

#include <limits>

namespace quillpack {

std::optional<MediaInfo> ProbeMedia(const QString &path, QString *error)
{
    const InputContextPtr input = OpenInput(path, error);
    if (!input)
        return std::nullopt;

    MediaInfo info;
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        const AVStream *stream = input->streams[i];
        if (!IsMediaStream(stream))
            continue;
        info.hasVideo |= stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO;
        info.hasAudio |= stream->codecpar->codec_type == AVMEDIA_TYPE_AUDIO;
    }
    if (!info.hasVideo && !info.hasAudio) {
        *error = QStringLiteral("%1 holds no audio or video stream").arg(path);
        return std::nullopt;
    }
    if (input->duration > 0) {
        // FFmpeg counts the duration in microseconds, so 12345678 becomes 12345 ms. An unknown
        // duration is negative and skips this, and one too long for 32 bits is capped.
        const qint64 ms = input->duration / (AV_TIME_BASE / 1000);
        info.durationMs = quint32(qMin<qint64>(ms, std::numeric_limits<quint32>::max()));
    }
    return info;
}

} // namespace quillpack
