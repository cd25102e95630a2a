// The watched mark of media rows, read from the painted row: a thin bar as
// long as the watched share, a tick once 90% or more was watched, nothing
// for an item never played. The units come from the database, as the course
// screen finds them when it is built.

#include "ContentTestSupport.h"

#include "Colors.h"
#include "Config.h"
#include "Database.h"
#include "Resources.h"
#include "BButton.h"
#include "SCourse.h"
#include "WSegment.h"
#include "WMedia.h"
#include "WatchedMark.h"
#include "WatchedStore.h"
#include "WatchedUnits.h"

#include <QJsonDocument>
#include <QLayout>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Three lessons of 100 s at the top level.
QJsonArray Lessons()
{
    QJsonArray data;
    // i has to stay a single digit: it completes the hex id, and a second digit would make the id
    // one character longer. The time is in milliseconds, so each lesson holds 20 units of 5 s.
    for (int i = 1; i <= 3; ++i)
        data.append(QJsonObject{{"type", "vid"}, {"_id", QStringLiteral("00000000000000000000000%1").arg(i)},
                                {"name", QStringLiteral("Lesson %1").arg(i)}, {"stat", 1}, {"time", 100000},
                                {"size", QJsonArray{100, 0}}, {"cdn", QJsonArray{1, 0}}});
    return data;
}

QByteArray Lesson(int i)
{
    return QByteArray::fromHex(QStringLiteral("00000000000000000000000%1").arg(i).toLatin1());
}

// Columns of the row's last pixel line painted in the accent colour.
int AccentColumns(const QImage &image)
{
    int columns = 0;
    // The colour must match exactly, so a blended edge column would not count. The result is in
    // image pixels, which equal the widget widths it is compared with at a device pixel ratio of
    // 1.
    for (int x = 0; x < image.width(); ++x)
        columns += image.pixelColor(x, image.height() - 1) == QColor(Colors::Current().Mark);
    return columns;
}

// Accent-coloured pixels inside rect (the tick is drawn smoothed).
int AccentPixelsIn(const QImage &image, const QRect &rect)
{
    int pixels = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x) {
            // Blending with the background shifts the colour along the tick's edges, so wide
            // limits replace an exact match: strong blue, some red, little green. White fails on
            // its green of 255, black on its blue of 0.
            const QColor c = image.pixelColor(x, y);
            pixels += c.blue() > 150 && c.red() > 60 && c.green() < 60;
        }
    return pixels;
}

} // namespace

// Drives real course screens over one temporary database that lasts for the whole class. Units
// saved by one test are still there in the next, so the tests use separate media ids: 1 to 3 in
// the first, 11 to 14 in the second.
class TestWatchedRows : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<Config> m_config;
    RecordingWindow m_win;
    RecordingPlatform m_platform;

private slots:
    void initTestCase()
    {
        InitResources();
        QVERIFY(OpenDatabase(m_dir.path()));
        m_config = std::make_unique<Config>();
        Platform::Install(&m_platform);
    }

    void rowsPaintTheirWatchedShare()
    {
        // Lesson 1: 0-40 s; lesson 2: 0-95 s (95%); lesson 3: never played.
        WatchedStore::Save(Lesson(1), WatchedUnits::FromStretches({{0, 8}}));
        // Of the 20 units in 100 s, 8 give 8 / 20 = 0.4 and 19 give 19 / 20 = 0.95. Nothing is
        // saved for lesson 3, which makes it the one never played.
        WatchedStore::Save(Lesson(2), WatchedUnits::FromStretches({{0, 19}}));
        SCourse course(&m_win, nullptr);
        course.resize(400, 600);
        course.Build(m_dir.path(), QJsonObject{{"name", "Course"}}, Lessons(), QJsonObject{});
        QCOMPARE(course.Items().size(), 3);
        auto *partly = qobject_cast<WMedia *>(course.Items()[0]);
        auto *through = qobject_cast<WMedia *>(course.Items()[1]);
        auto *never = qobject_cast<WMedia *>(course.Items()[2]);
        QCOMPARE(partly->WatchedFraction(), 0.4);
        QCOMPARE(through->WatchedFraction(), 0.95);
        // QCOMPARE allows doubles a relative error, which shrinks to nothing at zero, so this
        // passes for exactly 0 alone.
        QCOMPARE(never->WatchedFraction(), 0.0);
        course.show();
        QVERIFY(QTest::qWaitForWindowExposed(&course));

        // The full track is the row's width less the margin on both sides. With a 400 px row and
        // margins of 10 px, a share of 0.4 would give qRound(380 * 0.4) = 152 columns.
        const int margin = partly->layout()->contentsMargins().left();
        const QImage partlyImage = partly->grab().toImage();
        const int barColumns = AccentColumns(partlyImage);
        QCOMPARE(barColumns, qRound((partly->width() - 2 * margin) * 0.4));
        QCOMPARE(partlyImage.pixelColor(margin, partlyImage.height() - 1), QColor(Colors::Current().Mark));
        QVERIFY(partlyImage.pixelColor(margin - 1, partlyImage.height() - 1) != QColor(Colors::Current().Mark));

        const QImage throughImage = through->grab().toImage();
        // Asks the layout function for the tick's rectangle with this row's size and share, so the
        // test holds no coordinates of its own. The checks widen it by a pixel on each side for
        // the smoothed edges.
        const WatchedMark tick = LayoutWatchedMark(through->width(), through->height(), margin, 0.95);
        QVERIFY(!tick.tick.isEmpty());
        QCOMPARE(AccentColumns(throughImage), 0); // no bar once watched through
        QVERIFY(AccentPixelsIn(throughImage, tick.tick.adjusted(-1, -1, 1, 1)) >= 6);

        const QImage neverImage = never->grab().toImage();
        QCOMPARE(AccentColumns(neverImage), 0);
        QCOMPARE(AccentPixelsIn(neverImage, tick.tick.adjusted(-1, -1, 1, 1)), 0);

        // Right to left, the bar grows from the right.
        partly->setLayoutDirection(Qt::RightToLeft);
        const QImage mirrored = partly->grab().toImage();
        QCOMPARE(AccentColumns(mirrored), barColumns);
        // Columns count from 0, so the mirrored bar begins at width - 1 - margin. At 40% it ends
        // well before the left margin, which the next check relies on.
        QCOMPARE(mirrored.pixelColor(partly->width() - 1 - margin, mirrored.height() - 1), QColor(Colors::Current().Mark));
        QVERIFY(mirrored.pixelColor(margin, mirrored.height() - 1) != QColor(Colors::Current().Mark));
        partly->setLayoutDirection(Qt::LeftToRight);

        // A save while it plays moves the bar on.
        partly->SetWatched(WatchedUnits::FromStretches({{0, 12}}));
        // 12 of 20 units is 0.6. SetWatched alone has to be enough: the screen is not built again
        // and nothing is saved.
        QCOMPARE(AccentColumns(partly->grab().toImage()), qRound((partly->width() - 2 * margin) * 0.6));
    }

    // The toggle by the search hides lessons watched through, and segments
    // left with none; texts stay, and the search still applies.
    void unwatchedOnlyHidesLessonsWatchedThrough()
    {
        const QJsonArray data = QJsonDocument::fromJson(R"([
          {"type": "seg", "name": "Seen Part", "stat": 1},
          {"type": "vid", "_id": "000000000000000000000011", "name": "Seen", "stat": 1, "time": 100000, "cdn": [1]},
          {"type": "seg", "name": "Mixed Part", "stat": 1},
          {"type": "vid", "_id": "000000000000000000000012", "name": "Nearly", "stat": 1, "time": 100000, "cdn": [1]},
          {"type": "vid", "_id": "000000000000000000000013", "name": "Half", "stat": 1, "time": 100000, "cdn": [1]},
          {"type": "txt", "_id": "000000000000000000000014", "name": "Notes", "stat": 1, "time": 1}
        ])").array();
        WatchedStore::Save(QByteArray::fromHex("000000000000000000000011"), WatchedUnits::FromStretches({{0, 20}}));
        // 18 of 20 units is exactly 0.9, the lowest share that counts as watched through, so
        // Nearly tests the limit itself while Half stays at 0.5.
        WatchedStore::Save(QByteArray::fromHex("000000000000000000000012"), WatchedUnits::FromStretches({{0, 18}}));
        WatchedStore::Save(QByteArray::fromHex("000000000000000000000013"), WatchedUnits::FromStretches({{0, 10}}));
        SCourse course(&m_win, nullptr);
        course.Build(m_dir.path(), QJsonObject{{"name", "Course"}}, data, QJsonObject{});
        course.show();
        QVERIFY(QTest::qWaitForWindowExposed(&course));
        // Expands each shown segment first, so that an item is missing from the result because of
        // the filters and not because its segment is folded. isVisibleTo also takes hidden parents
        // below the course into account. Segment names come before item titles, whatever the order
        // on screen.
        const auto shown = [&course] {
            QStringList titles;
            for (WSearch *row : course.TopRows()) {
                if (row->isHidden())
                    continue;
                if (auto *segment = qobject_cast<WSegment *>(row)) {
                    segment->SetExpanded(true);
                    titles << segment->Name();
                }
            }
            for (WContent *item : course.Items())
                if (item->isVisibleTo(&course))
                    titles << item->Title();
            return titles;
        };
        const QStringList everything{"Seen Part", "Mixed Part", "Seen", "Nearly", "Half", "Notes"};
        QCOMPARE(shown(), everything);

        QTest::mouseClick(course.UnwatchedButton(), Qt::LeftButton);
        QVERIFY(course.UnwatchedOnly());
        QCOMPARE(course.UnwatchedButton()->IconName(), QStringLiteral("unwatched_on"));
        // Seen Part goes because its one lesson is watched through; Mixed Part stays for Half and
        // Notes.
        QCOMPARE(shown(), (QStringList{"Mixed Part", "Half", "Notes"}));
        course.Search(QStringLiteral("notes"));
        QCOMPARE(shown(), (QStringList{"Mixed Part", "Notes"}));
        // A segment whose title matches still shows, without its watched lessons.
        course.Search(QStringLiteral("seen part"));
        QCOMPARE(shown(), (QStringList{"Seen Part"}));

        course.Search(QString());
        QTest::mouseClick(course.UnwatchedButton(), Qt::LeftButton);
        QVERIFY(!course.UnwatchedOnly());
        QCOMPARE(course.UnwatchedButton()->IconName(), QStringLiteral("unwatched"));
        QCOMPARE(shown(), everything);
    }
};

QTEST_MAIN(TestWatchedRows)
#include "tst_watchedrows.moc"
