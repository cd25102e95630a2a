/*
 * Tests the painter output by presenting RGB32 frames and reading back the widget's own painting.
 * Pattern gives each frame a known picture, Painted renders the widget into an image, and the
 * tests compare that image with the pattern or look for any pixel that is not black. A size is
 * placed and Start is called before a frame is expected to show.
 */
#include "MVideoC.h"
#include "VideoFrames.h"

#include <QtTest>

using namespace videotest;

namespace {
// A colour that differs between neighbouring pixels in every direction.
quint32 Pattern(int x, int y)
{
    // Red steps by 37 per column, green by 53 per row, and blue mixes both. Pixel (1, 2) has red
    // 37, green 106 and blue 13, which is 0xff256a0d.
    return 0xff000000u | quint32((x * 37) & 0xff) << 16 | quint32((y * 53) & 0xff) << 8 | quint32((x * y + 11) & 0xff);
}
// Magenta, so padding that is taken for picture stands out.
constexpr quint32 kPadding = 0xffff00ffu;

// Pixels of the widget as painted, without alpha.
QImage Painted(MVideoC &output)
{
    // grab() renders the widget straight into a pixmap, so nothing needs to be on screen.
    return output.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The first pixel that is not black, or an empty string.
QString FirstNonBlack(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xffffff) != 0)
                return QStringLiteral("(%1, %2) = %3").arg(x).arg(y).arg(image.pixel(x, y), 8, 16);
    // Comparing the result with QString() makes a failing test print the position and colour of
    // the offending pixel.
    return QString();
}
}

class TestMVideoC : public QObject
{
    Q_OBJECT

private slots:
    void startShowsOrHidesAndClears()
    {
        MVideoC output;
        output.Place(QPoint(0, 0), QSize(24, 12));
        output.Start(0, 0);
        QVERIFY(output.isHidden());

        FramePtr frame = MakeFrame(AV_PIX_FMT_RGB32, 24, 12, 1);
        FillRgb(*frame, Pattern, kPadding);
        output.Present(frame.release());
        // The frame presented above must be gone after this. The video size is only recorded: the
        // widget keeps its placed 24x12, as the image size below shows.
        output.Start(640, 360);
        QVERIFY(output.isVisible());
        QCOMPARE(output.VideoSize(), QSize(640, 360));
        const QImage cleared = Painted(output);
        QCOMPARE(cleared.size(), QSize(24, 12));
        QCOMPARE(FirstNonBlack(cleared), QString());

        output.Start(0, 0);
        QVERIFY(output.isHidden());
    }

    void placeSetsGeometry()
    {
        QWidget area;
        area.resize(300, 200);
        MVideoC output(&area);
        output.Place(QPoint(10, 25), QSize(280, 150));
        QCOMPARE(output.geometry(), QRect(10, 25, 280, 150));
    }

    void paintsFrame_data()
    {
        QTest::addColumn<QSize>("frameSize");
        QTest::addColumn<int>("align");
        QTest::addColumn<QSize>("placedSize");
        QTest::newRow("tight lines") << QSize(32, 16) << 1 << QSize(32, 16);
        // A line takes 37 * 4 = 148 bytes, which is no multiple of 64, so it grows to at least
        // 192.
        QTest::newRow("lines longer than the picture") << QSize(37, 9) << 64 << QSize(37, 9);
        // Every source pixel becomes a 2x2 block; smoothing would blend colours at the block
        // edges.
        QTest::newRow("drawn into a larger area, unsmoothed") << QSize(20, 10) << 1 << QSize(40, 20);
    }
    void paintsFrame()
    {
        QFETCH(QSize, frameSize);
        QFETCH(int, align);
        QFETCH(QSize, placedSize);

        FramePtr frame = MakeFrame(AV_PIX_FMT_RGB32, frameSize.width(), frameSize.height(), align);
        QVERIFY(frame);
        // Without real padding the row would pass even if the output ignored the line size.
        if (align > 1)
            QVERIFY2(frame->linesize[0] > frameSize.width() * 4, "the fixture must have padded lines");
        FillRgb(*frame, Pattern, kPadding);

        MVideoC output;
        output.Place(QPoint(0, 0), placedSize);
        output.Start(frameSize.width(), frameSize.height());
        output.Present(frame.release());

        const QImage painted = Painted(output);
        QCOMPARE(painted.size(), placedSize);
        for (int y = 0; y < painted.height(); ++y) {
            for (int x = 0; x < painted.width(); ++x) {
                // Integer division picks the nearest source pixel to the left: at 20 pixels drawn
                // over 40, columns 4 and 5 both come from column 2.
                const int sourceX = x * frameSize.width() / placedSize.width();
                const int sourceY = y * frameSize.height() / placedSize.height();
                const quint32 expected = Pattern(sourceX, sourceY) & 0xffffff;
                const quint32 actual = painted.pixel(x, y) & 0xffffff;
                if (actual != expected)
                    QFAIL(qPrintable(QStringLiteral("pixel (%1, %2) is %3, expected %4")
                                         .arg(x).arg(y).arg(actual, 6, 16).arg(expected, 6, 16)));
            }
        }
    }

    void nullFrameClearsToBlack()
    {
        FramePtr frame = MakeFrame(AV_PIX_FMT_RGB32, 16, 8, 1);
        FillRgb(*frame, Pattern, kPadding);
        MVideoC output;
        output.Place(QPoint(0, 0), QSize(16, 8));
        output.Start(16, 8);
        output.Present(frame.release());
        // Proves that the frame was painted, so the black found after the null frame comes from
        // clearing.
        QVERIFY(!FirstNonBlack(Painted(output)).isEmpty());

        output.Present(nullptr);
        QCOMPARE(FirstNonBlack(Painted(output)), QString());
    }

    void otherPixelFormatsDrawBlack()
    {
        MVideoC output;
        output.Place(QPoint(0, 0), QSize(16, 8));
        output.Start(16, 8);
        // Luma 235 would show as near white if the output drew this format after all.
        output.Present(MakeUniformYuv(16, 8, 235, 128, 128).release());
        QCOMPARE(FirstNonBlack(Painted(output)), QString());
    }

    void framesAreFreed()
    {
        // The helper deletes the output itself, so it gets a fresh one from new.
        CheckFramesAreFreed(new MVideoC, AV_PIX_FMT_RGB32);
    }
};

QTEST_MAIN(TestMVideoC)
#include "tst_mvideo_c.moc"
