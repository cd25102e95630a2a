// The player area: video placement, which children show in each state, idle
// hiding, the head's window buttons, the sidebar icons, and the loading,
// picture and busy overlays.

#include "BButton.h"
#include "BLoad.h"
#include "Config.h"
#include "CoursePicture.h"
#include "Database.h"
#include "Deployment.h"
#include "FFmpegPtr.h"
#include "LinuxPlatform.h"
#include "MError.h"
#include "MImage.h"
#include "MLoad.h"
#include "MVideo.h"
#include "MVideoC.h"
#include "MediaItem.h"
#include "Resources.h"
#include "VideoFit.h"
#include "WFoot.h"
#include "WHead.h"
#include "WLoad.h"
#include "WLogo.h"
#include "WMain.h"

#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Records the addresses the widgets ask the system browser to open.
class RecordingPlatform : public LinuxPlatform
{
public:
    // Stores the address and reports success without starting a browser, so tests can compare the
    // whole list afterwards.
    bool OpenUrl(const QUrl &url) override
    {
        opened << url;
        return true;
    }
    QList<QUrl> opened;
};

// qRgb() sets full alpha, as does reading a pixel from an RGB32 image, so tests can compare pixels
// with these values directly.
const QRgb kRed = qRgb(255, 0, 0);
const QRgb kGreen = qRgb(0, 255, 0);
const QRgb kBlue = qRgb(0, 0, 255);

// One flat colour fills the whole square, so a single pixel is enough to tell which picture is on
// screen.
void WritePicture(const QString &path, int side, QRgb colour)
{
    QImage picture(side, side, QImage::Format_RGB32);
    picture.fill(colour);
    QVERIFY(picture.save(path));
}

// Draws the widget and its children on black. Without the DrawWindowBackground flag, places the
// widget doesn't paint itself stay black, which lets the picture test expect a green part of
// exactly 0.
QImage Render(QWidget *widget)
{
    QImage image(widget->size(), QImage::Format_RGB32);
    image.fill(Qt::black);
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Pixels of the percentage text (white) in the middle of a ring; the arc
// itself never reaches there.
int WhitePixelsInCentre(WLoad *ring)
{
    const QImage image = Render(ring);
    // The middle half of the width and the middle third of the height. For a 90 x 90 ring this is
    // 45 x 30 pixels starting at (22, 30).
    const QRect centre(image.width() / 4, image.height() / 3, image.width() / 2, image.height() / 3);
    int count = 0;
    for (int y = centre.top(); y <= centre.bottom(); ++y)
        for (int x = centre.left(); x <= centre.right(); ++x)
            if (qRed(image.pixel(x, y)) > 200 && qGreen(image.pixel(x, y)) > 200)
                ++count;
    return count;
}

// The item carries no video size; tests hand that to Started() separately, with 0 x 0 for sound.
MediaItem Item(bool audio, const QString &picture = QString())
{
    MediaItem item;
    item.title = QStringLiteral("Lesson");
    item.duration = 60;
    item.audio = audio;
    item.picture = picture;
    return item;
}

} // namespace

class TestPlayerArea : public QObject
{
    Q_OBJECT

private:
    // Holds the database and the pictures. It is declared first, so it is destroyed last, after
    // the area, the settings and the platform that may still use it.
    QTemporaryDir m_dir;
    RecordingPlatform m_platform;
    // Shared by the whole run, so init() has to put back the settings that a test changes.
    std::unique_ptr<Config> m_config;
    std::unique_ptr<WMain> m_main;
    // Set anew by init() for each run and kept so that views() can tell which of the two views is
    // showing.
    QLabel *m_textView = nullptr;
    QLabel *m_examView = nullptr;

    QString PictureFolder() const { return m_dir.filePath(QStringLiteral("data")); }

private slots:
    // Runs once. If a check fails here, Qt Test skips the test functions, so they can rely on the
    // platform, the database and the settings being there.
    void initTestCase()
    {
        InitResources();
        Platform::Install(&m_platform);
        QVERIFY(OpenDatabase(m_dir.path()));
        m_config = std::make_unique<Config>();
        // Saving an image doesn't create missing folders, so this has to come before the pictures
        // are written.
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("data")));
        // Blue is the course picture, green an item's own picture and red the one for the overlay
        // tests.
        WritePicture(QDir(PictureFolder()).filePath(QStringLiteral("course.png")), 300, kBlue);
        WritePicture(QDir(PictureFolder()).filePath(QStringLiteral("song.png")), 300, kGreen);
        WritePicture(QDir(PictureFolder()).filePath(QStringLiteral("square.png")), 300, kRed);
    }

    // A fresh area with both views, a course prepared (painter output) and
    // a size of 1000 x 600.
    void init()
    {
        // outputRecreatedWhenSettingsChange() leaves vquality at 3, so both settings are reset
        // before the area is built. With vgpu off the output is an MVideoC, which several tests
        // cast to.
        m_config->vgpu = false;
        m_config->vquality = 1;
        // The platform object outlives a test; without this, addresses opened earlier would spoil
        // the list comparisons.
        m_platform.opened.clear();
        m_main = std::make_unique<WMain>();
        m_textView = new QLabel(QStringLiteral("text"));
        m_examView = new QLabel(QStringLiteral("exam"));
        m_main->SetViews(m_textView, m_examView);
        m_main->resize(1000, 600);
        m_main->show();
        // Creates the video output. Before this call VideoOutput() is null, as constructedState()
        // checks.
        m_main->PrepareCourse(PictureFolder(), QStringLiteral("course.png"));
    }
    // Runs after each test function and each data row, so no state of the area carries over to the
    // next.
    void cleanup() { m_main.reset(); }

    void constructedState()
    {
        // Uses an area of its own because init() has already prepared a course on m_main.
        WMain area;
        QCOMPARE(area.objectName(), QStringLiteral("main"));
        QCOMPARE(area.minimumSize(), QSize(250, 197));
        QVERIFY(!area.VideoOutput()); // none before the first course
        QVERIFY(area.Load()->isHidden());
        QVERIFY(area.ErrorOverlay()->isHidden());
        QVERIFY(area.Foot()->isHidden());
        QVERIFY(area.SideButton()->isHidden());
        QVERIFY(!area.Logo()->isHidden());
        // The head lies above everything, the start view right below it.
        const QObjectList children = area.children();
        // Qt keeps child widgets in stacking order, with the topmost last, so the positions in
        // this list show what covers what.
        QCOMPARE(children.last(), area.Head());
        QCOMPARE(children.at(children.size() - 2), area.Logo());
    }

    // One side fills the area, the other is rounded and centred. 1000 * 720 / 1280 = 562.5 becomes
    // 563, and the top is (1000 - 563) / 2 = 218, rounded down.
    void videoFit_data()
    {
        QTest::addColumn<QSize>("area");
        QTest::addColumn<QSize>("video");
        QTest::addColumn<QRect>("placed");
        QTest::newRow("wide video, square area: 562.5 rounds up")
            << QSize(1000, 1000) << QSize(1280, 720) << QRect(0, 218, 1000, 563);
        QTest::newRow("tall video, wide area: 337.5 rounds up")
            << QSize(1000, 600) << QSize(720, 1280) << QRect(331, 0, 338, 600);
        QTest::newRow("same aspect fills the area") << QSize(640, 360) << QSize(1280, 720) << QRect(0, 0, 640, 360);
        // 250 * 720 / 1280 = 140.6 becomes 141, and (197 - 141) / 2 gives a top of 28.
        QTest::newRow("minimum area") << QSize(250, 197) << QSize(1280, 720) << QRect(0, 28, 250, 141);
    }
    void videoFit()
    {
        QFETCH(QSize, area);
        QFETCH(QSize, video);
        QFETCH(QRect, placed);
        QCOMPARE(FitVideo(area, video), placed);

        // The same through the area with its real painter output.
        auto *output = dynamic_cast<MVideoC *>(m_main->VideoOutput());
        // Fails here, before the pointer is used, if the area was given another kind of output.
        QVERIFY(output);
        m_main->resize(area);
        m_main->Started(Item(false), video.width(), video.height());
        QVERIFY(!output->isHidden());
        QCOMPARE(output->geometry(), placed);
        // Resizing places it again.
        m_main->resize(area * 2);
        // No second Started() call is made, so the area has to remember the video size and place
        // the output from its own resize.
        QCOMPARE(output->geometry(), QRect(FitVideo(area * 2, video)));
    }

    void fitWithoutVideoSize()
    {
        // A video size of 0 x 0 gives an empty rectangle instead of a division by zero.
        QVERIFY(FitVideo(QSize(1000, 600), QSize(0, 0)).isEmpty());
        // A sound item reports no video size; the hidden output keeps its place.
        m_main->Started(Item(false), 1280, 720);
        // Taken while a 1280 x 720 video is placed. Applying the empty rectangle of the sound item
        // would lose this geometry.
        const QRect before = m_main->VideoOutput()->Widget()->geometry();
        m_main->Started(Item(true), 0, 0);
        QVERIFY(m_main->VideoOutput()->Widget()->isHidden());
        QCOMPARE(m_main->VideoOutput()->Widget()->geometry(), before);
    }

    // Which children a sequence of operations leaves visible.
    void views_data()
    {
        // Operations are keys of the run map in views() and visible names are keys of its children
        // map. The visible list has to be complete, since anything extra on screen fails the row
        // as well.
        QTest::addColumn<QStringList>("operations");
        QTest::addColumn<QStringList>("visible");
        QTest::newRow("start view after an item")
            << QStringList{"loading", "video", "start"} << QStringList{"logo", "head"};
        QTest::newRow("course picture after an item")
            << QStringList{"loading", "video", "picture"} << QStringList{"image", "head"};
        QTest::newRow("loading from the start view") << QStringList{"start", "loading"} << QStringList{"load", "head"};
        QTest::newRow("loading hides an error") << QStringList{"error", "loading"} << QStringList{"load", "head"};
        QTest::newRow("video started") << QStringList{"loading", "video"} << QStringList{"video", "foot", "head"};
        QTest::newRow("sound started") << QStringList{"loading", "sound"} << QStringList{"image", "foot", "head"};
        QTest::newRow("sound after video") << QStringList{"loading", "video", "loading", "sound"}
                                           << QStringList{"image", "foot", "head"};
        QTest::newRow("error during playback")
            << QStringList{"loading", "video", "error"} << QStringList{"error", "head"};
        QTest::newRow("error on the start view") << QStringList{"start", "error"} << QStringList{"error", "head"};
        QTest::newRow("text after a video") << QStringList{"loading", "video", "text"}
                                            << QStringList{"text", "side", "head"};
        QTest::newRow("exam after a text") << QStringList{"loading", "text", "exam"}
                                           << QStringList{"exam", "side", "head"};
    }
    void views()
    {
        QFETCH(QStringList, operations);
        QFETCH(QStringList, visible);
        WMain &area = *m_main;
        const QMap<QString, std::function<void()>> run{
            {"start", [&] { area.ShowStartView(); }},
            {"picture", [&] { area.ShowCoursePicture(); }},
            {"loading", [&] { area.ShowLoading(0, QString()); }},
            {"video", [&] { area.Started(Item(false), 1280, 720); }},
            {"sound", [&] { area.Started(Item(true), 0, 0); }},
            {"error", [&] { area.ShowError(580, 0, QString()); }},
            {"text", [&] { area.ShowText(); }},
            {"exam", [&] { area.ShowExam(); }}};
        // An unknown operation name yields an empty std::function, and calling that throws, so a
        // misspelt row can't pass unnoticed.
        for (const QString &operation : operations)
            run.value(operation)();

        const QMap<QString, QWidget *> children{
            {"logo", area.Logo()},       {"head", area.Head()},          {"image", area.Image()},
            {"load", area.Load()},       {"error", area.ErrorOverlay()}, {"foot", area.Foot()},
            {"side", area.SideButton()}, {"text", m_textView},           {"exam", m_examView},
            {"video", area.VideoOutput()->Widget()}};
        // isHidden() asks about the child's own state, whether or not its window is on screen. The
        // map runs through its keys in sorted order, so the result is sorted already.
        QStringList shown;
        for (auto it = children.begin(); it != children.end(); ++it)
            if (!it.value()->isHidden())
                shown << it.key();
        // The rows list names in reading order, so they are sorted to match the map's order.
        visible.sort();
        QCOMPARE(shown, visible);
    }

    void paintHandsOverTheFrame()
    {
        auto *output = dynamic_cast<MVideoC *>(m_main->VideoOutput());
        m_main->resize(64, 36);
        m_main->Started(Item(false), 64, 36);
        // Brings the loading overlay up over the started video, so the check below proves that the
        // first painted frame takes it away.
        m_main->ShowLoading(0.5, QString());

        FramePtr frame(av_frame_alloc());
        // Format and size must be set before av_frame_get_buffer(), which works out the buffer
        // from them.
        frame->format = AV_PIX_FMT_RGB32;
        frame->width = 64;
        frame->height = 36;
        QCOMPARE(av_frame_get_buffer(frame.get(), 0), 0);
        // Rows are found through linesize because FFmpeg may pad them beyond 64 * 4 = 256 bytes.
        // RGB32 is stored in native byte order, so the 32-bit value 0xFF00FF00 is opaque green,
        // the same as kGreen.
        for (int y = 0; y < 36; ++y)
            std::fill_n(reinterpret_cast<quint32 *>(frame->data[0] + y * frame->linesize[0]), 64, 0xFF00FF00u);
        // release() gives the frame away: Paint() owns it from here, and the test must not free it
        // or touch its data.
        m_main->Paint(frame.release());
        QVERIFY(m_main->Load()->isHidden());
        QCOMPARE(Render(output).pixel(10, 10), kGreen);

        // Without an output the area frees the frame at once.
        WMain bare;
        frame.reset(av_frame_alloc());
        frame->format = AV_PIX_FMT_RGB32;
        frame->width = 4;
        frame->height = 4;
        QCOMPARE(av_frame_get_buffer(frame.get(), 0), 0);
        // A second reference to the pixel buffer makes freeing visible. The count is 2 while the
        // frame lives and falls to 1 once Paint() has freed it.
        AVBufferRef *watched = av_buffer_ref(frame->buf[0]);
        QCOMPARE(av_buffer_get_ref_count(watched), 2);
        bare.Paint(frame.release());
        QCOMPARE(av_buffer_get_ref_count(watched), 1);
        // Drops the test's own reference, the last one, which frees the buffer.
        av_buffer_unref(&watched);
    }

    void outputRecreatedWhenSettingsChange()
    {
        // A QPointer turns null when its widget is destroyed, so it can tell a replaced output
        // from a kept one without reading a dead pointer.
        QPointer<QWidget> first = m_main->VideoOutput()->Widget();
        m_main->PrepareCourse(PictureFolder(), QStringLiteral("course.png"));
        // The same settings must keep the same widget; only a changed setting is a reason to build
        // a new one.
        QCOMPARE(m_main->VideoOutput()->Widget(), first.data());

        m_config->vquality = 3;
        m_main->PrepareCourse(PictureFolder(), QStringLiteral("course.png"));
        // The old output has to be gone when PrepareCourse() returns. Deleting it later from the
        // event loop would fail here.
        QVERIFY(first.isNull());
        QVERIFY(dynamic_cast<MVideoC *>(m_main->VideoOutput()));
        QCOMPARE(m_main->VideoOutput()->Widget()->parentWidget(), m_main.get());
        // Below every overlay.
        QCOMPARE(m_main->children().first(), m_main->VideoOutput()->Widget());
    }

    // An item's own picture wins; without one the course picture from PrepareCourse() is shown.
    void soundItemPicture_data()
    {
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QRgb>("shown");
        QTest::newRow("own picture") << "song.png" << kGreen;
        QTest::newRow("no picture: course picture") << "" << kBlue;
    }
    void soundItemPicture()
    {
        QFETCH(QString, picture);
        QFETCH(QRgb, shown);
        m_main->Started(Item(true, picture), 0, 0);
        QVERIFY(!m_main->Image()->isHidden());
        // (500, 300) is the centre of the 1000 x 600 area, well inside the centred picture.
        QCOMPARE(Render(m_main->Image()).pixel(500, 300), shown);
    }

    // Idle time is counted in calls of Activity(false). The third in a row hides the controls, and
    // Activity(true) brings them back and starts the count again.
    void idleHiding_data()
    {
        QTest::addColumn<bool>("fullScreen");
        QTest::addColumn<bool>("itemOpen");
        QTest::newRow("normal window") << false << true;
        QTest::newRow("full screen") << true << true;
        QTest::newRow("no item: the controls stay hidden") << false << false;
    }
    void idleHiding()
    {
        QFETCH(bool, fullScreen);
        QFETCH(bool, itemOpen);
        WMain &area = *m_main;
        if (fullScreen)
            area.showFullScreen();
        else
            area.show();
        if (itemOpen)
            area.Started(Item(false), 1280, 720);

        // Two idle ticks are still too few to hide anything.
        area.Activity(false);
        area.Activity(false);
        QVERIFY(!area.Head()->isHidden());
        // The foot bar shows only while an item is open, so waking up must not bring it out on an
        // empty area.
        QCOMPARE(!area.Foot()->isHidden(), itemOpen);

        area.Activity(false);
        QVERIFY(area.Head()->isHidden());
        QVERIFY(area.Foot()->isHidden());
        // The cursor vanishes in full screen only; in a normal window it stays an arrow even while
        // the controls are hidden.
        QCOMPARE(area.cursor().shape(), fullScreen ? Qt::BlankCursor : Qt::ArrowCursor);
        area.Activity(false); // later ticks change nothing
        QVERIFY(area.Head()->isHidden());

        area.Activity(true);
        QVERIFY(!area.Head()->isHidden());
        QCOMPARE(!area.Foot()->isHidden(), itemOpen);
        QCOMPARE(area.cursor().shape(), Qt::ArrowCursor);

        // Activity restarts the count.
        area.Activity(false);
        area.Activity(false);
        // Only two ticks have passed since the activity. Had the old count gone on, the head would
        // be hidden now.
        QVERIFY(!area.Head()->isHidden());
    }

    void startedBringsTheHeadBack()
    {
        m_main->showFullScreen();
        // Three idle ticks hide the head, so its return below can only come from Started().
        for (int i = 0; i < 3; ++i)
            m_main->Activity(false);
        QVERIFY(m_main->Head()->isHidden());
        m_main->Started(Item(false), 1280, 720);
        QVERIFY(!m_main->Head()->isHidden());
        QVERIFY(!m_main->Foot()->isHidden());
        QCOMPARE(m_main->cursor().shape(), Qt::ArrowCursor);
    }

    // Where the sidebar lies matters only while it is open: closed gives "side" in both places,
    // open gives "side_on" beside and "side_on_v" below.
    void sidebarIcons_data()
    {
        QTest::addColumn<bool>("below");
        QTest::addColumn<bool>("open");
        QTest::addColumn<QString>("icon");
        QTest::newRow("closed beside") << false << false << "side";
        QTest::newRow("closed below") << true << false << "side";
        QTest::newRow("open beside") << false << true << "side_on";
        QTest::newRow("open below") << true << true << "side_on_v";
    }
    void sidebarIcons()
    {
        QFETCH(bool, below);
        QFETCH(bool, open);
        QFETCH(QString, icon);
        QCOMPARE(m_main->SideButton()->IconName(), QStringLiteral("side")); // closed at first
        m_main->SetSidebarOpen(open);
        // Set after opening, so this call has to refresh the icon by itself: for "open below" it
        // goes from "side_on" to "side_on_v".
        m_main->SetSidebarBelow(below);
        QCOMPARE(m_main->SideButton()->IconName(), icon);
        // The area and the foot bar have a sidebar button each, and the two must agree.
        QCOMPARE(m_main->Foot()->SideButton()->IconName(), icon);
    }

    // Max is hidden while maximised, full while in full screen, and norm shows in either state.
    // With both flags set only norm is left; minimised alone counts as normal.
    void windowStateButtons_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("max");
        QTest::addColumn<bool>("norm");
        QTest::addColumn<bool>("full");
        QTest::newRow("normal") << int(Qt::WindowNoState) << true << false << true;
        QTest::newRow("maximised") << int(Qt::WindowMaximized) << false << true << true;
        QTest::newRow("full screen") << int(Qt::WindowFullScreen) << true << true << false;
        QTest::newRow("maximised and full screen")
            << int(Qt::WindowMaximized | Qt::WindowFullScreen) << false << true << false;
        QTest::newRow("minimised") << int(Qt::WindowMinimized) << true << false << true;
    }
    void windowStateButtons()
    {
        QFETCH(int, state);
        QFETCH(bool, max);
        QFETCH(bool, norm);
        QFETCH(bool, full);
        WHead head;
        QVERIFY(head.NormButton()->isHidden()); // at first
        // Coming from the state that hides the most, so showing again is tested too.
        head.ShowWindowState(Qt::WindowMaximized | Qt::WindowFullScreen);
        // The call before has hidden max and full and shown norm, so the normal row needs all
        // three buttons to change back.
        head.ShowWindowState(Qt::WindowStates(state));
        QCOMPARE(!head.MaxButton()->isHidden(), max);
        QCOMPARE(!head.NormButton()->isHidden(), norm);
        QCOMPARE(!head.FullButton()->isHidden(), full);
    }

    void headButtons()
    {
        WHead head;
        QCOMPARE(head.objectName(), QStringLiteral("HEAD"));
        QCOMPARE(head.height(), 70);
        // The first entry is the icon name used to find the button, the second the signal that its
        // click must send.
        const QList<QPair<QString, const char *>> buttons{
            {"pin", SIGNAL(Pin())},         {"min", SIGNAL(Minimize())},     {"max", SIGNAL(Maximize())},
            {"norm", SIGNAL(Normalize())},  {"full", SIGNAL(FullScreen())}, {"close", SIGNAL(Exit())}};
        for (const auto &entry : buttons) {
            BButton *button = nullptr;
            for (BButton *b : head.findChildren<BButton *>())
                if (b->IconName() == entry.first)
                    button = b;
            QVERIFY2(button, qPrintable(entry.first));
            QSignalSpy spy(&head, entry.second);
            // click() works on a hidden button too, as long as it is enabled. That matters for
            // "norm", which starts out hidden.
            button->click();
            QVERIFY2(spy.count() == 1, qPrintable(entry.first));
        }

        head.ShowPinned(true);
        QCOMPARE(head.PinButton()->IconName(), QStringLiteral("pin_on"));
        head.ShowPinned(false);
        QCOMPARE(head.PinButton()->IconName(), QStringLiteral("pin"));

        head.NameButton()->click();
        // Compares the whole list, so the click must open exactly one page, and the earlier button
        // clicks must have opened none.
        QCOMPARE(m_platform.opened,
                 QList<QUrl>{QUrl(QStringLiteral("https://") + Deployment::Get().homeHost + QStringLiteral("/"))});
    }

    void loadingOverlay()
    {
        MLoad load;
        load.resize(400, 300);
        // Hidden() is the overlay's own answer and isHidden() that of Qt; they are checked
        // together so that they can't drift apart.
        QVERIFY(load.Hidden() && load.isHidden());

        // Fraction 0, no text: the turning ring without percentage or message.
        load.Show(0, QString());
        QVERIFY(!load.Hidden() && !load.isHidden());
        QVERIFY(!load.Ring()->isHidden());
        QVERIFY(load.Ring()->Animating());
        QVERIFY(load.Message()->isHidden());
        QVERIFY(load.HelpButton()->isHidden());
        // At fraction 0 the ring turns without a number, so no white text may appear in its
        // centre.
        QCOMPARE(WhitePixelsInCentre(load.Ring()), 0);

        // 0.42 with the retry message: 42% in the ring, message and help.
        load.Show(0.42, QStringLiteral("Retrying"));
        QVERIFY(!load.isHidden());
        QCOMPARE(load.Message()->text(), QStringLiteral("Retrying"));
        QVERIFY(!load.Message()->isHidden());
        QVERIFY(!load.HelpButton()->isHidden());
        // The exact count depends on the font, so a low limit of 20 pixels is enough to show that
        // the percentage is drawn.
        QVERIFY(WhitePixelsInCentre(load.Ring()) > 20);
        load.HelpButton()->click();
        QCOMPARE(m_platform.opened, QList<QUrl>{QUrl(QStringLiteral("https://") + Deployment::Get().service.host() +
                                                     QStringLiteral("/player/"))});

        // Fraction 1 hides and stops the ring; a second call changes nothing.
        for (int i = 0; i < 2; ++i) {
            load.Show(1, QString());
            QVERIFY(load.Hidden() && load.isHidden());
            // The animation has to stop with the overlay, or a hidden ring would go on causing
            // work.
            QVERIFY(!load.Ring()->Animating());
        }
        // And the next report shows it again, the message gone with an empty text.
        load.Show(0.1, QString());
        QVERIFY(!load.isHidden());
        QVERIFY(load.Ring()->Animating());
        QVERIFY(load.Message()->isHidden());
        QVERIFY(load.HelpButton()->isHidden());
    }

    void imageOverlay()
    {
        MImage image;
        image.resize(1600, 900);
        // The folder has to be set first, because Show() gets just a file name and looks it up
        // there.
        image.SetFolder(PictureFolder());
        image.Show(QStringLiteral("square.png"));
        QVERIFY(!image.isHidden());

        const QImage shot = Render(&image);
        // Two thirds of the shorter side, centred: 600 x 600 at (500, 150).
        for (const QPoint corner : {QPoint(500, 150), QPoint(1099, 150), QPoint(500, 749), QPoint(1099, 749)})
            QCOMPARE(shot.pixel(corner), kRed);
        // Around it the blurred copy at 80%: reddish, never the picture itself.
        for (const QPoint outside : {QPoint(499, 450), QPoint(1100, 450), QPoint(800, 149), QPoint(800, 750),
                                     QPoint(10, 10), QPoint(1590, 890)}) {
            // The first four points lie one pixel outside the picture's edges, so an error of a
            // single pixel in size or place is caught. Flat red stays flat when blurred, so at 80%
            // over black it is about 204 red with no green.
            const QRgb pixel = shot.pixel(outside);
            QVERIFY2(pixel != kRed && qRed(pixel) > 0 && qGreen(pixel) == 0,
                     qPrintable(QStringLiteral("%1,%2: %3").arg(outside.x()).arg(outside.y()).arg(pixel, 0, 16)));
        }
    }

    // The cases in which there is nothing to show; the overlay then has to hide rather than keep
    // the last picture.
    void imageOverlayHides_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("empty name") << "";
        QTest::newRow("missing file") << "absent.png";
        QTest::newRow("not a picture") << "notes.txt";
        QTest::newRow("wider than any screen") << "wide.png";
    }
    void imageOverlayHides()
    {
        QFETCH(QString, name);
        QFile notes(QDir(PictureFolder()).filePath(QStringLiteral("notes.txt")));
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write("not a picture");
        // Closing writes the text out, so the overlay finds real content that fails as an image
        // and not an empty file.
        notes.close();
        // Small on disk, but a picture this wide is refused before decoding.
        QImage wide(kMaxPictureSide + 1, 1, QImage::Format_RGB32);
        wide.fill(Qt::red);
        // One pixel above kMaxPictureSide is the smallest width that is refused, so this row pins
        // the limit itself.
        QVERIFY(wide.save(QDir(PictureFolder()).filePath(QStringLiteral("wide.png"))));
        MImage image;
        image.SetFolder(PictureFolder());
        // Puts up a good picture first. A new overlay may be hidden anyway, so without this the
        // test could pass with the failing name ignored.
        image.Show(QStringLiteral("square.png"));
        image.Show(name);
        QVERIFY(image.isHidden());
    }

    // While busy the button swallows clicks, so one press can't start the same work twice.
    void busyButton_data()
    {
        QTest::addColumn<bool>("busy");
        QTest::addColumn<int>("clicks");
        QTest::newRow("idle") << false << 1;
        QTest::newRow("busy") << true << 0;
    }
    void busyButton()
    {
        QFETCH(bool, busy);
        QFETCH(int, clicks);
        BLoad button(QStringLiteral("Check"));
        button.resize(120, 30);
        button.show();
        QCOMPARE(button.Label()->text(), QStringLiteral("Check"));
        QSignalSpy clicked(&button, &BLoad::Clicked);
        button.SetBusy(busy);
        // The ring is driven through its progress: 0 keeps it turning in view, 1 means finished
        // and hides it.
        button.Ring()->SetProgress(busy ? 0 : 1);
        QCOMPARE(!button.Ring()->isHidden(), busy);
        QTest::mouseClick(&button, Qt::LeftButton);
        // Clicked is the button's own signal and counts 1 when idle and 0 when busy, although the
        // mouse event is the same in both rows.
        QCOMPARE(clicked.count(), clicks);
    }
};

// Supplies main() with a full application object, which the widgets need.
QTEST_MAIN(TestPlayerArea)
#include "tst_playerarea.moc"
