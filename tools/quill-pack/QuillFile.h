#pragma once

#include "MediaHeader.h"

#include <QString>

namespace quillpack {

// Writes header + the media file's bytes, unchanged, to outputPath. Media size
// and digest in fields are filled in from the media file. The output appears
// only when it is complete.
bool WriteQuillFile(const QString &mediaPath, const QString &outputPath, HeaderFields fields,
                    QString *error);

} // namespace quillpack
