#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// A clip reference is an audio packet whose data names a place in the built-in
// sound clip instead of carrying coded sound: four zero bytes, the piece byte
// and the offset byte. Playback plays 1024 samples of the clip from
// piece * (rate / 2) + offset * 1024.
namespace quillpack {

constexpr int kClipPieces = 10;          // ten half-second pieces
constexpr int kClipSeconds = 5;          // the whole clip, at any sample rate
constexpr int kClipFrameSamples = 1024;  // samples one reference plays
constexpr int kClipMarkerBytes = 4;      // leading zero bytes that mark a reference
constexpr int kClipPayloadBytes = kClipMarkerBytes + 2;

// Which packet of the played audio stream to replace: by its index in demux
// order, or the first packet whose timestamp is at or after a time.
struct ClipReference
{
    qint64 packetIndex = -1;  // >= 0 when chosen by index
    double seconds = -1;      // >= 0 when chosen by time
    int piece = 0;
    int offset = 0;
};

// The packet data of a reference; empty when piece or offset does not fit a byte
// or the piece is not one of the ten.
QByteArray ClipReferencePayload(int piece, int offset);

// True when the 1024 samples the reference plays lie inside the clip once it is
// converted to sampleRate.
bool ClipReferenceFits(int piece, int offset, int sampleRate);

// Parses "PACKET:PIECE:OFFSET" or "@SECONDS:PIECE:OFFSET".
std::optional<ClipReference> ParseClipReference(const QString &text);

} // namespace quillpack
