// Streams one media file from the content servers into a new ".quill" file
// the way playback does (range fetch thread + reader through the demuxer's
// read callback), and exits when the whole file has been read.
//
//   bench_stream_fetch PROXY_PORT CONTENT_PATH FILE_NAME MEDIA_SIZE FOLDER
#include "MediaInput.h"
#include "Platform.h"
#include "ProcessFigures.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkProxy>

#include <cstdio>

extern "C" {
#include <libavutil/error.h>
}

int main(int argc, char *argv[])
{
    Platform::Get().PrepareProcess();
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 6) {
        std::fprintf(stderr, "usage: bench_stream_fetch PROXY_PORT CONTENT_PATH FILE_NAME MEDIA_SIZE FOLDER\n");
        return 2;
    }
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, "127.0.0.1", args[1].toUShort()));

    // The transfer alone, from the open to the last byte read, apart from
    // starting the process (loading Qt and FFmpeg).
    QElapsedTimer clock;
    clock.start();
    const double cpuAtStart = ProcessCpuSeconds();
    MediaInput input(MediaInput::Hooks{
        [] { return false; }, [] { return false; }, [] { return true; }, [](double, const QString &) {}, [](int) {},
        [] { return 2; }});
    input.SetContentPath(args[2]);
    try {
        input.Open(args[5], media::Variant{args[3], args[4].toLongLong(), 1});
    } catch (const EX &error) {
        std::fprintf(stderr, "open failed: %d\n", error.code);
        return 1;
    }
    QByteArray buffer(MediaInput::kBufferSize, Qt::Uninitialized);
    qint64 total = 0;
    for (;;) {
        const int got = MediaInput::ReadPacket(&input, reinterpret_cast<uint8_t *>(buffer.data()), buffer.size());
        if (got == AVERROR_EOF)
            break;
        if (got < 0) {
            std::fprintf(stderr, "read failed\n");
            return 1;
        }
        total += got;
    }
    std::printf("%lld bytes, transfer %.3f s, transfer cpu %.3f s\n", static_cast<long long>(total),
                clock.nsecsElapsed() / 1e9, ProcessCpuSeconds() - cpuAtStart);
    return 0;
}
