#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

class QIODevice;

// Pictures named by course documents: the text view's pictures and the
// player's sound-item and course pictures. They come from the course service,
// so a picture whose header claims a size far beyond any screen is refused
// before anything is allocated for it, and so is one whose size cannot be
// told before decoding.
inline constexpr int kMaxPictureSide = 16384;
// 128 MiB as 32-bit pixels.
inline constexpr qint64 kMaxPicturePixels = 32LL * 1024 * 1024;

// The decoded picture, or a null image when it does not decode or is too large.
QImage ReadCoursePicture(QIODevice *device);
QImage ReadCoursePictureFile(const QString &path);
QImage ReadCoursePictureBytes(const QByteArray &bytes);
