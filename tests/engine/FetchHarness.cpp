/*
 * Hands a MediaInput hooks that read atomics, so a test can flip them from another thread, and
 * turns the EX it throws into plain return codes.
 */
#include "FetchHarness.h"

extern "C" {
#include <libavutil/error.h>
}

FetchHarness::FetchHarness()
    : input(MediaInput::Hooks{
          [this] { return stop.load(); },
          [this] { return seek.load(); },
          [this] { return drained.load(); },
          [this](double fraction, const QString &text) { loading.append({fraction, text}); },
          [](int) {},
          [this] { return cacheMiB.load(); },
      })
{
}

int FetchHarness::Open(const QString &folder, const media::Variant &variant)
{
    try {
        input.Open(folder, variant);
        return -1;
    } catch (const EX &error) {
        return error.code;
    }
}

int FetchHarness::ReadToEnd(QByteArray *into)
{
    QByteArray buffer(MediaInput::kBufferSize, Qt::Uninitialized);
    for (;;) {
        const int got = MediaInput::ReadPacket(&input, reinterpret_cast<uint8_t *>(buffer.data()), buffer.size());
        if (got == AVERROR_EOF)
            return -1;
        // Try-again brings no bytes and is not an end, so the same read is repeated.
        if (got == AVERROR(EAGAIN))
            continue;
        if (got < 0) {
            try {
                input.RaisePending();
            } catch (const EX &error) {
                return error.code;
            }
            // A failed read with no EX behind it gets -2, which keeps it apart from the normal
            // end.
            return -2;
        }
        if (into)
            into->append(buffer.constData(), got);
    }
}
