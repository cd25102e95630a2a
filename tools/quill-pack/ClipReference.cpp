/*
 * Turns the text of a clip reference into numbers, checks them and encodes them as packet data.
 * ClipReferencePayload doubles as the range check: the other two functions read its empty result
 * as a piece or offset out of range.
 */
#include "ClipReference.h"

#include <QStringList>

namespace quillpack {

QByteArray ClipReferencePayload(int piece, int offset)
{
    if (piece < 0 || piece >= kClipPieces || offset < 0 || offset > 0xFF)
        return {};
    QByteArray payload(kClipMarkerBytes, '\0');
    payload.append(static_cast<char>(piece));
    payload.append(static_cast<char>(offset));
    return payload;
}

bool ClipReferenceFits(int piece, int offset, int sampleRate)
{
    if (ClipReferencePayload(piece, offset).isEmpty() || sampleRate <= 0)
        return false;
    // At 44100 Hz the clip has 220500 samples and piece 9 starts at 198450. Offset 20 ends at
    // 219954 and fits; offset 21 would end at 220978 and does not.
    const qint64 start = qint64(piece) * (sampleRate / 2) + qint64(offset) * kClipFrameSamples;
    return start + kClipFrameSamples <= qint64(kClipSeconds) * sampleRate;
}

std::optional<ClipReference> ParseClipReference(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() != 3)
        return std::nullopt;

    ClipReference reference;
    bool placeOk = false;
    // "@2.5:3:7" sets seconds to 2.5, "120:3:7" sets packetIndex to 120; the field not chosen
    // keeps its -1.
    if (parts[0].startsWith(QLatin1Char('@'))) {
        reference.seconds = parts[0].mid(1).toDouble(&placeOk);
        placeOk = placeOk && reference.seconds >= 0;
    } else {
        reference.packetIndex = parts[0].toLongLong(&placeOk);
        placeOk = placeOk && reference.packetIndex >= 0;
    }
    bool pieceOk = false;
    bool offsetOk = false;
    reference.piece = parts[1].toInt(&pieceOk);
    reference.offset = parts[2].toInt(&offsetOk);
    if (!placeOk || !pieceOk || !offsetOk
        || ClipReferencePayload(reference.piece, reference.offset).isEmpty())
        return std::nullopt;
    return reference;
}

} // namespace quillpack
