/*
 * Checks the player's small controls by driving real widgets and reading back their texts, values,
 * signals and pixels. Mouse and help events go straight to the widgets through QTest or sendEvent,
 * and results are compared with numbers worked out from the widget size. The foot bar ties the
 * parts together: Setup() takes an item, ShowPosition() moves the slider without a signal, and a
 * click or drag comes back as valueChanged. The helpers for time text, chapter lookup, volume SVG
 * and rate labels are checked mostly through data tables. Test functions build their own widgets
 * and share no state.
 */
#include <QApplication>
#include <QFile>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QStyleOptionSlider>
#include <QTest>
#include <QToolTip>

#include "BButton.h"
#include "LTime.h"
#include "Resources.h"
#include "SVGIconEngine.h"
#include "WFoot.h"
#include "WGain.h"
#include "WRate.h"
#include "WSlider.h"
#include "WatchedUnits.h"

namespace {
// Invisible first character of the chapter and title labels. Comparing a label with the bare name
// would fail without it.
const QChar RightToLeftMark(0x200F);

MediaItem Item(int duration, const QVector<Chapter> &chapters = {})
{
    MediaItem item;
    item.title = QStringLiteral("Lesson");
    item.duration = duration;
    item.chapters = chapters;
    return item;
}

// QTest's mouse move only moves the cursor; a drag needs a move with the
// button held.
void Drag(QWidget *widget, int x)
{
    const QPoint at(x, widget->height() / 2);
    // A move event carries NoButton as its cause and LeftButton as the held state; the slider sees
    // a drag through the latter. sendEvent() delivers at once, so the caller can check the result
    // on the next line.
    QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

// Point at a fraction of the width, halfway down. On a 200 pixel wide slider 0.25 gives x = 50; a
// fraction of 1.0 would land one column past the right edge.
QPoint At(const QWidget *widget, double fraction)
{
    return QPoint(qRound(widget->width() * fraction), widget->height() / 2);
}

// Asks the style where it draws the handle, so the tests don't depend on one style's handle size.
// It uses sliderPosition as well as value because the two differ while a drag is under way.
QRect HandleRect(WSlider *slider)
{
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = Qt::Horizontal;
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    return slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
}

// Collects the opacity values in document order, so inner comes before outer in the test picture.
// The pattern needs exactly one space after the colon and a closing semicolon, and a property
// whose name merely ends in "opacity" would match too.
QStringList Opacities(const QByteArray &svg)
{
    QStringList values;
    QRegularExpression attribute(QStringLiteral("opacity: ([^;]*);"));
    auto match = attribute.globalMatch(QString::fromUtf8(svg));
    while (match.hasNext())
        values << match.next().captured(1);
    return values;
}
}

// Qt Test runs the private slots in the order declared here and pairs a function with its table by
// the _data suffix. A new test has to be declared here to run.
class TestControls : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the first test, so the resources are set up before gainSvg() opens the
    // volume picture by its resource path.
    void initTestCase() { InitResources(); }

    void timeText_data();
    void timeText();
    void timeLabelToggles();
    void setupAndChapterLabel();
    void dragSeeksOnlyOnRelease();
    void clickRespectsDownloadedPart();
    void chapterTips_data();
    void chapterTips();
    void grooveColumns();
    void watchedMarkUnderTheGroove();
    void gainSvg_data();
    void gainSvg();
    void gainOpacityRendering();
    void muteToggle();
    void hoverWidens();
    void rateLabel_data();
    void rateLabel();
};

// The duration alone picks the format for both halves: seconds below 60, M:SS below 600, MM:SS
// below 3600, and H:MM:SS from there on. The rows sit on both sides of these limits, for example
// 59 and 60, or 599 and 600.
void TestControls::timeText_data()
{
    QTest::addColumn<int>("duration");
    QTest::addColumn<int>("position");
    QTest::addColumn<bool>("remaining");
    QTest::addColumn<QString>("text");
    QTest::newRow("45 s") << 45 << 0 << false << "00/45";
    QTest::newRow("45 s remaining") << 45 << 0 << true << "-45/45";
    QTest::newRow("2 h") << 7200 << 5 << false << "0:00:05/2:00:00";
    // 7200 - 5 = 7195 seconds left, which is 1:59:55. The total after the slash stays the full
    // duration.
    QTest::newRow("2 h remaining") << 7200 << 5 << true << "-1:59:55/2:00:00";
    QTest::newRow("59 s") << 59 << 7 << false << "07/59";
    QTest::newRow("1 min") << 60 << 7 << false << "0:07/1:00";
    QTest::newRow("below 10 min") << 599 << 125 << true << "-7:54/9:59";
    QTest::newRow("10 min") << 600 << 65 << false << "01:05/10:00";
    QTest::newRow("59:59") << 3599 << 3599 << false << "59:59/59:59";
    QTest::newRow("1 h") << 3600 << 61 << false << "0:01:01/1:00:00";
    // The position may run past the duration: 45 - 47 = -2 is held at 0, so the text shows "-00"
    // and not a second minus sign.
    QTest::newRow("past the end") << 45 << 47 << true << "-00/45";
}

void TestControls::timeText()
{
    QFETCH(int, duration);
    QFETCH(int, position);
    QFETCH(bool, remaining);
    QFETCH(QString, text);
    QCOMPARE(TimeText(duration, position, remaining), text);
}

// The click switches between elapsed and remaining time, and the choice must outlast position
// reports: at 10 of 45 seconds the label still counts down and reads -35.
void TestControls::timeLabelToggles()
{
    WFoot foot;
    foot.Setup(Item(45));
    auto *time = foot.findChild<LTime *>();
    QVERIFY(time);
    QCOMPARE(time->text(), QStringLiteral("00/45"));
    QTest::mouseClick(time, Qt::LeftButton);
    QCOMPARE(time->text(), QStringLiteral("-45/45"));
    foot.ShowPosition(10);
    QCOMPARE(time->text(), QStringLiteral("-35/45"));
    QTest::mouseClick(time, Qt::LeftButton);
    QCOMPARE(time->text(), QStringLiteral("10/45"));
}

void TestControls::setupAndChapterLabel()
{
    WFoot foot;
    foot.resize(800, 125);
    foot.show();
    // Attached before Setup(), so it also catches signals caused by the new range. Position
    // changes that come from the player must stay silent, or they would be taken for seeks.
    QSignalSpy seeks(foot.Position(), &QSlider::valueChanged);
    {
        // The item of a queued Started report dies after the call.
        const MediaItem item = Item(100, {{QStringLiteral("Intro"), 10}, {QStringLiteral("Part Two"), 40}});
        foot.Setup(item);
    }
    auto *chapter = foot.findChild<QLabel *>(QStringLiteral("chapter"));
    QVERIFY(chapter);
    QCOMPARE(foot.Position()->maximum(), 100);
    QCOMPARE(foot.Position()->Downloaded(), 0.0);
    QVERIFY(chapter->isHidden());

    const struct {
        int seconds;
        QString chapter;  // empty: hidden
    } steps[] = {{5, {}}, {10, "Intro"}, {39, "Intro"}, {41, "Part Two"}, {2, {}}, {12, "Intro"}};
    // The steps also go backwards. From 41 to 2 the label has to hide again, and at 12 it has to
    // return with the earlier name. A chapter begins exactly at its start second, as 10 shows.
    for (const auto &step : steps) {
        foot.ShowPosition(step.seconds);
        QCOMPARE(foot.Position()->value(), step.seconds);
        QCOMPARE(chapter->isHidden(), step.chapter.isEmpty());
        if (!step.chapter.isEmpty())
            QCOMPARE(chapter->text(), RightToLeftMark + step.chapter);
    }
    // The slider's value has changed six times by now, yet nothing was emitted.
    QCOMPARE(seeks.count(), 0);

    // A new item without chapters must drop the old ones; otherwise second 50 would still show
    // "Part Two", which started at 40.
    foot.Setup(Item(100));
    QVERIFY(chapter->isHidden());
    foot.ShowPosition(50);
    QVERIFY(chapter->isHidden());

    auto *title = foot.findChild<QLabel *>(QStringLiteral("title"));
    MediaItem longItem = Item(100);
    // 200 wide letters can't fit, so the title is cut and ends in an ellipsis (U+2026). The 300
    // pixel limit covers the whole label text, including the mark in front.
    longItem.title = QString(200, QLatin1Char('w'));
    foot.Setup(longItem);
    QVERIFY(title->text().startsWith(RightToLeftMark));
    QVERIFY(title->text().endsWith(QChar(0x2026)));
    QVERIFY(title->fontMetrics().horizontalAdvance(title->text()) <= 300);
}

void TestControls::dragSeeksOnlyOnRelease()
{
    WFoot foot;
    foot.resize(800, 125);
    foot.show();
    QVERIFY(QTest::qWaitForWindowExposed(&foot));
    foot.Setup(Item(100));
    WSlider *slider = foot.Position();
    // With everything downloaded no limit gets in the way of the drag.
    slider->SetDownloaded(100);
    QSignalSpy seeks(slider, &QSlider::valueChanged);

    // The press has to hit the handle itself to start a drag; elsewhere on the groove it would
    // count as a click there.
    QTest::mousePress(slider, Qt::LeftButton, {}, HandleRect(slider).center());
    Drag(slider, At(slider, 0.5).x());
    const int dragged = slider->sliderPosition();
    // The handle's width and the grip point shift the result a little, hence the tolerance of 3.
    // The exact value is kept in dragged, and later checks compare against that.
    QVERIFY2(qAbs(dragged - 50) <= 3, qPrintable(QString::number(dragged)));
    QCOMPARE(seeks.count(), 0);

    // A report arriving in mid-drag must not pull the handle from under the mouse or emit a seek.
    foot.ShowPosition(10);
    QCOMPARE(slider->sliderPosition(), dragged);
    QCOMPARE(seeks.count(), 0);

    QTest::mouseRelease(slider, Qt::LeftButton, {}, At(slider, 0.5));
    // The whole drag amounts to one seek, sent on release, with the position the handle already
    // showed.
    QCOMPARE(seeks.count(), 1);
    QCOMPARE(seeks.at(0).at(0).toInt(), dragged);

    // After the release reports move the handle again, without seeking.
    foot.ShowPosition(20);
    QCOMPARE(slider->value(), 20);
    QCOMPARE(seeks.count(), 1);
}

void TestControls::clickRespectsDownloadedPart()
{
    WFoot foot;
    foot.resize(800, 125);
    foot.show();
    QVERIFY(QTest::qWaitForWindowExposed(&foot));
    foot.Setup(Item(100));
    WSlider *slider = foot.Position();
    slider->SetDownloaded(50);
    QSignalSpy seeks(slider, &QSlider::valueChanged);

    // 75 lies past the downloaded 50, so the click is ignored: the value stays at 0 and nothing is
    // emitted.
    QTest::mouseClick(slider, Qt::LeftButton, {}, At(slider, 0.75));
    QCOMPARE(slider->value(), 0);
    QCOMPARE(seeks.count(), 0);

    QTest::mouseClick(slider, Qt::LeftButton, {}, At(slider, 0.25));
    QCOMPARE(seeks.count(), 1);
    QVERIFY2(qAbs(slider->value() - 25) <= 3, qPrintable(QString::number(slider->value())));

    // A drag past the downloaded part is held at its edge.
    QTest::mousePress(slider, Qt::LeftButton, {}, At(slider, 0.25));
    Drag(slider, At(slider, 0.95).x());
    QTest::mouseRelease(slider, Qt::LeftButton, {}, At(slider, 0.95));
    // One more signal than after the click: the drag to 95 seeks once, to about 50, instead of
    // being dropped like the click at 75.
    QCOMPARE(seeks.count(), 2);
    QVERIFY2(slider->value() >= 45 && slider->value() <= 51, qPrintable(QString::number(slider->value())));
}

// The result is an index into the chapter list, or -1 where no chapter covers the column. The
// second chapter starts at 50 in every row.
void TestControls::chapterTips_data()
{
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("firstStart");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("chapter");
    // Width 202: marks at round(200 * start / maximum).
    QTest::newRow("first mark") << 100 << 0 << 0 << 0;
    QTest::newRow("just before second") << 100 << 0 << 99 << 0;
    QTest::newRow("on second mark") << 100 << 0 << 100 << 1;
    QTest::newRow("right end") << 100 << 0 << 201 << 1;
    // A first chapter at 10 has its mark at round(200 * 10 / 100) = 20, so column 19 is still
    // before it and gives -1.
    QTest::newRow("before first mark") << 100 << 10 << 19 << -1;
    QTest::newRow("on late first mark") << 100 << 10 << 20 << 0;
    // With a maximum of 0 the formula would divide by zero, so the answer must be -1.
    QTest::newRow("no maximum") << 0 << 0 << 50 << -1;
}

void TestControls::chapterTips()
{
    QFETCH(int, maximum);
    QFETCH(int, firstStart);
    QFETCH(int, x);
    QFETCH(int, chapter);
    const QVector<Chapter> chapters{{QStringLiteral("Intro"), firstStart}, {QStringLiteral("Middle"), 50}};
    QCOMPARE(ChapterAt(202, maximum, chapters, x), chapter);
}

void TestControls::grooveColumns()
{
    const QVector<Chapter> chapters{{QStringLiteral("Intro"), 0}, {QStringLiteral("Middle"), 50}};
    WSlider slider(0, 100, 30);
    slider.setFixedSize(200, 30);
    // The slider is given a pointer to the list. The list is declared first and so destroyed after
    // the slider.
    slider.SetChapters(&chapters);
    slider.SetDownloaded(60);

    // Chapter hover shows the chapter's name.
    slider.show();
    QVERIFY(QTest::qWaitForWindowExposed(&slider));
    // Column 150 lies right of the second chapter's mark at 99, so its tip is expected.
    const QPoint tipAt(150, 15);
    QHelpEvent help(QEvent::ToolTip, tipAt, slider.mapToGlobal(tipAt));
    QApplication::sendEvent(&slider, &help);
    QCOMPARE(QToolTip::text(), QStringLiteral("Middle"));

    // Two units per column: played up to 60, downloaded up to 120, chapter
    // gaps at 99-100 and, for the chapter at 0, column 0.
    const QColor played("#61D"), downloaded("#CCC"), track("#555");
    // An invalid colour stands for a gap column. Column 45 is below 60 and gives played, 110 gives
    // downloaded, 150 gives track.
    auto expected = [&](int x) -> QColor {
        if (x == 0 || x == 99 || x == 100)
            return QColor();
        return x < 60 ? played : x < 120 ? downloaded : track;
    };
    const QImage image = slider.grab().toImage();
    const QRect handle = HandleRect(&slider);
    int checked = 0;
    for (int x = 0; x < 200; ++x) {
        // The handle covers the groove, and its smoothed edges can tint one more column on either
        // side, so these are left out.
        if (x >= handle.left() - 1 && x <= handle.right() + 1)
            continue;
        for (int y : {14, 15}) {
            const QColor pixel = image.pixelColor(x, y);
            const QColor want = expected(x);
            if (want.isValid())
                QVERIFY2(pixel == want, qPrintable(QStringLiteral("column %1 row %2: %3").arg(x).arg(y).arg(pixel.name())));
            else
                QVERIFY2(pixel != played && pixel != downloaded && pixel != track,
                         qPrintable(QStringLiteral("gap column %1 painted").arg(x)));
        }
        ++checked;
    }
    // Guards against an empty test: if the handle rectangle came out too large, the loop would
    // skip its columns and pass without checking much.
    QVERIFY(checked > 150);
    QCOMPARE(image.pixelColor(50, 10), image.pixelColor(50, 25));  // only the two middle rows
    // Row 13 lies directly above the groove, so played colour there would mean the groove has
    // grown thicker.
    QVERIFY(image.pixelColor(50, 13) != played);
}

void TestControls::watchedMarkUnderTheGroove()
{
    // A 100-second item on 200 columns: two columns a second. Watched 0-20 s
    // and 50-60 s, the last unit (95-100 s) too.
    WSlider slider(0, 100, 0);
    slider.setFixedSize(200, 30);
    // Stretches count units of 5 seconds with the end left out: {0, 4} is 0 to 20 s, {10, 12} is
    // 50 to 60 s and {19, 20} is 95 to 100 s. On this slider a unit is 10 columns wide.
    const QByteArray units = WatchedUnits::FromStretches({{0, 4}, {10, 12}, {19, 20}});
    QCOMPARE(LayoutWatched(200, 100, units).size(), 3);
    // right is the last column inside the stretch: 20 s take 40 columns, 0 to 39.
    QCOMPARE(LayoutWatched(200, 100, units).at(0).right, 39);
    slider.SetWatched(units);
    slider.show();
    QVERIFY(QTest::qWaitForWindowExposed(&slider));

    const QImage image = slider.grab().toImage();
    const QRect handle = HandleRect(&slider);
    // Column 70 is second 35, which is unwatched, so the row below the groove shows its plain
    // background there.
    const QColor background = image.pixelColor(70, 16);
    int marked = 0;
    for (int x = 0; x < 200; ++x) {
        if (x >= handle.left() - 1 && x <= handle.right() + 1)
            continue;
        const bool watched = x < 40 || (x >= 100 && x < 120) || x >= 190;
        const QColor pixel = image.pixelColor(x, 16);
        // Checks both directions: watched columns must differ from the background and unwatched
        // ones must match it.
        QVERIFY2((pixel != background) == watched, qPrintable(QStringLiteral("column %1: %2").arg(x).arg(pixel.name())));
        // Subtle: fainter than the played colour, and the groove keeps its own.
        if (watched) {
            QVERIFY(pixel != QColor("#61D"));
            QCOMPARE(image.pixelColor(x, 15), QColor("#CCC"));
            ++marked;
        }
    }
    // 40 + 20 + 10 = 70 columns are watched. The handle at 0 hides some of them, but more than 50
    // must have been checked.
    QVERIFY(marked > 50);
    QCOMPARE(image.pixelColor(110, 17), image.pixelColor(70, 17)); // one line only

    slider.SetWatched(QByteArray());
    QCOMPARE(slider.grab().toImage().pixelColor(110, 16), background);
}

// The inner arc gets volume / 50 and the outer one volume / 50 - 1. For 33 that is 0.66 and -0.34.
// Values outside 0 to 1 are written as they come, since gainOpacityRendering() shows that drawing
// clamps them.
void TestControls::gainSvg_data()
{
    QTest::addColumn<int>("volume");
    QTest::addColumn<QStringList>("opacities");  // inner, outer
    QTest::newRow("25") << 25 << QStringList{"0.5", "-0.5"};
    QTest::newRow("100") << 100 << QStringList{"2", "1"};
    QTest::newRow("0") << 0 << QStringList{"0", "-1"};
    QTest::newRow("50") << 50 << QStringList{"1", "0"};
    QTest::newRow("33") << 33 << QStringList{"0.66", "-0.34"};
}

void TestControls::gainSvg()
{
    QFETCH(int, volume);
    QFETCH(QStringList, opacities);
    const QByteArray svg = "<path id=\"inner\" style=\"opacity: 1;\"/><path id=\"outer\" style=\"opacity: 0;\"/>";
    const QByteArray rewritten = GainSvg(svg, volume);
    QCOMPARE(Opacities(rewritten), opacities);
    QVERIFY(rewritten.startsWith("<path id=\"inner\" style=\"opacity: "));

    // The picture the control really uses carries each attribute once.
    QFile file(QStringLiteral(":/img/volume.svg"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray volumeSvg = file.readAll();
    // The rewrite depends on these exact spellings, so an edited picture has to keep each of them
    // once, spaces included.
    QCOMPARE(volumeSvg.count("opacity: 1;"), 1);
    QCOMPARE(volumeSvg.count("opacity: 0;"), 1);
    QCOMPARE(Opacities(GainSvg(volumeSvg, volume)).size(), 2);
}

void TestControls::gainOpacityRendering()
{
    // Opacities outside 0..1 must render clamped: hidden below 0, opaque above 1.
    const QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20\" height=\"10\" viewBox=\"0 0 20 10\">"
                           "<rect x=\"0\" y=\"0\" width=\"10\" height=\"10\" fill=\"#FFF\" style=\"opacity: 1;\"/>"
                           "<rect x=\"10\" y=\"0\" width=\"10\" height=\"10\" fill=\"#FFF\" style=\"opacity: 0;\"/></svg>";
    // 25 gives 0.5 for the inner half, and 0.5 * 255 is about 128; the outer half gets -0.5 and
    // vanishes. 75 gives 1.5, drawn as 255, and 0.5, drawn as 128.
    const struct {
        int volume;
        int innerAlpha;
        int outerAlpha;
    } cases[] = {{25, 128, 0}, {100, 255, 255}, {0, 0, 0}, {75, 255, 128}};
    for (const auto &c : cases) {
        SVGIconEngine engine(GainSvg(svg, c.volume));
        const QImage image = engine.pixmap(QSize(20, 10), QIcon::Normal, QIcon::Off).toImage();
        // (5, 5) is inside the left rectangle and (15, 5) inside the right one, both away from the
        // edges. The tolerance of 2 allows for rounding in the renderer.
        QVERIFY2(qAbs(qAlpha(image.pixel(5, 5)) - c.innerAlpha) <= 2, qPrintable(QString::number(c.volume)));
        QVERIFY2(qAbs(qAlpha(image.pixel(15, 5)) - c.outerAlpha) <= 2, qPrintable(QString::number(c.volume)));
    }
}

void TestControls::muteToggle()
{
    WGain gain;
    QSignalSpy changes(gain.Slider(), &QSlider::valueChanged);
    // The second argument tells absolute (false) from relative (true). Unlike ShowPosition() on
    // the foot bar, this does emit valueChanged.
    gain.SetValue(80, false);
    QTest::mouseClick(gain.Button(), Qt::LeftButton);
    QCOMPARE(gain.Slider()->value(), 0);
    QTest::mouseClick(gain.Button(), Qt::LeftButton);
    // Unmuting goes to a fixed 50, not back to the 80 set before muting.
    QCOMPARE(gain.Slider()->value(), 50);
    QCOMPARE(changes.count(), 3);

    // Wheel and key steps are relative and stay in range.
    gain.SetValue(0, false);
    gain.SetValue(-1, true);
    QCOMPARE(gain.Slider()->value(), 0);
    gain.SetValue(100, false);
    gain.SetValue(1, true);
    QCOMPARE(gain.Slider()->value(), 100);
    gain.SetValue(-1, true);
    QCOMPARE(gain.Slider()->value(), 99);
}

void TestControls::hoverWidens()
{
    WFoot foot;
    foot.resize(800, 125);
    foot.show();
    QVERIFY(QTest::qWaitForWindowExposed(&foot));
    // At rest the rate control is its label: 36 wide, or wider where the
    // font needs it for every rate.
    auto *rateLabel = foot.Rate()->findChild<QLabel *>();
    const int rateRest = rateLabel->width();
    QVERIFY(rateRest >= 36);
    // Walks the rates from 0.5 to 4.0 in steps of 0.1, so no label needs more room than the
    // resting width and gets cut off.
    for (int step = 0; step <= 35; ++step) {
        foot.Rate()->SetLabel(RateLabel(StepRate(step)));
        QVERIFY2(rateLabel->sizeHint().width() <= rateRest, qPrintable(rateLabel->text()));
    }
    foot.Rate()->SetLabel(RateLabel(1.0));
    const struct {
        QWidget *control;
        QWidget *slider;
        int rest;
    } controls[] = {{foot.Gain(), foot.Gain()->Slider(), 42}, {foot.Rate(), foot.Rate()->Slider(), rateRest}};
    for (const auto &c : controls) {
        QCOMPARE(c.control->width(), c.rest);
        QVERIFY(!c.slider->isVisible());
        // Enter and leave are sent by hand, so the real cursor position doesn't matter. The width
        // is read right after, so the control has to resize within the event handler.
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(c.control, &enter);
        QCOMPARE(c.control->width(), 170);
        QVERIFY(c.slider->isVisible());
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(c.control, &leave);
        QCOMPARE(c.control->width(), c.rest);
        QVERIFY(!c.slider->isVisible());
    }
    // Widening and narrowing must leave the rate text alone.
    QCOMPARE(foot.Rate()->Label(), QStringLiteral("1.0x"));
}

// The rate is 0.5 + step / 10, printed with one decimal: step 6 gives 1.1 and step 35 gives 4.0.
// Whole rates keep their ".0".
void TestControls::rateLabel_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<QString>("label");
    QTest::newRow("10") << 10 << "1.5x";
    QTest::newRow("0") << 0 << "0.5x";
    QTest::newRow("5") << 5 << "1.0x";
    QTest::newRow("6") << 6 << "1.1x";
    QTest::newRow("35") << 35 << "4.0x";
}

void TestControls::rateLabel()
{
    QFETCH(int, step);
    QFETCH(QString, label);
    QCOMPARE(RateLabel(StepRate(step)), label);
}

// Supplies main() with an application object. The moc output is included below because the
// Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestControls)
#include "tst_controls.moc"
