/*
 * Resamples the clip for one stream rate and hands out pointers into the result. Samples needs a
 * successful Prepare first, and preparing another rate replaces the buffer, which ends earlier
 * pointers.
 */
#include "ClipBuffer.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

bool ClipBuffer::Prepare(const QByteArray &clip, int sampleRate)
{
    if (sampleRate == m_rate)
        return true;
    if (sampleRate <= 0 || sampleRate > kMaxRate || clip.size() < kClipSamples * 2)
        return false;
    // The clip lasts 40000 / 8000 = 5 seconds; the sixth leaves zeroed room after it.
    std::vector<float> samples(size_t(6) * size_t(sampleRate), 0.0f);
    AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
    SwrContext *swr = nullptr;
    if (swr_alloc_set_opts2(&swr, &mono, AV_SAMPLE_FMT_FLT, sampleRate, &mono, AV_SAMPLE_FMT_S16, kClipRate, 0,
                            nullptr) < 0
        || swr_init(swr) < 0) {
        swr_free(&swr);
        return false;
    }
    const auto *in = reinterpret_cast<const uint8_t *>(clip.constData());
    auto *out = reinterpret_cast<uint8_t *>(samples.data());
    int produced = swr_convert(swr, &out, int(samples.size()), &in, kClipSamples);
    if (produced >= 0) {
        uint8_t *rest = out + size_t(produced) * sizeof(float);
        // Null input drains what the resampler still holds back, or the clip's end would be lost.
        const int more = swr_convert(swr, &rest, int(samples.size()) - produced, nullptr, 0);
        if (more > 0)
            produced += more;
    }
    swr_free(&swr);
    if (produced < 0)
        return false;
    // Reached only on success, so a failed conversion keeps the previous samples and rate.
    m_samples = std::move(samples);
    m_rate = sampleRate;
    return true;
}

const float *ClipBuffer::Samples(int piece, int step) const
{
    // At 48000 Hz, piece 3 step 2 starts at 3 * 24000 + 2 * 1024 = 74048.
    const size_t offset = size_t(piece) * size_t(m_rate / 2) + size_t(step) * kReferenceSamples;
    if (m_rate == 0 || offset + kReferenceSamples > m_samples.size())
        return nullptr;
    return m_samples.data() + offset;
}
