// Bookmarks: stored per media item in the local database with the note as
// typed (quotes and SQL characters included, cut at 100 characters) and
// kept when the database is opened again; ticks on the position bar where
// their seconds fall, read from the painted bar, with the note as tool tip;
// rows under the lesson's row, made with the row, that jump, rename and
// delete.

#include "ContentTestSupport.h"

#include "BookmarkNote.h"
#include "BookmarkStore.h"
#include "Colors.h"
#include "Config.h"
#include "Database.h"
#include "Resources.h"
#include "SCourse.h"
#include "WBookmarkRow.h"
#include "WMedia.h"
#include "WSegment.h"
#include "WSlider.h"
#include "WatchedUnits.h"

#include <QApplication>
#include <QHelpEvent>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QToolTip>
#include <QtTest>

#include <memory>

namespace {

// Twelve bytes from 24 hex digits. The course data in rowsUnderTheLesson spells the same digits in
// its _id, which is how a stored bookmark finds its lesson.
const QByteArray kLesson = QByteArray::fromHex("0000000000000000000000e1");
const QByteArray kOther = QByteArray::fromHex("0000000000000000000000e2");

QVector<int> Seconds(const QVector<Bookmark> &bookmarks)
{
    QVector<int> seconds;
    for (const Bookmark &bookmark : bookmarks)
        seconds.append(bookmark.second);
    return seconds;
}

QStringList RowTexts(const WMedia *media)
{
    QStringList texts;
    // Keeps the order of BookmarkRows, so comparing the list checks the order of the rows as well
    // as their texts.
    for (const WBookmarkRow *row : media->BookmarkRows())
        texts << row->Text();
    return texts;
}

// Answers the open note dialog with note (cancels it when note is null);
// false when none is open.
bool AnswerNoteDialog(const QString &note)
{
    // Works on a dialog that is already open, so whatever opened it must have returned without
    // waiting for the answer. Hidden dialogs are passed over, as one answered earlier may still
    // exist; the first visible one is answered and the search ends.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *dialog = qobject_cast<BookmarkNoteDialog *>(widget);
        if (!dialog || !dialog->isVisible())
            continue;
        // Null and empty differ here: QString() rejects the dialog, while "" accepts it with an
        // empty note.
        if (note.isNull()) {
            dialog->reject();
        } else {
            dialog->Field()->setText(note);
            dialog->accept();
        }
        return true;
    }
    return false;
}

} // namespace

// The tests share one database folder, one window and one platform for the whole run. Only the
// bookmarks table is emptied between them, so whatever the window has recorded carries over to
// later tests.
class TestBookmarks : public QObject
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
        // Must come before any test, since init and the store work on the database opened here.
        QVERIFY(OpenDatabase(m_dir.path()));
        m_config = std::make_unique<Config>();
        Platform::Install(&m_platform);
    }

    // Constructing the query with its text runs it at once on the default connection. It runs
    // before each data row too, which is why notesAreStoredAsTyped can expect exactly one bookmark
    // every time.
    void init() { QSqlQuery(QStringLiteral("DELETE FROM bookmarks")); }

    void notesAreStoredAsTyped_data()
    {
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("stored");
        QTest::newRow("plain") << "Proof of the lemma" << "Proof of the lemma";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("quotes") << R"(it's "here")" << R"(it's "here")";
        // Pasted into a statement unbound, this text would close the string and drop the table; it
        // has to come back as plain text.
        QTest::newRow("statement") << "'); DROP TABLE bookmarks; --" << "'); DROP TABLE bookmarks; --";
        // The percent sign and underscore are LIKE wildcards and the question mark is a
        // placeholder, so each would show up if the note were read as SQL.
        QTest::newRow("wildcards") << R"(100% of a_b \ ?)" << R"(100% of a_b \ ?)";
        QTest::newRow("farsi") << "نکته مهم" << "نکته مهم";
        QTest::newRow("too long") << QString(150, 'x') << QString(100, 'x');
    }
    void notesAreStoredAsTyped()
    {
        QFETCH(QString, note);
        QFETCH(QString, stored);
        const qint64 key = BookmarkStore::Add(kLesson, 30, note);
        QVERIFY(key > 0);
        QVector<Bookmark> read = BookmarkStore::Read(kLesson);
        QCOMPARE(read.size(), 1);
        QCOMPARE(read[0].key, key);
        QCOMPARE(read[0].second, 30);
        QCOMPARE(read[0].note, stored);

        QVERIFY(BookmarkStore::Rename(key, note + QStringLiteral("!")));
        // The limit holds for renaming too: in the "too long" row 151 characters go in and the
        // first 100 come back, so the added mark is lost. In the "plain" row it stays.
        QCOMPARE(BookmarkStore::Read(kLesson)[0].note, (note + QStringLiteral("!")).left(100));
        QVERIFY(BookmarkStore::Add(kOther, 5, note));
        QVERIFY(BookmarkStore::Remove(key));
        QVERIFY(BookmarkStore::Read(kLesson).isEmpty());
        // The key is gone by now, so both calls must report false rather than succeed on no row.
        QVERIFY(!BookmarkStore::Remove(key));
        QVERIFY(!BookmarkStore::Rename(key, note));
        // The other item's bookmark, with the same note, is untouched.
        QCOMPARE(BookmarkStore::Read(kOther).size(), 1);
        QCOMPARE(BookmarkStore::Read(kOther)[0].note, stored);
    }

    // By second within an item; kept when the database is opened again; a
    // database that never had one reads as none and refuses changes.
    void keptWhenTheDatabaseOpensAgain()
    {
        // Added out of order, 50 before 10, so that reading 10, 50 shows the sorting and not the
        // order of insertion.
        BookmarkStore::Add(kLesson, 50, "b");
        BookmarkStore::Add(kLesson, 10, "a");
        BookmarkStore::Add(kOther, 5, QString());
        QCOMPARE(Seconds(BookmarkStore::Read(kLesson)), (QVector<int>{10, 50}));

        QTemporaryDir fresh;
        QVERIFY(OpenDatabase(fresh.path()));
        QVERIFY(BookmarkStore::Read(kLesson).isEmpty());
        QVERIFY(BookmarkStore::ReadAll().isEmpty());
        QVERIFY(!BookmarkStore::Rename(1, "x"));

        // Goes back to the shared folder before fresh is destroyed and its folder deleted; the
        // tests that follow need this database open as well.
        QVERIFY(OpenDatabase(m_dir.path()));
        const QHash<QByteArray, QVector<Bookmark>> all = BookmarkStore::ReadAll();
        // Counts media items, not bookmarks: three bookmarks on two items give two entries.
        QCOMPARE(all.size(), 2);
        QCOMPARE(Seconds(all.value(kLesson)), (QVector<int>{10, 50}));
        QCOMPARE(all.value(kLesson)[0].note, QString("a"));
        QCOMPARE(Seconds(all.value(kOther)), (QVector<int>{5}));
    }

    void tickColumns_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<QVector<int>>("seconds");
        QTest::addColumn<QVector<int>>("columns");
        QTest::newRow("two columns a second") << 200 << 100 << QVector<int>{0, 30, 75} << QVector<int>{0, 60, 150};
        // Second 99 falls at 99 * 200 / 100 = 198. Second 100 would fall at 200, outside the bar,
        // and is held at 198, which leaves room for a tick two pixels wide.
        QTest::newRow("the end stays inside") << 200 << 100 << QVector<int>{99, 100} << QVector<int>{198, 198};
        // 300 / 7 is 42.86 and 3 * 300 / 7 is 128.57, so they round to 43 and 129; cutting the
        // fraction would give 42 and 128.
        QTest::newRow("rounded") << 300 << 7 << QVector<int>{1, 3} << QVector<int>{43, 129};
        // A maximum of 0 must not be divided by; the tick goes to column 0.
        QTest::newRow("no length yet") << 200 << 0 << QVector<int>{0} << QVector<int>{0};
    }
    void tickColumns()
    {
        QFETCH(int, width);
        QFETCH(int, maximum);
        QFETCH(QVector<int>, seconds);
        QFETCH(QVector<int>, columns);
        QVector<Bookmark> bookmarks;
        // The key and note are fillers, as the expected columns depend on the seconds alone.
        for (int second : seconds)
            bookmarks.append({0, second, QString()});
        QCOMPARE(LayoutBookmarks(width, maximum, bookmarks), columns);
        // A watched unit starting at the same second starts at the same column.
        for (int i = 0; i < seconds.size(); ++i) {
            // Only a second on a unit boundary has a unit starting there, and one at or past the
            // maximum has none to compare. With maximum 0 even second 0 is skipped.
            if (seconds[i] % WatchedUnits::kUnitSeconds != 0 || seconds[i] >= maximum)
                continue;
            const int unit = seconds[i] / WatchedUnits::kUnitSeconds;
            const QByteArray units = WatchedUnits::FromStretches({{unit, unit + 1}});
            QCOMPARE(LayoutWatched(width, maximum, units).value(0).left, columns[i]);
        }
    }

    // Painted on the real bar, over and under the groove; the tool tip
    // over a tick is its note, or its time without one.
    void ticksArePaintedWithTheirTips()
    {
        WSlider slider(0, 100, 0);
        // With 200 pixels for 100 seconds each second takes two columns, so the bookmarks at 30
        // and 75 are expected at 60 and 150.
        slider.setFixedSize(200, 30);
        slider.SetBookmarks({{1, 30, "intro"}, {2, 75, QString()}});
        slider.show();
        QVERIFY(QTest::qWaitForWindowExposed(&slider));
        const QImage image = slider.grab().toImage();
        const QColor tick(Colors::Current().Bookmark);
        for (int y : {11, 14, 18}) {
            // Both columns of each tick are checked, and the loop below checks pixels just beside
            // them, so a tick that is too wide or shifted fails.
            for (int x : {60, 61, 150, 151})
                QVERIFY2(image.pixelColor(x, y) == tick, qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
            for (int x : {58, 62, 100, 149, 152})
                QVERIFY2(image.pixelColor(x, y) != tick, qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
        }

        // Sends the help event straight to the slider, so no hovering or delay is needed, then
        // reads the text of the tip now shown.
        const auto tipAt = [&slider](int x) {
            const QPoint at(x, 15);
            QHelpEvent help(QEvent::ToolTip, at, slider.mapToGlobal(at));
            QApplication::sendEvent(&slider, &help);
            return QToolTip::text();
        };
        QCOMPARE(tipAt(100), QString()); // first: a tip once shown lingers
        QCOMPARE(tipAt(61), QString("intro"));
        // The tick covers columns 60 and 61, yet 63 still finds it: the tip reaches a little past
        // the painted pixels. 149 does the same on the left of the tick at 150.
        QCOMPARE(tipAt(63), QString("intro"));
        // This bookmark has no note, so its time is shown: 75 seconds is 1:15.
        QCOMPARE(tipAt(149), QString("1:15"));

        slider.SetBookmarks({});
        QVERIFY(slider.grab().toImage().pixelColor(60, 11) != tick);
    }

    // Rows under the lesson, made only once the lesson's row is; a click
    // jumps, the menu renames and deletes, and the window hears of changes.
    void rowsUnderTheLesson()
    {
        // Stored before the course is built, as the lesson is expected to have its bookmarks
        // before it has a row. The key is kept to show later that renaming changes the same
        // bookmark.
        const qint64 intro = BookmarkStore::Add(kLesson, 30, "intro");
        BookmarkStore::Add(kLesson, 75, QString());
        BookmarkStore::Add(kOther, 62, "other");
        // Holds kLesson and a second lesson without bookmarks. kOther is left out, so its bookmark
        // stays in the store without a row.
        const QJsonArray data = QJsonDocument::fromJson(R"([
          {"type": "seg", "name": "Part", "stat": 1},
          {"type": "vid", "_id": "0000000000000000000000e1", "name": "Lesson", "stat": 1, "time": 100000, "cdn": [1]},
          {"type": "vid", "_id": "0000000000000000000000e3", "name": "Plain", "stat": 1, "time": 100000, "cdn": [1]}
        ])").array();
        SCourse course(&m_win, nullptr);
        course.resize(400, 600);
        course.Build(m_dir.path(), QJsonObject{{"name", "Course"}}, data, QJsonObject{});
        course.show();
        QVERIFY(QTest::qWaitForWindowExposed(&course));
        auto *lesson = qobject_cast<WMedia *>(course.FindItem(kLesson));
        auto *plain = qobject_cast<WMedia *>(course.FindItem(QByteArray::fromHex("0000000000000000000000e3")));
        QVERIFY(lesson && plain);
        QCOMPARE(Seconds(lesson->Bookmarks()), (QVector<int>{30, 75}));
        QVERIFY(!lesson->HasRow());
        QVERIFY(lesson->BookmarkRows().isEmpty());

        // The segment starts closed, which is why the lesson had no row above; opening it makes
        // the lesson's row and the bookmark rows together.
        qobject_cast<WSegment *>(course.TopRows().first())->SetExpanded(true);
        QVERIFY(lesson->HasRow());
        // A row reads time, space, note, so a bookmark without a note ends in a space.
        QCOMPARE(RowTexts(lesson), (QStringList{"0:30 intro", "1:15 "}));
        QVERIFY(plain->BookmarkRows().isEmpty());
        WBookmarkRow *second = lesson->BookmarkRows()[1];
        // Waits for the row to show before its position is compared and it is clicked.
        QTRY_VERIFY(second->isVisible());
        QLabel *name = lesson->NameLabel();
        // Both points are mapped into the lesson's coordinates: the top of the bookmark row may
        // not lie above the bottom of the name.
        QVERIFY(second->mapTo(lesson, QPoint()).y() >= name->mapTo(lesson, QPoint(0, name->height())).y());

        QTest::mouseClick(second, Qt::LeftButton);
        QCOMPARE(m_win.jumps.size(), 1);
        QCOMPARE(m_win.jumps[0].first, lesson);
        QCOMPARE(m_win.jumps[0].second, 75);
        QVERIFY(m_win.opened.isEmpty()); // the lesson's own click is not also taken

        // One menu serves both renames and the delete, so its actions must go on working after the
        // row's note has changed.
        QMenu menu;
        lesson->BookmarkRows()[0]->FillMenu(&menu);
        QCOMPARE(menu.actions().size(), 2);
        QCOMPARE(menu.actions()[0]->text(), QString("Rename Bookmark"));
        QCOMPARE(menu.actions()[1]->text(), QString("Delete Bookmark"));
        menu.actions()[0]->trigger();
        // A null answer cancels the dialog, and the stored note must stay as it was.
        QVERIFY(AnswerNoteDialog(QString()));
        QCOMPARE(BookmarkStore::Read(kLesson)[0].note, QString("intro"));
        menu.actions()[0]->trigger();
        QVERIFY(AnswerNoteDialog(R"(the "main" idea)"));
        QCOMPARE(BookmarkStore::Read(kLesson)[0].key, intro);
        QCOMPARE(BookmarkStore::Read(kLesson)[0].note, QString(R"(the "main" idea)"));
        QCOMPARE(RowTexts(lesson), (QStringList{R"(0:30 the "main" idea)", "1:15 "}));
        // Exactly one entry after two tries: the cancelled rename is not reported, the accepted
        // one is.
        QCOMPARE(m_win.changed, (QList<WMedia *>{lesson}));

        menu.actions()[1]->trigger();
        QCOMPARE(Seconds(BookmarkStore::Read(kLesson)), (QVector<int>{75}));
        QCOMPARE(RowTexts(lesson), (QStringList{"1:15 "}));
        // Deleting from the lesson leaves the bookmark of the item outside the course alone.
        QCOMPARE(BookmarkStore::Read(kOther).size(), 1);

        // This lesson already has its row, so the new bookmark must get one at once, without
        // closing and opening the segment.
        plain->AddBookmark(5, "start");
        QCOMPARE(RowTexts(plain), (QStringList{"0:05 start"}));
        // One report each for the accepted rename, the delete and this addition.
        QCOMPARE(m_win.changed.size(), 3);
    }
};

QTEST_MAIN(TestBookmarks)
#include "tst_bookmarks.moc"
