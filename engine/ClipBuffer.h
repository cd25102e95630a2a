#pragma once

#include <QByteArray>

#include <vector>

// The built-in sound clip (ten half-second pieces, mono signed 16-bit at
// 8000 Hz), converted once to mono float at the rate of the stream that
// refers to it. A clip reference names a piece and an offset in 1024-sample
// steps; the reference plays 1024 samples from there.
class ClipBuffer
{
public:
    static constexpr int kClipRate = 8000;
    static constexpr int kClipSamples = 40000;
    static constexpr int kReferenceSamples = 1024;
    // Above any rate sound hardware plays; a stream claiming more is damaged.
    static constexpr int kMaxRate = 768000;

    // Converts raw clip bytes for a stream rate (no-op when already done).
    bool Prepare(const QByteArray &clip, int sampleRate);
    int SampleRate() const { return m_rate; }

    // The 1024 samples a reference (piece, step) plays, or null when it
    // points outside the clip.
    const float *Samples(int piece, int step) const;

private:
    int m_rate = 0;
    std::vector<float> m_samples; // 6 x rate samples
};
