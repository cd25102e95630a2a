#include "CoursePicture.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QtEndian>

namespace {
bool WithinLimits(const QSize &size)
{
    return size.isValid() && size.width() <= kMaxPictureSide && size.height() <= kMaxPictureSide
           && qint64(size.width()) * size.height() <= kMaxPicturePixels;
}

// Qt's GIF reader tells the size of the first frame but allocates the whole
// logical screen, which the file's header gives at bytes 6 to 9.
QSize GifScreen(const QByteArray &head)
{
    if (head.size() < 10)
        return {};
    const auto *bytes = reinterpret_cast<const uchar *>(head.constData());
    return QSize(qFromLittleEndian<quint16>(bytes + 6), qFromLittleEndian<quint16>(bytes + 8));
}

bool LooksLikeIcon(const QByteArray &head)
{
    return head.size() >= 4 && head[0] == 0 && head[1] == 0 && (head[2] == 1 || head[2] == 2) && head[3] == 0;
}

// Qt's icon reader allocates what a directory entry claims for its image
// before reading it, so every entry must lie within the file.
bool IconDirectoryFits(QIODevice *device)
{
    const qint64 fileSize = device->size() - device->pos();
    const QByteArray head = device->peek(6);
    if (head.size() < 6)
        return false;
    const int count = qFromLittleEndian<quint16>(head.constData() + 4);
    const qint64 directoryEnd = 6 + 16LL * count;
    if (count == 0 || directoryEnd > fileSize)
        return false;
    const QByteArray directory = device->peek(directoryEnd);
    if (directory.size() < directoryEnd)
        return false;
    for (int i = 0; i < count; ++i) {
        const char *entry = directory.constData() + 6 + 16 * i;
        const qint64 length = qFromLittleEndian<quint32>(entry + 8);
        const qint64 offset = qFromLittleEndian<quint32>(entry + 12);
        if (length == 0 || offset < directoryEnd || offset + length > fileSize)
            return false;
    }
    return true;
}
}

QImage ReadCoursePicture(QIODevice *device)
{
    const QByteArray head = device->peek(10);
    // Read before the reader's handler moves the device.
    const bool iconFits = !LooksLikeIcon(head) || IconDirectoryFits(device);
    QImageReader reader(device);
    // Asked first: some handlers no longer recognise the data once the size
    // has been read. An empty format means no reader recognises the data,
    // though one may still try to decode it.
    const QByteArray format = reader.format();
    if (format.isEmpty() || !iconFits || !WithinLimits(reader.size()))
        return {};
    if (format == "gif" && !WithinLimits(GifScreen(head)))
        return {};
    return reader.read();
}

QImage ReadCoursePictureFile(const QString &path)
{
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
