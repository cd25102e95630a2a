#pragma once

#include <QString>

#include <optional>

namespace quillpack {

struct MediaInfo
{
    quint32 durationMs = 0;  // 0 when the container does not say
    bool hasVideo = false;
    bool hasAudio = false;
};

// Opens the file with the demuxer playback uses. A file that does not open, or
// holds neither sound nor pictures, gives nullopt with *error set.
std::optional<MediaInfo> ProbeMedia(const QString &path, QString *error);

} // namespace quillpack
