#pragma once

#include "ClipReference.h"

#include <QList>
#include <QString>

namespace quillpack {

struct RewriteOptions
{
    bool low = false;                     // re-encode video smaller (VideoShrinker)
    QList<ClipReference> clipReferences;  // audio packets to replace
};

// Writes a new media stream in the container format of the input: audio and
// video streams copied packet by packet, video re-encoded when options.low,
// and the chosen packets of the played audio stream (the last one, as in
// playback) replaced by clip references. Other streams are left out.
bool RewriteMedia(const QString &inputPath, const QString &outputPath,
                  const RewriteOptions &options, QString *error);

} // namespace quillpack
