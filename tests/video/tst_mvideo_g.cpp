/*
 * Tests the OpenGL output by drawing YUV 4:2:0 frames and comparing the framebuffer, pixel by
 * pixel, with colours computed on the CPU. One output is made in initTestCase and shared by most
 * tests; init starts it again before each, because a test may leave it hidden or showing a
 * picture. Drawn presents a frame and grabs the result, Converted repeats the colour matrix, and
 * FirstMismatch reports the first pixel out of tolerance. It needs an X display and desktop
 * OpenGL.
 */
#include "Config.h"
#include "Database.h"
#include "MVideoG.h"
#include "VideoFrames.h"

#include <QApplication>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

using namespace videotest;

namespace {
// The output is exactly as large as the frames, so each pixel samples one texel.
constexpr int kWidth = 100;
constexpr int kHeight = 50;
// Leaves room for rounding differences between the GPU and the calculation in Converted.
constexpr int kTolerance = 3; // levels of 255
// With neutral chroma this converts to about 219 and kDark to about 27, so a misplaced pixel is
// far outside the tolerance.
constexpr quint8 kBright = 200;
constexpr quint8 kDark = 40;
// Gives ten stripes over the width of 100.
constexpr int kStripe = 10;

struct Rgb
{
    int r, g, b;
};

// The colour the output's YUV to RGB matrix gives for one 8-bit sample.
Rgb Converted(int yLevel, int uLevel, int vLevel)
{
    // The offset puts luma 16 just below zero (16 / 255 = 0.063), so it is clamped to full black.
    const double y = yLevel / 255.0 - 0.07;
    const double u = uLevel / 255.0 - 0.5;
    const double v = vLevel / 255.0 - 0.5;
    // Clamps as the framebuffer does. Sample 81, 90, 240 gives red 1.003, which becomes 255, while
    // green and blue round to 1.
    const auto level = [](double c) { return qRound(std::clamp(c, 0.0, 1.0) * 255); };
    return {level(1.2 * y + 1.6 * v), level(1.2 * y - 0.40 * u - 0.80 * v), level(1.2 * y + 2.00 * u)};
}
// 128 / 255 is slightly above 0.5, so the result is not perfectly grey: level 126 gives 131, 129,
// 131.
Rgb Grey(int yLevel) { return Converted(yLevel, 128, 128); }

// The first pixel whose colour is further than the tolerance from expected(x, y).
QString FirstMismatch(const QImage &image, const std::function<Rgb(int, int)> &expected)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            const Rgb want = expected(x, y);
            // Each channel is judged alone, so one channel 4 levels off is enough to fail.
            if (std::abs(qRed(pixel) - want.r) > kTolerance || std::abs(qGreen(pixel) - want.g) > kTolerance
                || std::abs(qBlue(pixel) - want.b) > kTolerance)
                return QStringLiteral("(%1, %2) is %3,%4,%5, expected %6,%7,%8")
                    .arg(x).arg(y).arg(qRed(pixel)).arg(qGreen(pixel)).arg(qBlue(pixel))
                    .arg(want.r).arg(want.g).arg(want.b);
        }
    }
    return QString();
}

QString FirstNonBlack(const QImage &image)
{
    // The tolerance applies here too: a pixel of 3, 3, 3 still counts as black.
    return FirstMismatch(image, [](int, int) { return Rgb{0, 0, 0}; });
}
}

class TestMVideoG : public QObject
{
    Q_OBJECT

private:
    // Hands the frame to the output and renders at once, without waiting for a paint event. A
    // wrong size only warns, as QCOMPARE cannot return from a function that has a result; callers
    // that depend on the size compare it themselves.
    QImage Drawn(FramePtr frame)
    {
        m_output->Present(frame.release());
        const QImage image = m_output->grabFramebuffer();
        if (image.size() != QSize(kWidth, kHeight))
            qWarning() << "drawn image has size" << image.size();
        return image;
    }

    QTemporaryDir m_dir;
    std::unique_ptr<Config> m_config;
    // Declared after the config, so it is also destroyed before it if cleanupTestCase does not
    // run.
    std::unique_ptr<MVideoG> m_output;

private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QVERIFY(OpenDatabase(m_dir.path()));
        m_config = std::make_unique<Config>();

        m_output = std::make_unique<MVideoG>();
        m_output->resize(kWidth, kHeight);
        m_output->Start(kWidth, kHeight);
        // The context exists only after the window has been shown, so validity is checked after
        // this wait.
        QVERIFY(QTest::qWaitForWindowExposed(m_output.get()));
        QVERIFY2(m_output->isValid(), "no OpenGL context");

        // GL calls act on the current context, so it must be bound before the strings are read.
        m_output->makeCurrent();
        QOpenGLFunctions *gl = m_output->context()->functions();
        qInfo("GL renderer: %s; version: %s", reinterpret_cast<const char *>(gl->glGetString(GL_RENDERER)),
              reinterpret_cast<const char *>(gl->glGetString(GL_VERSION)));
        QVERIFY2(!m_output->context()->isOpenGLES(), "desktop OpenGL was asked for");
        m_output->doneCurrent();
    }

    void init()
    {
        // Runs before every data row as well. It shows the output again after
        // startAndNullFrameClear has hidden it with Start(0, 0).
        m_output->Start(kWidth, kHeight);
    }

    void colours_data()
    {
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("u");
        QTest::addColumn<int>("v");
        QTest::newRow("limited-range black") << 16 << 128 << 128;
        QTest::newRow("mid grey") << 126 << 128 << 128;
        QTest::newRow("near white") << 220 << 128 << 128;
        // Red reaches the upper clamp here.
        QTest::newRow("red") << 81 << 90 << 240;
        // Red and green fall below zero and are clamped to 0, while blue comes to 253.
        QTest::newRow("blue") << 41 << 240 << 110;
        // Converts to 175, 108, 68. No channel is clamped, so an error in any coefficient's term
        // can show.
        QTest::newRow("unsaturated, every term in range") << 120 << 100 << 160;
    }
    void colours()
    {
        QFETCH(int, y);
        QFETCH(int, u);
        QFETCH(int, v);
        const QImage image = Drawn(MakeUniformYuv(kWidth, kHeight, quint8(y), quint8(u), quint8(v)));
        QCOMPARE(image.size(), QSize(kWidth, kHeight));
        const Rgb expected = Converted(y, u, v);
        QCOMPARE(FirstMismatch(image, [&](int, int) { return expected; }), QString());
    }

    void paddedLinesDrawWithoutSkew()
    {
        // Luma lines of 100 bytes grow to at least 128 and chroma lines of 50 to at least 64. An
        // output that took lines as tightly packed would shift each row further.
        FramePtr frame = MakeFrame(AV_PIX_FMT_YUV420P, kWidth, kHeight, 64);
        QVERIFY(frame);
        QVERIFY2(frame->linesize[0] > kWidth && frame->linesize[1] > kWidth / 2,
                 "the fixture must have padded lines");
        // Vertical stripes; padding and the chroma around the picture would show as bright or coloured.
        FillPlane(*frame, 0, kWidth, kHeight, [](int x, int) { return (x / kStripe) % 2 ? kBright : kDark; }, 255);
        // Neutral chroma inside the picture and 0 outside, so sampling the padding would tint the
        // right edge.
        FillPlane(*frame, 1, kWidth / 2, kHeight / 2, [](int, int) { return quint8(128); }, 0);
        FillPlane(*frame, 2, kWidth / 2, kHeight / 2, [](int, int) { return quint8(128); }, 0);

        const QImage image = Drawn(std::move(frame));
        QCOMPARE(image.size(), QSize(kWidth, kHeight));
        QCOMPARE(FirstMismatch(image, [](int x, int) { return Grey((x / kStripe) % 2 ? kBright : kDark); }),
                 QString());
    }

    void firstLineAtTheTop()
    {
        FramePtr frame = MakeFrame(AV_PIX_FMT_YUV420P, kWidth, kHeight, 32);
        QVERIFY(frame);
        // Only one quadrant is bright, so a picture turned upside down or mirrored left to right
        // fails alike.
        const auto topLeft = [](int x, int y) { return x < kWidth / 2 && y < kHeight / 2; };
        FillPlane(*frame, 0, kWidth, kHeight, [&](int x, int y) { return topLeft(x, y) ? kBright : kDark; }, 0);
        FillPlane(*frame, 1, kWidth / 2, kHeight / 2, [](int, int) { return quint8(128); }, 0);
        FillPlane(*frame, 2, kWidth / 2, kHeight / 2, [](int, int) { return quint8(128); }, 0);

        const QImage image = Drawn(std::move(frame));
        QCOMPARE(FirstMismatch(image, [&](int x, int y) { return Grey(topLeft(x, y) ? kBright : kDark); }),
                 QString());
    }

    void startAndNullFrameClear()
    {
        // Shows that a picture is really there first; otherwise an output that never draws would
        // pass the checks for black.
        QVERIFY(!FirstNonBlack(Drawn(MakeUniformYuv(kWidth, kHeight, 126, 128, 128))).isEmpty());
        m_output->Present(nullptr);
        QCOMPARE(FirstNonBlack(m_output->grabFramebuffer()), QString());

        QVERIFY(!FirstNonBlack(Drawn(MakeUniformYuv(kWidth, kHeight, 126, 128, 128))).isEmpty());
        // Start alone has to drop the picture. The size differs from the widget's on purpose:
        // VideoSize follows it while the output stays visible.
        m_output->Start(1920, 1080);
        QVERIFY(m_output->isVisible());
        QCOMPARE(m_output->VideoSize(), QSize(1920, 1080));
        QCOMPARE(FirstNonBlack(m_output->grabFramebuffer()), QString());

        m_output->Start(0, 0);
        QVERIFY(m_output->isHidden());
    }

    void otherPixelFormatsDrawNothing()
    {
        FramePtr frame = MakeFrame(AV_PIX_FMT_RGB32, kWidth, kHeight, 32);
        QVERIFY(frame);
        // White in the picture and the padding, so any part of the frame that got drawn would be
        // found.
        FillRgb(*frame, [](int, int) { return 0xffffffffu; }, 0xffffffffu);
        QCOMPARE(FirstNonBlack(Drawn(std::move(frame))), QString());
    }

    void framesAreFreed()
    {
        CheckFramesAreFreed(new MVideoG, AV_PIX_FMT_YUV420P);
    }

    void cleanupTestCase()
    {
        // The output goes before the config, the reverse of the order in initTestCase.
        m_output.reset();
        m_config.reset();
    }
};

int main(int argc, char **argv)
{
    // Without an X server the test must fail, not fall back to another platform.
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr, "tst_mvideo_g needs an X display: DISPLAY is not set\n");
        return 1;
    }
    // Must come before the QApplication, which settles on the OpenGL implementation when it is
    // made.
    QApplication::setAttribute(Qt::AA_UseDesktopOpenGL);
    QApplication app(argc, argv);
    TestMVideoG test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mvideo_g.moc"
