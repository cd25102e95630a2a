/*
 * Tests the video filter helpers: the text forms of filter options, overlay block parsing and
 * placement, conversion of the built-in clip, and real FFmpeg graphs that blend a picture onto
 * video. The graph tests share one path: a picture becomes a frame, a graph is opened for that
 * frame's layout, the overlay is moved, frame and picture are pushed together, and one output
 * pixel inside the picture is checked by colour. Overlay blocks are assembled byte by byte here,
 * while WebP pictures come from running the ffmpeg program, so that program must be on the path
 * and able to encode with libwebp.
 */
#include "ClipBuffer.h"
#include "EX.h"
#include "FilterGraphs.h"
#include "OverlayBlock.h"
#include "OverlayPicture.h"
#include "Resources.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

extern "C" {
#include <libavutil/imgutils.h>
}

#include <cstdio>
#include <mutex>
#include <utility>

namespace {
// Makes a frame of one colour, owned by the caller. a, b, c are Y, U, V for YUV420P, where d is
// unused; any other format is filled as four packed bytes per pixel.
FramePtr SolidFrame(AVPixelFormat format, int width, int height, quint8 a, quint8 b, quint8 c, quint8 d = 255)
{
    FramePtr frame(av_frame_alloc());
    frame->format = format;
    frame->width = width;
    frame->height = height;
    av_frame_get_buffer(frame.get(), 32);
    if (format == AV_PIX_FMT_YUV420P) {
        for (int plane = 0; plane < 3; ++plane) {
            // Chroma planes in 4:2:0 are half as wide and high, so 160x120 video has 80x60 U and V
            // planes. Rows are filled one at a time because linesize may be larger than the
            // visible width.
            const int h = plane ? height / 2 : height;
            const quint8 value = plane == 0 ? a : plane == 1 ? b : c;
            for (int y = 0; y < h; ++y)
                memset(frame->data[plane] + y * frame->linesize[plane], value, size_t(plane ? width / 2 : width));
        }
    } else { // RGBA
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                quint8 *p = frame->data[0] + y * frame->linesize[0] + 4 * x;
                p[0] = a, p[1] = b, p[2] = c, p[3] = d;
            }
    }
    return frame;
}

// Reads a pixel as one native 32-bit word, so it gives right colours only for packed frames whose
// words match QRgb, which means B, G, R, A byte order on a little-endian machine.
QRgb PixelAt(const AVFrame *frame, int x, int y)
{
    return reinterpret_cast<const QRgb *>(frame->data[0] + y * frame->linesize[0])[x];
}

// High byte first: 300 becomes 0x01 0x2C. Only the low 16 bits survive, so an image put into a
// block must be at most 65535 bytes long.
QByteArray BigEndian16(int value)
{
    return QByteArray(1, char(value >> 8)) + char(value & 0xFF);
}

// An overlay block as the course service sends it (the trailing digest is not read).
QByteArray OverlayBlockBytes(int period, int margin, const QByteArray &table, const QList<QByteArray> &images)
{
    // The period sits at offset 31, the margin at 33 and the table at 35. Each image follows with
    // its own two-byte length in front.
    QByteArray block = QByteArray(31, '\0') + BigEndian16(period) + BigEndian16(margin) + table;
    for (const QByteArray &image : images)
        block += BigEndian16(int(image.size())) + image;
    return block + QByteArray(32, 'z');
}

// A raw-video stream to build video graphs for: 160x120 at 25 frames a second.
struct RawVideoStream
{
    RawVideoStream()
    {
        format = avformat_alloc_context();
        stream = avformat_new_stream(format, nullptr);
        stream->time_base = {1, 25};
        stream->codecpar->codec_type = AVMEDIA_TYPE_VIDEO;
        stream->codecpar->codec_id = AV_CODEC_ID_RAWVIDEO;
        stream->codecpar->format = AV_PIX_FMT_YUV420P;
        stream->codecpar->width = 160;
        stream->codecpar->height = 120;
    }
    // Freeing the context also frees the stream it created, so the stream pointer is only
    // borrowed. Tests declare this object before their graph, which is therefore destroyed first.
    ~RawVideoStream() { avformat_free_context(format); }
    AVFormatContext *format = nullptr;
    AVStream *stream = nullptr;
};

// What FFmpeg warns about while an instance lives (its log callback is process-wide).
class LibraryWarnings
{
public:
    LibraryWarnings() { av_log_set_callback(&LibraryWarnings::Record); }
    ~LibraryWarnings() { av_log_set_callback(av_log_default_callback); }
    QStringList Take()
    {
        // FFmpeg may log from its worker threads, so the shared list is read and emptied under the
        // same lock that Record takes. A second call returns only what was logged since the first.
        std::lock_guard<std::mutex> lock(s_lock);
        return std::exchange(s_messages, {});
    }

private:
    static void Record(void *object, int level, const char *format, va_list arguments)
    {
        // FFmpeg levels grow as messages get less serious, so this keeps warnings and errors and
        // drops info and debug output.
        if (level > AV_LOG_WARNING)
            return;
        char text[512];
        vsnprintf(text, sizeof text, format, arguments);
        // FFmpeg's logging convention is that a context struct starts with a pointer to its
        // AVClass, hence the double pointer. The object may be null, and item_name is optional, so
        // the name falls back to "?" or the class name.
        const AVClass *type = object ? *static_cast<AVClass **>(object) : nullptr;
        const char *name = !type ? "?" : type->item_name ? type->item_name(object) : type->class_name;
        std::lock_guard<std::mutex> lock(s_lock);
        s_messages.append(QString::fromLatin1(name) + QLatin1String(": ")
                          + QString::fromUtf8(text).trimmed());
    }
    static inline std::mutex s_lock;
    static inline QStringList s_messages;
};
}

// Qt Test runs the private slots in declaration order on one instance, calling a slot once per row
// when a slot of the same name ending in _data exists. The WebP directory is therefore shared by
// the whole run.
class TestFilters : public QObject
{
    Q_OBJECT

private slots:
    void graphTexts()
    {
        QCOMPARE(ShortNumber(1.0), QStringLiteral("1"));
        QCOMPARE(ShortNumber(1.5), QStringLiteral("1.5"));
        QCOMPARE(ShortNumber(0.1234567), QStringLiteral("0.123457"));
        QCOMPARE(ScaleFlags(1), QStringLiteral("bicubic"));
        QCOMPARE(ScaleFlags(2), QStringLiteral("bilinear"));
        QCOMPARE(ScaleFlags(3), QStringLiteral("neighbor"));
        // 0 is none of the three known modes and must fall back to the same text as mode 1.
        QCOMPARE(ScaleFlags(0), QStringLiteral("bicubic"));
        AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        QCOMPARE(ChannelMaskText(stereo), QStringLiteral("3"));
        AVChannelLayout six;
        // 0x60F sets six bits: the four lowest for front left, front right, centre and LFE, and
        // two for the side pair. The text is expected in hexadecimal without a prefix.
        av_channel_layout_from_mask(&six, 0x60F);
        QCOMPARE(ChannelMaskText(six), QStringLiteral("60f"));
        // A layout of unspecified order carries a channel count but no mask, so the text has to
        // come from the default layout for that count: two channels give stereo, mask 3.
        AVChannelLayout unknown{};
        unknown.order = AV_CHANNEL_ORDER_UNSPEC;
        unknown.nb_channels = 2;
        QCOMPARE(ChannelMaskText(unknown), QStringLiteral("3"));
    }

    void overlayPlaces_data()
    {
        QTest::addColumn<int>("flag");
        QTest::addColumn<int>("image");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        // 1280x720 video, 100x50 picture, margin 10.
        QTest::newRow("0x25: image 2 top left") << 0x25 << 2 << 10 << 10;
        // The high digit of the flag picks the image and the low digit the position. For 0x1A that
        // is image 1 at x = 1280 - 100 - 10 = 1170 and y = 720 - 50 - 10 = 660. Centring ignores
        // the margin: (1280 - 100) / 2 = 590.
        QTest::newRow("0x1A: image 1 bottom right") << 0x1A << 1 << 1170 << 660;
        QTest::newRow("0x00: image 0 centred") << 0x00 << 0 << 590 << 335;
    }
    void overlayPlaces()
    {
        QFETCH(int, flag);
        QFETCH(int, image);
        QFETCH(int, x);
        QFETCH(int, y);
        const OverlayPlace place = PlaceOverlay(quint8(flag), 1280, 720, 100, 50, 10);
        QCOMPARE(place.image, image);
        QCOMPARE(place.x, x);
        QCOMPARE(place.y, y);
    }

    void overlayBlockLayout()
    {
        QByteArray table(500, '\0');
        table[0] = 0x25;
        table[1] = 0x1A;
        const QByteArray block = OverlayBlockBytes(20, 16, table, {QByteArray(3, 'a'), QByteArray(300, 'b')});

        OverlayBlock parsed;
        QVERIFY(ParseOverlayBlock(block, parsed));
        QCOMPARE(parsed.period, 20);
        QCOMPARE(parsed.margin, 16);
        QCOMPARE(parsed.images.size(), 2);
        QCOMPARE(parsed.images[1], QByteArray(300, 'b'));
        // Each table entry lasts one period, here 20 seconds: second 19 still reads entry 0 and
        // second 20 is the first of entry 1. Second 10025 gives 10025 / 20 = 501, which wraps to
        // entry 1 of 500.
        QCOMPARE(OverlayFlagAt(parsed, 19), quint8(0x25));
        QCOMPARE(OverlayFlagAt(parsed, 20), quint8(0x1A));
        QCOMPARE(OverlayFlagAt(parsed, 500 * 20 + 25), quint8(0x1A)); // the table repeats

        OverlayBlock damaged;
        // Dropping 40 bytes removes the 32-byte tail and 8 bytes of the last image, which then
        // holds fewer than the 300 its length announces. The 100-byte cut below ends inside the
        // table.
        QVERIFY(!ParseOverlayBlock(block.left(block.size() - 40), damaged)); // last entry cut
        QVERIFY(!ParseOverlayBlock(block.left(100), damaged));
        OverlayBlock noPeriod = parsed;
        noPeriod.period = 0;
        QCOMPARE(OverlayFlagAt(noPeriod, 100), quint8(0)); // never divides by zero
        std::vector<FramePtr> images;
        QCOMPARE(DecodeOverlayImages(parsed, images), -1); // not WebP
    }

    void clipReferencesPlayTheBuiltInClip()
    {
        InitResources();
        QFile file(":/file/aud.pcm");
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray raw = file.readAll();
        ClipBuffer clip;
        QVERIFY(clip.Prepare(raw, 8000));
        // At the clip's own rate piece 3, step 1 is sample 3 * 4000 + 1024.
        const float *samples = clip.Samples(3, 1);
        QVERIFY(samples);
        const auto *pcm = reinterpret_cast<const qint16 *>(raw.constData());
        // Every 97th sample is compared. The tolerance of 1e-4 is about three steps of 16-bit
        // audio, since one step is 1 / 32768.
        for (int i = 0; i < ClipBuffer::kReferenceSamples; i += 97)
            QVERIFY(qAbs(samples[i] - pcm[3 * 4000 + 1024 + i] / 32768.0f) < 1e-4f);
        // Step 255 of piece 9 would start at sample 9 * 4000 + 255 * 1024 = 297120.
        QVERIFY(!clip.Samples(9, 255)); // would read past the clip
        QVERIFY(clip.Prepare(raw, 48000));
        QVERIFY(clip.Samples(9, 3));
        QVERIFY(!clip.Samples(9, 200));
        // A stream may claim any rate; one no sound device has would ask for gigabytes.
        QVERIFY(!clip.Prepare(raw, 2000000000));
        QVERIFY(!clip.Prepare(raw, 0));
        QCOMPARE(clip.SampleRate(), 48000); // the last good conversion stays
        QVERIFY(clip.Samples(9, 3));
    }

    void overlayLandsWhereTheTableSays()
    {
        RawVideoStream video;
        // Blue video, a red 20x10 picture, margin 8.
        FramePtr frame = SolidFrame(AV_PIX_FMT_YUV420P, 160, 120, 41, 240, 110);
        FramePtr picture = SolidFrame(AV_PIX_FMT_RGBA, 20, 10, 255, 0, 0);
        struct Case { quint8 flag; int x, y; };
        // The three flags cover both opposite corners and the centre. For 0x0A the picture starts
        // at 132, 102, and for 0x00 at (160 - 20) / 2 = 70, (120 - 10) / 2 = 55.
        for (const Case &c : {Case{0x05, 8, 8}, Case{0x0A, 160 - 20 - 8, 120 - 10 - 8}, Case{0x00, 70, 55}}) {
            VideoGraph graph;
            graph.Open(video.stream, false, 1, 0, 0, picture.get());
            QVERIFY(graph.ScaleArgs().endsWith("flags=bicubic"));
            const OverlayPlace place = PlaceOverlay(c.flag, 160, 120, 20, 10, 8);
            QCOMPARE(place.x, c.x);
            graph.MoveOverlay(place.x, place.y);
            frame->pts = 0;
            graph.Push(frame.get(), picture.get());
            FramePtr out(graph.Pull());
            QVERIFY(out);
            QCOMPARE(out->width, 160);
            const QRgb inside = PixelAt(out.get(), place.x + 10, place.y + 5);
            // The offset of 60, 40 exceeds the 20x10 picture, and the modulo keeps the point in
            // the video. For the bottom right case 192, 142 wraps to 32, 22, still clear of the
            // picture.
            const QRgb outside = PixelAt(out.get(), (place.x + 60) % 160, (place.y + 40) % 120);
            QVERIFY2(qRed(inside) > 200 && qBlue(inside) < 60, qPrintable(QString::number(inside, 16)));
            QVERIFY2(qBlue(outside) > 150 && qRed(outside) < 60, qPrintable(QString::number(outside, 16)));
        }
    }

    // A course service may send pictures that the WebP decoder turns into
    // different layouts (lossy with alpha: yuva420p, lossy: yuv420p, lossless:
    // argb) or sizes. The table swaps picture 0 for picture 1 at second 1 while
    // the graph stays built for picture 0. Lossy+alpha and lossless pictures
    // are half transparent: the video must show through them, and only them.
    void mixedOverlayPicturesSwapInOneGraph_data()
    {
        QTest::addColumn<QString>("firstKind");
        QTest::addColumn<QString>("secondKind");
        QTest::addColumn<QString>("secondSize");
        const QStringList kinds{"lossy+alpha", "lossy", "lossless"};
        for (const QString &first : kinds)
            for (const QString &second : kinds)
                if (first != second)
                    QTest::addRow("%s, then %s", qPrintable(first), qPrintable(second)) << first << second << "32x32";
        // Same layout but another size. Push accepts only the size the graph was built for, so
        // this row passes only if decoding brings both pictures to one size.
        QTest::newRow("lossy+alpha, then lossy+alpha of another size") << "lossy+alpha" << "lossy+alpha" << "25x15";
    }
    void mixedOverlayPicturesSwapInOneGraph()
    {
        QFETCH(QString, firstKind);
        QFETCH(QString, secondKind);
        QFETCH(QString, secondSize);
        // Created first so that warnings from decoding as well as from the graph are recorded. The
        // ffmpeg program is a separate process, and its messages do not reach this callback.
        LibraryWarnings warnings;
        const QByteArray picture0 = MakeWebP(firstKind, "red", "32x32");
        const QByteArray picture1 = MakeWebP(secondKind, "lime", secondSize);
        QVERIFY(!picture0.isEmpty() && !picture1.isEmpty());
        // Second 0: picture 0 centred; second 1: picture 1 at the top left; then picture 0 again.
        QByteArray table(500, '\0');
        // With a period of 1 the table index equals the second. Entry 1 names image 1 at the top
        // left, while entries 0 and 2 stay zero and mean image 0 centred.
        table[1] = 0x15;
        OverlayBlock block;
        QVERIFY(ParseOverlayBlock(OverlayBlockBytes(1, 4, table, {picture0, picture1}), block));
        std::vector<FramePtr> pictures;
        QCOMPARE(DecodeOverlayImages(block, pictures), 0);
        QCOMPARE(int(pictures.size()), 2);

        RawVideoStream video;
        VideoGraph graph;
        graph.Open(video.stream, false, 1, 0, 0, pictures.front().get());
        FramePtr frame = SolidFrame(AV_PIX_FMT_YUV420P, 160, 120, 41, 240, 110); // blue
        // Seconds 0 to 2, each picture placed and pushed the way the decoder's overlay step does.
        for (int pts = 0; pts < 3 * 25; pts += 5) {
            const int second = pts / 25;
            const quint8 flag = OverlayFlagAt(block, second);
            AVFrame *picture = pictures.at(flag >> 4).get();
            const OverlayPlace place = PlaceOverlay(flag, 160, 120, picture->width, picture->height, block.margin);
            // The position must be set before the push, because the frame pushed next is blended
            // with it.
            graph.MoveOverlay(place.x, place.y);
            frame->pts = pts;
            QVERIFY(graph.Push(frame.get(), picture));
            FramePtr out(graph.Pull());
            QVERIFY(out);
            const QRgb middle = PixelAt(out.get(), place.x + picture->width / 2, place.y + picture->height / 2);
            const bool translucent = (place.image ? secondKind : firstKind) != "lossy";
            const QString where = QStringLiteral("second %1: %2").arg(second).arg(middle, 8, 16);
            QVERIFY2(place.image ? qGreen(middle) > qRed(middle) + 60 : qRed(middle) > qGreen(middle) + 60,
                     qPrintable(where));
            // Half-transparent red or lime over blue leaves about half the blue, near 128, hence
            // above 80. An opaque picture must hide it.
            QVERIFY2(translucent ? qBlue(middle) > 80 : qBlue(middle) < 60, qPrintable(where));
        }
        const QStringList said = warnings.Take();
        QVERIFY2(said.isEmpty(), qPrintable(said.join('\n')));
    }

    // A picture that does not decode, or claims more pixels than a 4K frame,
    // ends the block there: the pictures before it stay, and a table naming a
    // later one falls back to picture 0. Pictures no flag can name are skipped.
    void overlayPicturesEndTheBlock_data()
    {
        QTest::addColumn<QList<QByteArray>>("pictures");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("kept");
        const QByteArray picture = MakeWebP("lossy", "red", "32x32");
        // 36 bytes whose lossless header claims 6225 x 15665 pixels.
        const QByteArray huge("RIFF\x1c\0\0\0WEBPVP8L\x0f\0\0\0/P8L\x0f\0\0\0/\x0f\xc0\x01\0\x07\x10\xf5", 36);
        QTest::newRow("half a picture") << QList<QByteArray>{picture, picture.left(picture.size() / 2), picture}
                                        << -1 << 1;
        QTest::newRow("huge claimed size") << QList<QByteArray>{picture, huge, picture} << -1 << 1;
        QTest::newRow("a 4K frame") << QList<QByteArray>{MakeWebP("lossless", "red", "4096x2160")} << 0 << 1;
        // One more column makes 4097 * 2160 = 8849520 pixels against the 8847360 of a 4K frame.
        QTest::newRow("one pixel more than a 4K frame")
            << QList<QByteArray>{picture, MakeWebP("lossless", "red", "4097x2160")} << -1 << 1;
        QList<QByteArray> many;
        // A flag has four bits for the image, so only indexes 0 to 15 can be named. The
        // seventeenth picture and the huge one after it must be skipped, and a result of 0 shows
        // the huge one did not count as a failure.
        for (int i = 0; i < 17; ++i)
            many << picture;
        many << huge;
        QTest::newRow("beyond the sixteenth") << many << 0 << 16;
    }
    void overlayPicturesEndTheBlock()
    {
        QFETCH(QList<QByteArray>, pictures);
        QFETCH(int, result);
        QFETCH(int, kept);
        // MakeWebP returns empty data when ffmpeg fails. Without this check such a failure could
        // pass for the decoding error that some rows expect.
        for (const QByteArray &picture : pictures)
            QVERIFY(!picture.isEmpty());
        OverlayBlock block;
        QVERIFY(ParseOverlayBlock(OverlayBlockBytes(1, 4, QByteArray(500, '\0'), pictures), block));
        std::vector<FramePtr> decoded;
        QCOMPARE(DecodeOverlayImages(block, decoded), result);
        QCOMPARE(int(decoded.size()), kept);
        QCOMPARE(decoded.front()->format, int(kOverlayPixelFormat));
        // A table flag naming picture 15 or a missing one: that picture, or the first.
        block.table = QByteArray(500, char(0xF0));
        QCOMPARE(OverlayForSecond(block, decoded, 0, 160, 120).image, kept == 16 ? 15 : 0);

        FramePtr nothing(av_frame_alloc()); // no size, no format
        QVERIFY(!ToOverlayLayout(nothing.get(), 32, 32));
    }

    // Whatever reaches the overlay input must have the layout the graph was
    // built for, or the blend reads planes the picture does not have.
    void overlayOfAnotherLayoutIsRefused()
    {
        RawVideoStream video;
        FramePtr frame = SolidFrame(AV_PIX_FMT_YUV420P, 160, 120, 41, 240, 110);
        const FramePtr rgba = SolidFrame(AV_PIX_FMT_RGBA, 20, 10, 255, 0, 0);
        const FramePtr picture = ToOverlayLayout(rgba.get(), 20, 10);
        const FramePtr smaller = ToOverlayLayout(rgba.get(), 10, 10);
        QVERIFY(picture && smaller);
        VideoGraph graph;
        graph.Open(video.stream, false, 1, 0, 0, picture.get());
        frame->pts = 0;
        // The first push has the right size but the wrong pixel format, the second the right
        // format but the wrong width. The empty Pull then shows that neither fed the graph, and
        // the same frame can still be pushed with a matching picture.
        QVERIFY(!graph.Push(frame.get(), rgba.get()));
        QVERIFY(!graph.Push(frame.get(), smaller.get()));
        QVERIFY(!graph.Pull());
        QVERIFY(graph.Push(frame.get(), picture.get()));
        FramePtr out(graph.Pull());
        QVERIFY(out);
        const QRgb inside = PixelAt(out.get(), 10, 5); // placed at 0, 0
        QVERIFY2(qRed(inside) > 200 && qBlue(inside) < 60, qPrintable(QString::number(inside, 16)));
    }

private:
    // One WebP picture of a kind from the data above, made by ffmpeg; empty when that fails.
    QByteArray MakeWebP(const QString &kind, const QString &colour, const QString &size)
    {
        const QString path = m_dir.filePath(QStringLiteral("%1-%2-%3.webp").arg(kind, colour, size));
        // Both other kinds use a half-transparent colour, and format=rgba keeps the alpha channel
        // that the encoder would otherwise not receive.
        const QString source = kind == "lossy" ? QStringLiteral("color=c=%1:s=%2")
                                               : QStringLiteral("color=c=%1@0.5:s=%2,format=rgba");
        // The colour source never ends, so the output is limited to one frame. Rows reuse the same
        // kind, colour and size, and -y lets ffmpeg overwrite the earlier file instead of asking.
        QStringList arguments{"-v", "error", "-y", "-f", "lavfi", "-i", source.arg(colour, size),
                              "-frames:v", "1", "-c:v", "libwebp"};
        if (kind == "lossless")
            arguments << "-lossless" << "1";
        QProcess ffmpeg;
        ffmpeg.setProcessChannelMode(QProcess::ForwardedChannels);
        ffmpeg.start("ffmpeg", arguments << path);
        // waitForFinished is also false when ffmpeg cannot be started or runs longer than 60
        // seconds.
        if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitStatus() != QProcess::NormalExit || ffmpeg.exitCode() != 0)
            return QByteArray();
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Holds the generated WebP files and is deleted with its contents when the test object goes.
    QTemporaryDir m_dir;
};

// Runs the tests under a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is defined in this source file rather than in a header.
QTEST_GUILESS_MAIN(TestFilters)
#include "tst_filters.moc"
