// The program's windows are made on the screen's own visual, so the OpenGL
// driver stays out of the process until an OpenGL output is made, and that
// output then still reaches the window on screen.
#include "Config.h"
#include "Database.h"
#include "MVideoG.h"
#include "ToolkitArguments.h"
#include "VideoFrames.h"

#include <QApplication>
#include <QFile>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>

using namespace videotest;

namespace {
constexpr int kWidth = 160;
constexpr int kHeight = 90;

// Looks for a mapped driver library in this process. If the map cannot be read the answer is true,
// so the check that no driver is loaded fails instead of passing unproved.
bool DriverLoaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return true;
    return maps.readAll().contains("_dri.so");
}

// Grabs from the screen, not from the widget, so it sees what the X server really shows for the
// window.
QRgb OnScreen(QWidget &window, QPoint at)
{
    return window.screen()->grabWindow(window.winId()).toImage().pixel(at);
}
}

class TestGlOnDemand : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<Config> m_config;

private slots:
    void initTestCase()
    {
        // Both the grab from the screen and the window visual depend on X, so another platform
        // plugin would prove nothing.
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QVERIFY(OpenDatabase(m_dir.path()));
        m_config = std::make_unique<Config>();
    }

    void outputDrawsIntoAPlainWindow()
    {
        QWidget window;
        window.resize(kWidth, kHeight);
        // A black background keeps the window apart from the grey frame drawn later.
        window.setStyleSheet(QStringLiteral("background: black"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The sanitizer pass preloads the driver (see cmake/lsan.supp).
        if (!qEnvironmentVariable("LD_PRELOAD").contains("_dri.so"))
            QVERIFY2(!DriverLoaded(), "a window without OpenGL content loaded the OpenGL driver");

        auto *output = new MVideoG(&window);
        output->setGeometry(0, 0, kWidth, kHeight);
        output->Start(kWidth, kHeight);
        output->Present(MakeUniformYuv(kWidth, kHeight, 126, 128, 128).release());
        // The context is created while events are handled, hence the retry.
        QTRY_VERIFY(output->isValid());
        QVERIFY(DriverLoaded());

        const QRgb drawn = output->grabFramebuffer().pixel(kWidth / 2, kHeight / 2);
        QVERIFY(qGray(drawn) > 60);
        const QPoint middle(kWidth / 2, kHeight / 2);
        // The framebuffer reaches the screen some time after it is drawn, so the comparison is
        // retried. The mask drops alpha.
        QTRY_COMPARE(OnScreen(window, middle) & 0xffffff, drawn & 0xffffff);
    }

    void cleanupTestCase() { m_config.reset(); }
};

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr, "tst_gl_on_demand needs an X display: DISPLAY is not set\n");
        return 1;
    }
    // Qt reads this attribute when the application object is made, so it must be set before.
    QApplication::setAttribute(Qt::AA_UseDesktopOpenGL);
    // QApplication keeps using the count and values it is given, so this object is declared first
    // and outlives it.
    ToolkitArguments arguments(argc, argv);
    QApplication app(arguments.Count(), arguments.Values());
    TestGlOnDemand test;
    return QTest::qExec(&test, arguments.Count(), arguments.Values());
}

#include "tst_gl_on_demand.moc"
