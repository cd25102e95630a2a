/*
 * Builds the fixed-size header from its fields, with the version deciding the length: version 3
 * gives 184 bytes.
 */
#include "MediaHeader.h"

#include <QtEndian>

#include <cstring>

namespace quillpack {

int HeaderLength(int version)
{
    // Versions alternate between the two lengths playback knows.
    static constexpr int kLengths[kHighestVersion + 1] = {186, 184, 186, 184};
    // The table has one entry per version up to kHighestVersion; raising that constant without
    // adding a length would leave a zero there.
    if (version < 0 || version > kHighestVersion)
        return -1;
    return kLengths[version];
}

QByteArray BuildHeader(const HeaderFields &fields)
{
    const int length = HeaderLength(fields.version);
    if (length < 0 || fields.mediaDigest.size() != kDigestBytes)
        return {};

    // Starting from zeros fills the padding, bytes 50 to 183 for version 3.
    QByteArray header(length, '\0');
    auto *bytes = reinterpret_cast<uchar *>(header.data());
    bytes[HeaderOffset::kVersion] = static_cast<uchar>(fields.version);
    // Leaves out the terminating NUL, which would land on the variant byte.
    std::memcpy(bytes + HeaderOffset::kMagic, kHeaderMagic, sizeof kHeaderMagic - 1);
    bytes[HeaderOffset::kVariant] = static_cast<uchar>(fields.variant);
    qToBigEndian<quint64>(fields.mediaSize, bytes + HeaderOffset::kMediaSize);
    qToBigEndian<quint32>(fields.durationMs, bytes + HeaderOffset::kDuration);
    std::memcpy(bytes + HeaderOffset::kDigest, fields.mediaDigest.constData(), kDigestBytes);
    return header;
}

} // namespace quillpack
