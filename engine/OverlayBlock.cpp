/*
 * Turns the raw bytes of an overlay block into frames and into a place on the video for each
 * second. ParseOverlayBlock splits the bytes into timing, table and encoded pictures, and
 * DecodeOverlayImages makes frames of one size from those pictures. OverlayForSecond then needs
 * both results: it looks up the second's flag, picks the frame and computes its corner. Nothing is
 * kept here between calls, so the caller holds the block and the frames.
 */
#include "OverlayBlock.h"

#include "OverlayPicture.h"

#include <QtEndian>

namespace {
constexpr int kPeriodAt = 31;
constexpr int kMarginAt = 33;
constexpr int kTableAt = 35;
constexpr int kImagesAt = kTableAt + OverlayBlock::kSlots;
constexpr int kTrailer = 32;
// Overlay pictures are marks laid over the video, never larger than a 4K
// frame; a picture claiming more is refused before the decoder allocates it.
constexpr int64_t kMaxOverlayPixels = 4096 * 2160;
// A table flag names a picture with 4 bits: later pictures are never shown.
constexpr size_t kMaxOverlayPictures = 16;
}

bool ParseOverlayBlock(const QByteArray &block, OverlayBlock &out)
{
    out = OverlayBlock();
    // The fixed part takes 535 bytes and the trailer 32, so 567 bytes is the shortest block
    // accepted, one with no pictures.
    if (block.size() < kImagesAt + kTrailer)
        return false;
    const auto *bytes = reinterpret_cast<const uchar *>(block.constData());
    out.period = qFromBigEndian<quint16>(bytes + kPeriodAt);
    out.margin = qFromBigEndian<quint16>(bytes + kMarginAt);
    out.table = block.mid(kTableAt, OverlayBlock::kSlots);
    const int end = block.size() - kTrailer;
    int at = kImagesAt;
    // Each entry is a two-byte big-endian length followed by that many bytes. Both checks measure
    // against the start of the trailer, so its bytes are never taken for a picture.
    while (at < end) {
        if (at + 2 > end)
            return false;
        const int length = qFromBigEndian<quint16>(bytes + at);
        at += 2;
        if (at + length > end)
            return false;
        out.images.append(block.mid(at, length));
        at += length;
    }
    return true;
}

int DecodeOverlayImages(const OverlayBlock &block, std::vector<FramePtr> &images)
{
    images.clear();
    const AVCodec *codec = avcodec_find_decoder(AV_CODEC_ID_WEBP);
    if (!codec)
        return -1;
    for (const QByteArray &bytes : block.images) {
        if (images.size() == kMaxOverlayPictures)
            break;
        CodecContextPtr context(avcodec_alloc_context3(codec));
        PacketPtr packet(av_packet_alloc());
        FramePtr frame(av_frame_alloc());
        if (context)
            context->max_pixels = kMaxOverlayPixels;
        if (!context || !packet || !frame || avcodec_open2(context.get(), codec, nullptr) < 0
            || av_new_packet(packet.get(), int(bytes.size())) < 0)
            return -1;
        memcpy(packet->data, bytes.constData(), size_t(bytes.size()));
        if (avcodec_send_packet(context.get(), packet.get()) < 0 || avcodec_receive_frame(context.get(), frame.get()) < 0)
            return -1;
        // The graph's overlay input is sized after the first picture.
        const AVFrame *first = images.empty() ? frame.get() : images.front().get();
        // The first picture is measured against itself, so only its format can change; later ones
        // are also scaled to its size.
        FramePtr picture = ToOverlayLayout(frame.get(), first->width, first->height);
        if (!picture)
            return -1;
        images.push_back(std::move(picture));
    }
    return 0;
}

OverlayPlace PlaceOverlay(quint8 flag, int videoWidth, int videoHeight, int imageWidth, int imageHeight, int margin)
{
    OverlayPlace place;
    // The high four bits pick the picture, the low four the edges; with no edge bit an axis is
    // centred. Flag 0x19 with a 200x100 picture, margin 20 and a 1920x1080 video gives picture 1
    // at x 20, y 960.
    place.image = flag >> 4;
    if (flag & 0x01)
        place.x = margin;
    else if (flag & 0x02)
        place.x = videoWidth - imageWidth - margin;
    else
        place.x = (videoWidth - imageWidth) / 2;
    if (flag & 0x04)
        place.y = margin;
    else if (flag & 0x08)
        place.y = videoHeight - imageHeight - margin;
    else
        place.y = (videoHeight - imageHeight) / 2;
    return place;
}

quint8 OverlayFlagAt(const OverlayBlock &block, qint64 second)
{
    if (block.period <= 0 || second < 0)
        return 0;
    // The table starts over after its last slot: with a period of 10, second 5025 is slot 502,
    // which wraps to 2.
    const qint64 slot = (second / block.period) % OverlayBlock::kSlots;
    return slot < block.table.size() ? quint8(block.table.at(int(slot))) : 0;
}

OverlayPlace OverlayForSecond(const OverlayBlock &block, const std::vector<FramePtr> &images, qint64 second,
                              int videoWidth, int videoHeight)
{
    const quint8 flag = OverlayFlagAt(block, second);
    // A table entry naming a picture the block does not have uses the first.
    const size_t named = size_t(flag >> 4);
    const size_t index = named < images.size() ? named : 0;
    const AVFrame *picture = images[index].get();
    OverlayPlace place = PlaceOverlay(flag, videoWidth, videoHeight, picture->width, picture->height, block.margin);
    // PlaceOverlay stored the number from the flag, which may lie past the end of images.
    place.image = int(index);
    return place;
}
