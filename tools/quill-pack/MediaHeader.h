#pragma once

#include <QByteArray>

// The header in front of the media stream of a ".quill" file. Playback reads
// only byte 0 (the version) and derives the header length from it; the other
// fields describe the file for tools and the course service.
namespace quillpack {

constexpr int kCurrentVersion = 3;
constexpr int kHighestVersion = 3;
constexpr char kHeaderMagic[] = "QLMF";
constexpr int kDigestBytes = 32; // SHA-256

// Offsets of the header fields; integers are big-endian.
namespace HeaderOffset {
constexpr int kVersion = 0;
constexpr int kMagic = 1;
constexpr int kVariant = 5;
constexpr int kMediaSize = 6;
constexpr int kDuration = 14;
constexpr int kDigest = 18;
constexpr int kPadding = 50; // zero bytes up to the header length
}

enum class Variant : quint8 { Full = 0, Low = 1 };

struct HeaderFields
{
    int version = kCurrentVersion;
    Variant variant = Variant::Full;
    quint64 mediaSize = 0;
    quint32 durationMs = 0;   // 0 when the container does not say
    QByteArray mediaDigest;   // SHA-256 of the media stream
};

// Header length of a file of this version, or -1 for a version playback refuses.
int HeaderLength(int version);

// The complete header; empty when the version is unknown or the digest is not
// 32 bytes long.
QByteArray BuildHeader(const HeaderFields &fields);

} // namespace quillpack
