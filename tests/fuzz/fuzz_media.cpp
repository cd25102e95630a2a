// libFuzzer target: arbitrary bytes as the media stream of a complete
// ".quill" file, read through the engine's read and seek callbacks by the
// demuxer, then through the decoders and filter graphs of every stream.
// Anything but a clean error is a finding.
#include "Config.h"
#include "Database.h"
#include "EX.h"
#include "FilterGraphs.h"
#include "MediaInput.h"
#include "StreamValues.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <memory>

namespace {
// Bounded work per input keeps the fuzzer fast.
constexpr int kMaxPackets = 200;

struct Environment
{
    Environment()
    {
        static int argc = 1;
        static char name[] = "fuzz_media";
        static char *argv[] = {name, nullptr};
        // Every input starts and ends the fetch thread. With GLib's event
        // dispatcher each such thread leaves GLib's per-thread record behind
        // (allocated inside GLib, freed only at process exit), which the leak
        // check after an input reports now and then. Qt's own dispatcher has
        // no such record; what is fuzzed here does not depend on either.
        qputenv("QT_NO_GLIB", "1");
        app = std::make_unique<QCoreApplication>(argc, argv);
        OpenDatabase(dir.filePath("profile"));
        config = std::make_unique<Config>();
        av_log_set_level(AV_LOG_QUIET);
    }
    QTemporaryDir dir;
    std::unique_ptr<QCoreApplication> app;
    std::unique_ptr<Config> config;
};

void Play(MediaInput &input, AVFormatContext *format)
{
    AudioGraph audio;
    VideoGraph video;
    const AVStream *audioStream = nullptr, *videoStream = nullptr;
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVStream *stream = format->streams[i];
        try {
            // The player refuses these before building anything, and so does the fuzzer.
            if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && UsablePicture(*stream->codecpar)) {
                video.Open(stream, false, 1, 64, 48, nullptr);
                videoStream = stream;
            } else if (stream->codecpar->codec_type == AVMEDIA_TYPE_AUDIO && UsableSound(*stream->codecpar)) {
                DeviceFormat device;
                device.format.setSampleRate(48000);
                device.format.setChannelCount(2);
                device.sampleName = QStringLiteral("s16");
                audio.Open(stream, 1.0, 1.0, device);
                audioStream = stream;
            }
        } catch (const EX &) {
            // a stream the program cannot play: skipped
        }
    }
    PacketPtr packet(av_packet_alloc());
    FramePtr frame(av_frame_alloc());
    for (int n = 0; n < kMaxPackets && av_read_frame(format, packet.get()) >= 0; ++n) {
        const bool isAudio = audioStream && audio.IsOpen() && packet->stream_index == audioStream->index;
        const bool isVideo = videoStream && video.IsOpen() && packet->stream_index == videoStream->index;
        AVCodecContext *decoder = isAudio ? audio.Decoder() : isVideo ? video.Decoder() : nullptr;
        if (decoder && avcodec_send_packet(decoder, packet.get()) >= 0
            && avcodec_receive_frame(decoder, frame.get()) >= 0) {
            try {
                if (isAudio && audio.Push(frame.get())) {
                    while (AVFrame *out = audio.Pull())
                        av_frame_free(&out);
                } else if (isVideo) {
                    video.Push(frame.get(), nullptr);
                    if (AVFrame *out = video.Pull())
                        av_frame_free(&out);
                }
            } catch (const EX &) {
            }
            av_frame_unref(frame.get());
        }
        av_packet_unref(packet.get());
    }
    input.HasPending();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Environment environment;
    const QString folder = environment.dir.path();
    const QString name = QStringLiteral("5f0000000000000000000000.quill");
    {
        QFile file(QDir(folder).filePath(name));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(QByteArray(1, 3) + QByteArray(183, 0));
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    MediaInput input(MediaInput::Hooks{[] { return false; }, [] { return false; }, [] { return true; },
                                       [](double, const QString &) {}, [](int) {}, [] { return 1; }});
    try {
        input.Open(folder, media::Variant{name, qint64(size), 1});
    } catch (const EX &) {
        return 0;
    }
    AVFormatContext *format = avformat_alloc_context();
    auto *buffer = static_cast<unsigned char *>(av_malloc(MediaInput::kBufferSize));
    AVIOContext *io = avio_alloc_context(buffer, MediaInput::kBufferSize, 0, &input, &MediaInput::ReadPacket,
                                         nullptr, &MediaInput::SeekPacket);
    format->pb = io;
    format->flags |= AVFMT_FLAG_CUSTOM_IO;
    if (avformat_open_input(&format, nullptr, nullptr, nullptr) >= 0) {
        if (avformat_find_stream_info(format, nullptr) >= 0)
            Play(input, format);
        avformat_close_input(&format);
    }
    av_freep(&io->buffer);
    avio_context_free(&io);
    return 0;
}
