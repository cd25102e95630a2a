#pragma once

#include <QByteArray>
#include <QString>

#include <map>

struct AVFormatContext;

namespace quillpack {

// The audio stream playback plays: the last one, cover pictures aside; -1 if none.
int PlayedAudioStream(const AVFormatContext *media);

// Some containers reframe audio when they are read (MPEG-TS with AAC, for
// example), which breaks clip references apart. Reads the written file back and
// confirms that the played audio stream's packets at these indices (demux
// order) carry exactly these payloads; false with *error set when they do not.
bool ClipReferencesSurvive(const QString &path, const std::map<qint64, QByteArray> &payloads,
                           QString *error);

} // namespace quillpack
