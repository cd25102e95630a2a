/*
 * Turns position text and picture bytes into the binary overlay block, without touching files
 * itself. ParseOverlayPosition yields the flag bytes that a caller gathers in the content's table,
 * and BuildOverlayBlock checks the whole content before it lays out the first byte. A refusal
 * therefore gives an empty array and a message, not a half-built block. The digest is added last
 * because it covers everything in front of it.
 */
#include "OverlayBlock.h"

#include <QCryptographicHash>

namespace quillpack {

namespace {
constexpr int kImageShift = 4;
constexpr int kWebPTagOffset = 8;   // "RIFF", 4-byte size, then "WEBP"
constexpr int kWebPSignatureBytes = 12;

void PutBigEndian16(QByteArray *bytes, int offset, int value)
{
    (*bytes)[offset] = char(value >> 8);
    (*bytes)[offset + 1] = char(value & 0xFF);
}

// Grows the array by two bytes first, since PutBigEndian16 overwrites bytes that must already
// exist.
void AppendBigEndian16(QByteArray *bytes, int value)
{
    bytes->append(2, '\0');
    PutBigEndian16(bytes, bytes->size() - 2, value);
}
}

// "1:lt" becomes 1 << 4 | 1 | 4 = 0x15. A bare "1" has an empty edge part and gives 0x10, the same
// as "1:c".
std::optional<quint8> ParseOverlayPosition(const QString &text)
{
    bool ok = false;
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        const uint raw = text.mid(2).toUInt(&ok, 16);
        if (!ok || raw > 0xFF)
            return std::nullopt;
        // A raw byte is checked for range here; that its picture exists is checked later, in
        // BuildOverlayBlock.
        return static_cast<quint8>(raw);
    }

    const QString imagePart = text.section(QLatin1Char(':'), 0, 0);
    const QString edgePart = text.section(QLatin1Char(':'), 1);
    const int image = imagePart.toInt(&ok);
    if (!ok || image < 0 || image >= kOverlayMaxImages)
        return std::nullopt;

    quint8 edges = 0;
    if (edgePart != QLatin1String("c")) {
        for (const QChar letter : edgePart) {
            const quint8 edge = letter == QLatin1Char('l') ? kEdgeLeft
                              : letter == QLatin1Char('r') ? kEdgeRight
                              : letter == QLatin1Char('t') ? kEdgeTop
                              : letter == QLatin1Char('b') ? kEdgeBottom : 0;
            // Unknown letters map to 0, so this refuses them as well as repeats such as "ll". It
            // also means "c" is valid only on its own.
            if (edge == 0 || (edges & edge))
                return std::nullopt;
            edges |= edge;
        }
    }
    // Playback would silently prefer left and top; refuse the contradiction.
    if ((edges & (kEdgeLeft | kEdgeRight)) == (kEdgeLeft | kEdgeRight)
        || (edges & (kEdgeTop | kEdgeBottom)) == (kEdgeTop | kEdgeBottom))
        return std::nullopt;
    return static_cast<quint8>(image << kImageShift | edges);
}

bool HasWebPSignature(const QByteArray &bytes)
{
    return bytes.size() >= kWebPSignatureBytes && bytes.startsWith("RIFF")
        && bytes.mid(kWebPTagOffset, 4) == "WEBP";
}

QByteArray BuildOverlayBlock(const OverlayContent &content, QString *error)
{
    if (content.period < 1 || content.period > kOverlayMaxField) {
        *error = QStringLiteral("the period must be 1 to %1 seconds").arg(kOverlayMaxField);
        return {};
    }
    if (content.margin < 0 || content.margin > kOverlayMaxField) {
        *error = QStringLiteral("the margin must be 0 to %1 pixels").arg(kOverlayMaxField);
        return {};
    }
    if (content.images.isEmpty() || content.images.size() > kOverlayMaxImages) {
        *error = QStringLiteral("give 1 to %1 images").arg(kOverlayMaxImages);
        return {};
    }
    for (int i = 0; i < content.images.size(); ++i) {
        const QByteArray &image = content.images[i];
        if (image.size() > kOverlayMaxImageBytes || !HasWebPSignature(image)) {
            *error = QStringLiteral("image %1 is not a WebP file of at most %2 bytes")
                         .arg(i).arg(kOverlayMaxImageBytes);
            return {};
        }
    }
    for (const char flag : content.table) {
        // The cast matters where char is signed: 0xF0 must give image 15, not -1.
        const int image = static_cast<quint8>(flag) >> kImageShift;
        if (image >= content.images.size()) {
            *error = QStringLiteral("a position names image %1 but there are %2 images")
                         .arg(image).arg(content.images.size());
            return {};
        }
    }

    // The zeros fill the gap after the magic and, when no table is given, already mean picture 0,
    // centred.
    QByteArray block(kOverlayEntriesOffset, '\0');
    block.replace(0, sizeof kOverlayMagic - 1, kOverlayMagic);
    PutBigEndian16(&block, kOverlayPeriodOffset, content.period);
    PutBigEndian16(&block, kOverlayMarginOffset, content.margin);
    if (!content.table.isEmpty()) {
        // With three entries, slot 3 starts again at entry 0 and slot 499 takes entry 499 % 3 = 1.
        for (int slot = 0; slot < kOverlayTableSlots; ++slot)
            block[kOverlayTableOffset + slot] = content.table[slot % content.table.size()];
    }
    for (const QByteArray &image : content.images) {
        // Entries carry no number: a picture's place in this list is the index that the flag bytes
        // use.
        AppendBigEndian16(&block, image.size());
        block.append(image);
    }
    static_assert(kOverlayTailBytes == 32, "the tail is a SHA-256 digest");
    block.append(QCryptographicHash::hash(block, QCryptographicHash::Sha256));
    return block;
}

} // namespace quillpack
