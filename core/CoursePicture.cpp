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
}

QImage ReadCoursePicture(QIODevice *device)
{
    const QByteArray head = device->peek(10);
    QImageReader reader(device);
    if (!WithinLimits(reader.size()))
        return {};
    if (reader.format() == "gif" && !WithinLimits(GifScreen(head)))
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
