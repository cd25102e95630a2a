/*
 * Copies a media file behind a header that describes it, in a single pass: size and digest are
 * gathered while the bytes go by, and the header is written last into space reserved at the front.
 * QSaveFile keeps the unfinished result away from the output path until commit().
 */
#include "QuillFile.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSaveFile>

namespace quillpack {

namespace {
constexpr qint64 kCopyChunkBytes = 1 << 20;
}

bool WriteQuillFile(const QString &mediaPath, const QString &outputPath, HeaderFields fields,
                    QString *error)
{
    const int headerLength = HeaderLength(fields.version);
    if (headerLength < 0) {
        *error = QStringLiteral("version %1 is not 0 to %2").arg(fields.version).arg(kHighestVersion);
        return false;
    }
    QFile media(mediaPath);
    if (!media.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(mediaPath, media.errorString());
        return false;
    }
    QSaveFile output(outputPath);
    if (!output.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("cannot write %1: %2").arg(outputPath, output.errorString());
        return false;
    }

    // The header depends on the whole stream: reserve its place, copy, then fill it in.
    bool ok = output.write(QByteArray(headerLength, '\0')) == headerLength;
    QCryptographicHash digest(QCryptographicHash::Sha256);
    while (ok && !media.atEnd()) {
        const QByteArray chunk = media.read(kCopyChunkBytes);
        // An empty chunk before the end of the file means that reading failed; without this test
        // the loop might not end.
        ok = !chunk.isEmpty() && output.write(chunk) == chunk.size();
        digest.addData(chunk);
        // Adds to the value passed in, so the caller must leave mediaSize at zero.
        fields.mediaSize += quint64(chunk.size());
    }
    fields.mediaDigest = digest.result();
    const QByteArray header = BuildHeader(fields);
    // BuildHeader must return exactly headerLength bytes: a longer header would overwrite the
    // first media bytes, a shorter one would leave zeros before them.
    ok = ok && output.seek(0) && output.write(header) == header.size() && output.commit();
    if (!ok) {
        *error = QStringLiteral("cannot write %1: %2").arg(outputPath, output.errorString());
        return false;
    }
    return true;
}

} // namespace quillpack
