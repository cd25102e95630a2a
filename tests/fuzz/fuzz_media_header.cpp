// libFuzzer target: a media item's sizes and server masks, as the data
// document gives them, and the first bytes of its media file. The variant
// is chosen and the header read as opening a media item does, and the range
// requests of the fetch are built from them.
#include "MediaFile.h"

#include <QRandomGenerator>

#include <cstdint>
#include <cstring>

namespace {
// A low-quality preference byte, then two sizes and two masks.
constexpr size_t kVariantBytes = 1 + 4 * sizeof(qint32);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < kVariantBytes)
        return 0;
    qint32 numbers[4];
    std::memcpy(numbers, data + 1, sizeof numbers);
    const bool preferLow = data[0] & 1;
    const qint64 sizes[2] = {numbers[0], numbers[1]};
    const int masks[2] = {numbers[2], numbers[3]};
    const QByteArray id = QByteArray::fromHex("5f00000000000000000000aa");
    const media::Variant variant = media::ChooseVariant(id, preferLow, sizes, masks);

    const QByteArray file = QByteArray::fromRawData(reinterpret_cast<const char *>(data + kVariantBytes),
                                                    int(size - kVariantBytes));
    const QByteArray probe = file.left(media::kHeaderProbe);
    int version = media::kCurrentVersion;
    if (!probe.isEmpty()) {
        if (media::CheckHeader(probe) == media::HeaderCheck::UnknownVersion)
            return 0;
        version = quint8(probe.at(0));
    }
    const int headerLength = media::HeaderLength(version);
    if (headerLength < 0)
        return 0;
    const qint64 total = variant.mediaSize + headerLength;
    if (file.size() >= total)
        return 0;

    QList<int> servers = media::ServersFromMask(variant.mask);
    QRandomGenerator random(numbers[0]);
    media::ShuffleServers(servers, random);
    if (servers.isEmpty())
        return 0;
    for (int counter = 0; counter < 4 * servers.size(); ++counter) {
        const int host = media::HostNumber(servers, counter);
        media::RangeRequestUrl(host, QStringLiteral(".example.test/") + variant.fileName, file.size(), counter, version);
        media::RequestTimeoutMs(counter, servers.size());
        media::RetryPauseSteps(counter, servers.size());
    }
    return 0;
}
