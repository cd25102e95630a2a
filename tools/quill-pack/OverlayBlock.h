#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// The overlay block: which WebP picture playback lays over the video, and
// where, for every period of P seconds. Layout (integers big-endian):
//   0    31 bytes  "QLOV" and zeros (ignored by playback)
//   31   2         period P in seconds
//   33   2         margin M in pixels
//   35   500       position table, one flag byte per period
//   535  ...       entries: 2-byte length L, then L bytes of WebP
//   end-32  32     SHA-256 of everything before it (ignored by playback)
namespace quillpack {

constexpr char kOverlayMagic[] = "QLOV";
constexpr int kOverlayPeriodOffset = 31;
constexpr int kOverlayMarginOffset = 33;
constexpr int kOverlayTableOffset = 35;
constexpr int kOverlayTableSlots = 500;
constexpr int kOverlayEntriesOffset = kOverlayTableOffset + kOverlayTableSlots;
constexpr int kOverlayTailBytes = 32;
constexpr int kOverlayMaxImages = 16;          // the image index has four bits
constexpr int kOverlayMaxImageBytes = 0xFFFF;  // the entry length has two bytes
constexpr int kOverlayMaxField = 0xFFFF;       // period and margin have two bytes

// Flag byte of a table slot: image index in bits 4-7, edges in bits 0-3.
// No edge bit on an axis centres the picture on that axis.
enum OverlayEdge : quint8 { kEdgeLeft = 1, kEdgeRight = 2, kEdgeTop = 4, kEdgeBottom = 8 };

struct OverlayContent
{
    int period = 0;       // seconds, 1..65535
    int margin = 0;       // pixels, 0..65535
    QByteArray table;     // flag bytes, repeated to fill the 500 slots; empty = all 0
    QList<QByteArray> images;  // WebP files, 1..16
};

// Parses one table entry: "IMAGE" or "IMAGE:EDGES" with EDGES made of the
// letters l, r, t, b (or "c" for centred), or a raw byte such as "0x25".
std::optional<quint8> ParseOverlayPosition(const QString &text);

// True when the bytes carry the RIFF/WEBP signature.
bool HasWebPSignature(const QByteArray &bytes);

// The block; empty with *error set when the content cannot be encoded.
QByteArray BuildOverlayBlock(const OverlayContent &content, QString *error);

} // namespace quillpack
