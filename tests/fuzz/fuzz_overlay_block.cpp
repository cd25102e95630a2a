// libFuzzer target: arbitrary bytes as a group's overlay block, read and
// decoded as the decoder's set course does, then every table slot placed
// on a video as the overlay step does.
#include "OverlayBlock.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool quiet = (av_log_set_level(AV_LOG_QUIET), true);
    (void)quiet;
    OverlayBlock block;
    if (!ParseOverlayBlock(QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size)), block))
        return 0;
    std::vector<FramePtr> images;
    DecodeOverlayImages(block, images);
    if (images.empty())
        return 0;
    for (int slot = 0; slot <= OverlayBlock::kSlots; ++slot)
        OverlayForSecond(block, images, qint64(slot) * block.period, 640, 360);
    return 0;
}
