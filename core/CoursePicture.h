#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

class QIODevice;

// Pictures named by course documents: the text view's pictures, the player's
// sound-item and course pictures and the exam's question pictures. They come from the course service,
// so a picture whose header claims a size far beyond any screen is refused
// before anything is allocated for it, and so is one whose size cannot be
// told before decoding.
inline constexpr int kMaxPictureSide = 16384;
// 128 MiB as 32-bit pixels.
inline constexpr qint64 kMaxPicturePixels = 32LL * 1024 * 1024;

// Whether a course document's picture name is a plain file name: not empty,
// not "." or "..", without a path separator.
bool IsPlainFileName(const QString &name);

// The decoded picture, or a null image when it does not decode or is too large.
QImage ReadCoursePicture(QIODevice *device);
QImage ReadCoursePictureBytes(const QByteArray &bytes);
// The one way a view reads a course picture from disk: picture `name` of a
// course's "data" folder, only when the name is a plain file name and the
// file (links followed) lies inside that folder; null otherwise.
QImage ReadCoursePictureFile(const QString &dataFolder, const QString &name);
