#include "CoursePicture.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

QImage ReadCoursePicture(QIODevice *device)
{
    QImageReader reader(device);
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > kMaxPictureSide || size.height() > kMaxPictureSide
        || qint64(size.width()) * size.height() > kMaxPicturePixels)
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
