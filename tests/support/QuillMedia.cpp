/*
 * Has ffmpeg write a container file, which stays in the folder, and returns its bytes behind a
 * fixed header.
 */
#include "QuillMedia.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace {
constexpr int kHeader = 184;
}

QByteArray MakeQuillMedia(const QString &folder, const QString &name, const QStringList &arguments)
{
    const QString path = QDir(folder).filePath(name);
    const int made = QProcess::execute(QStringLiteral("ffmpeg"),
                                       QStringList{"-loglevel", "error", "-y"} + arguments
                                           + QStringList{"-movflags", "+faststart", path});
    QFile file(path);
    if (made != 0 || !file.open(QIODevice::ReadOnly))
        return {};
    // Zeros except for the first byte, so the result is 184 bytes longer than the file.
    QByteArray header(kHeader, '\0');
    header[0] = 3;
    return header + file.readAll();
}
