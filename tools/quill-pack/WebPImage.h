#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// What playback's WebP decoder makes of an overlay picture. Playback sizes its
// overlay input after the first picture, so every picture of a block must
// decode to the same size and pixel format.
namespace quillpack {

struct WebPImageInfo
{
    int width = 0;
    int height = 0;
    int pixelFormat = -1;  // AVPixelFormat
    QString pixelFormatName;

    bool SameShape(const WebPImageInfo &other) const
    {
        return width == other.width && height == other.height && pixelFormat == other.pixelFormat;
    }
};

// Decodes the picture with the library's WebP decoder; nullopt with *error set
// when it does not decode.
std::optional<WebPImageInfo> InspectWebP(const QByteArray &bytes, QString *error);

} // namespace quillpack
