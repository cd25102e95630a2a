#include "CoursePicture.h"

#include "PictureHeaders.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QImageReader>

namespace {
bool WithinLimits(const QSize &size)
{
    return size.isValid() && size.width() <= kMaxPictureSide && size.height() <= kMaxPictureSide
           && qint64(size.width()) * size.height() <= kMaxPicturePixels;
}

// Pictures are small; a GIF or icon file beyond this is not read whole to
// check its layout, and not decoded.
constexpr qint64 kMaxCheckedFile = 64 * 1024 * 1024;
}

QImage ReadCoursePicture(QIODevice *device)
{
    // Qt's GIF reader tells the size of the first frame but allocates an area
    // that holds every frame; its icon reader allocates what a directory
    // entry claims. Both are checked on the whole file, read before the
    // reader's handler moves the device.
    const QByteArray head = device->peek(10);
    const bool gif = head.startsWith("GIF"), icon = LooksLikeIcon(head);
    if (gif || icon) {
        const qint64 size = device->size() - device->pos();
        if (device->isSequential() || size > kMaxCheckedFile)
            return {};
        const QByteArray whole = device->peek(size);
        if (gif ? !WithinLimits(GifCanvas(whole)) : !IconDirectoryFits(whole))
            return {};
    }

    QImageReader reader(device);
    // Asked first: some handlers no longer recognise the data once the size
    // has been read. An empty format means no reader recognises the data,
    // though one may still try to decode it.
    const QByteArray format = reader.format();
    if (format.isEmpty() || !WithinLimits(reader.size()))
        return {};
    return reader.read();
}

bool IsPlainFileName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
           && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}

QImage ReadCoursePictureFile(const QString &dataFolder, const QString &name)
{
    if (!QDir::isAbsolutePath(dataFolder) || !IsPlainFileName(name))
        return {};
    // A link in the folder could still lead out of it.
    const QString folder = QFileInfo(dataFolder).canonicalFilePath();
    const QString path = QFileInfo(QDir(dataFolder).filePath(name)).canonicalFilePath();
    if (folder.isEmpty() || path.isEmpty() || QFileInfo(path).absolutePath() != folder)
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return ReadCoursePicture(&file);
}

QImage ReadCoursePictureBytes(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return ReadCoursePicture(&buffer);
}
