#include "ClipBuffer.h"
#include "EX.h"
#include "FilterGraphs.h"
#include "OverlayBlock.h"
#include "Resources.h"

#include <QFile>
#include <QtTest>

extern "C" {
#include <libavutil/imgutils.h>
}

namespace {
FramePtr SolidFrame(AVPixelFormat format, int width, int height, quint8 a, quint8 b, quint8 c, quint8 d = 255)
{
    FramePtr frame(av_frame_alloc());
    frame->format = format;
    frame->width = width;
    frame->height = height;
    av_frame_get_buffer(frame.get(), 32);
    if (format == AV_PIX_FMT_YUV420P) {
        for (int plane = 0; plane < 3; ++plane) {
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

QRgb PixelAt(const AVFrame *frame, int x, int y)
{
    return reinterpret_cast<const QRgb *>(frame->data[0] + y * frame->linesize[0])[x];
}
}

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
        QCOMPARE(ScaleFlags(0), QStringLiteral("bicubic"));
        AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        QCOMPARE(ChannelMaskText(stereo), QStringLiteral("3"));
        AVChannelLayout six;
        av_channel_layout_from_mask(&six, 0x60F);
        QCOMPARE(ChannelMaskText(six), QStringLiteral("60f"));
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
        auto bigEndian = [](int value) { return QByteArray(1, char(value >> 8)) + char(value & 0xFF); };
        QByteArray block = QByteArray(31, '\0') + bigEndian(20) + bigEndian(16);
        QByteArray table(500, '\0');
        table[0] = 0x25;
        table[1] = 0x1A;
        block += table;
        for (const QByteArray &image : {QByteArray(3, 'a'), QByteArray(300, 'b')}) {
            block += bigEndian(int(image.size())) + image;
        }
        block += QByteArray(32, 'z');

        OverlayBlock parsed;
        QVERIFY(ParseOverlayBlock(block, parsed));
        QCOMPARE(parsed.period, 20);
        QCOMPARE(parsed.margin, 16);
        QCOMPARE(parsed.images.size(), 2);
        QCOMPARE(parsed.images[1], QByteArray(300, 'b'));
        QCOMPARE(OverlayFlagAt(parsed, 19), quint8(0x25));
        QCOMPARE(OverlayFlagAt(parsed, 20), quint8(0x1A));
        QCOMPARE(OverlayFlagAt(parsed, 500 * 20 + 25), quint8(0x1A)); // the table repeats

        OverlayBlock damaged;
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
        for (int i = 0; i < ClipBuffer::kReferenceSamples; i += 97)
            QVERIFY(qAbs(samples[i] - pcm[3 * 4000 + 1024 + i] / 32768.0f) < 1e-4f);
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
        AVFormatContext *format = avformat_alloc_context();
        AVStream *stream = avformat_new_stream(format, nullptr);
        stream->time_base = {1, 25};
        stream->codecpar->codec_type = AVMEDIA_TYPE_VIDEO;
        stream->codecpar->codec_id = AV_CODEC_ID_RAWVIDEO;
        stream->codecpar->format = AV_PIX_FMT_YUV420P;
        stream->codecpar->width = 160;
        stream->codecpar->height = 120;

        // Blue video, a red 20x10 picture, margin 8.
        FramePtr video = SolidFrame(AV_PIX_FMT_YUV420P, 160, 120, 41, 240, 110);
        FramePtr picture = SolidFrame(AV_PIX_FMT_RGBA, 20, 10, 255, 0, 0);
        struct Case { quint8 flag; int x, y; };
        for (const Case &c : {Case{0x05, 8, 8}, Case{0x0A, 160 - 20 - 8, 120 - 10 - 8}, Case{0x00, 70, 55}}) {
            VideoGraph graph;
            graph.Open(stream, false, 1, 0, 0, picture.get());
            QVERIFY(graph.ScaleArgs().endsWith("flags=bicubic"));
            const OverlayPlace place = PlaceOverlay(c.flag, 160, 120, 20, 10, 8);
            QCOMPARE(place.x, c.x);
            graph.MoveOverlay(place.x, place.y);
            video->pts = 0;
            graph.Push(video.get(), picture.get());
            FramePtr out(graph.Pull());
            QVERIFY(out);
            QCOMPARE(out->width, 160);
            const QRgb inside = PixelAt(out.get(), place.x + 10, place.y + 5);
            const QRgb outside = PixelAt(out.get(), (place.x + 60) % 160, (place.y + 40) % 120);
            QVERIFY2(qRed(inside) > 200 && qBlue(inside) < 60, qPrintable(QString::number(inside, 16)));
            QVERIFY2(qBlue(outside) > 150 && qRed(outside) < 60, qPrintable(QString::number(outside, 16)));
        }
        avformat_free_context(format);
    }
};

QTEST_GUILESS_MAIN(TestFilters)
#include "tst_filters.moc"
