/*
 * Checks the course list screen from its database rows to the cards, menus, dialogs and files on
 * disk. Each test starts from the database, settings and recorders that init() makes anew, builds
 * an SCourses and calls Reload(), which turns the rows into cards with the most recently used
 * first. It then acts through clicks, keys, menu entries or direct calls and compares the cards,
 * the table rows, the folder contents and what the recorders noted. Rows have to be in place
 * before Reload(), while cards made in idle time and signals sent later are awaited through the
 * event loop.
 */
#include "CoursesFixture.h"
#include "BookmarkStore.h"
#include "Colors.h"
#include "Config.h"
#include "Database.h"
#include "Deployment.h"
#include "SCourses.h"
#include "WCourse.h"
#include "WLoad.h"
#include "WProgressLine.h"
#include "WatchedStore.h"
#include "WatchedUnits.h"

#include <QDir>
#include <QImage>
#include <QDirIterator>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <memory>

namespace {
// Ids are 12 raw bytes. The URLs, folder names and SQL literals further down spell the same ids in
// hex, so a value changed here has to be changed there too.
const QByteArray kLid = QByteArray::fromHex("00112233445566778899aabb");
const QByteArray kCidA = QByteArray::fromHex("0000000000000000000000a1");
const QByteArray kCidB = QByteArray::fromHex("0000000000000000000000b2");
const QByteArray kCidC = QByteArray::fromHex("0000000000000000000000c3");

QString Info(const QString &name, const QString &desc)
{
    // The texts go into the JSON unescaped, so they must hold no double quote or backslash; the
    // markup used below has single quotes. Passing both to one arg() call keeps a %1 inside the
    // name from being filled with the description.
    return QStringLiteral("{\"name\":\"%1\",\"desc\":\"%2\"}").arg(name, desc);
}

// Counts the filter passes the search field starts.
class CountingCourses : public SCourses
{
public:
    using SCourses::SCourses;
    void Search(const QString &text) override
    {
        searches << text;
        SCourses::Search(text);
    }
    QStringList searches;
};

QStringList VisibleNames(SCourses &screen)
{
    QStringList names;
    // isHidden() reports just the card's own flag, so the names come out right even while the
    // screen or its body is hidden. They are lower-case and in card order.
    for (WCourse *card : screen.Cards())
        if (!card->isHidden())
            names << card->NameKey();
    return names;
}

QString PathInDatabase(const QByteArray &cid)
{
    QSqlQuery query;
    query.prepare("SELECT path FROM courses WHERE cid = ?");
    query.addBindValue(cid);
    query.exec();
    // The marker tells a deleted row from one with an empty path.
    return query.next() ? query.value(0).toString() : QStringLiteral("<no row>");
}
}

class TestCourses : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test. New recorders are assigned over the old ones, so their addresses stay
    // the same while the lists are emptied and the answers return to their defaults.
    void init()
    {
        m_dir.reset(new QTemporaryDir);
        QVERIFY(OpenDatabase(m_dir->filePath("profile")));
        // Destroys the old Config before the next is constructed; the assignment alone would do it
        // the other way round.
        m_config.reset();
        m_config = std::make_unique<Config>();
        m_platform = RecordingPlatform();
        Platform::Install(&m_platform);
        m_window = RecordingWindow();
    }

    void emptyLibraryShowsTheNotice()
    {
        SCourses screen(&m_window);
        // Reload() returns false when there is no card to show, here for want of rows and in
        // databaseErrorGoesToTheWindow because the query fails. The notice and dbErrors tell the
        // two apart.
        QVERIFY(!screen.Reload());
        QVERIFY(screen.isVisible() && screen.isEnabled());
        QVERIFY(screen.Cards().isEmpty());
        QVERIFY(screen.EmptyNotice() && screen.EmptyNotice()->isVisible());
        QVERIFY(m_window.dbErrors.isEmpty());

        // A course added later replaces the notice.
        AddCourse(kLid, kCidA, Info("Algebra", ""), "/a", 10);
        QVERIFY(screen.Reload());
        QVERIFY(!screen.EmptyNotice());
        QCOMPARE(screen.Cards().size(), 1);
    }

    void listsCoursesByLastUseAndOpensOnClick()
    {
        AddCourse(kLid, kCidA, Info("Algebra", "numbers"), "/a", 10);
        AddCourse(kLid, kCidB, Info("Biology", "cells"), "/b", 30);
        // Info that does not parse must not drop the course: its card is listed with an empty
        // name, between the others by its last use of 20.
        AddCourse(kLid, kCidC, "not json", "/c", 20);
        SCourses screen(&m_window);
        QVERIFY(screen.Reload());
        QVERIFY(screen.isVisible() && screen.isEnabled());
        QCOMPARE(VisibleNames(screen), (QStringList{"biology", "", "algebra"}));
        QCOMPARE(screen.Cards().first()->Path(), QString("/b"));

        QTest::mouseClick(screen.Cards().last(), Qt::LeftButton);
        QCOMPARE(m_window.opened, QList<QByteArray>{kLid + '/' + kCidA});

        // Leaving for a course disables the list until the next rebuild,
        // which follows the new order by last use.
        screen.Leave();
        QVERIFY(screen.isHidden() && !screen.isEnabled());
        // Qt delivers no mouse events to a disabled widget, so the click on a card inside the
        // disabled screen opens nothing.
        QTest::mouseClick(screen.Cards().last(), Qt::LeftButton);
        QCOMPARE(m_window.opened.size(), 1);
        // The ids are stored as blobs, so the literal needs the x'' form; a text literal would
        // match no row and raise no error. 99 puts Algebra ahead of Biology's 30.
        QVERIFY(QSqlQuery().exec("UPDATE courses SET last = 99 WHERE cid = x'0000000000000000000000a1'"));
        QVERIFY(screen.Reload());
        QVERIFY(screen.isVisible() && screen.isEnabled());
        QCOMPARE(VisibleNames(screen), (QStringList{"algebra", "biology", ""}));
    }

    // Watched time over media time: drafts, items without a server and texts
    // do not count; a course with nothing watched shows no progress.
    void cardsShowTheWatchedShareOfTheirMedia()
    {
        const char *data = R"([
          {"type": "vid", "_id": "0000000000000000000000b1", "stat": 1, "time": 60000, "cdn": [1]},
          {"type": "aud", "_id": "0000000000000000000000b2", "stat": 1, "time": 40900, "cdn": [1]},
          {"type": "vid", "_id": "0000000000000000000000b3", "stat": 0, "time": 60000, "cdn": [1]},
          {"type": "vid", "_id": "0000000000000000000000b4", "stat": 1, "time": 60000, "cdn": []},
          {"type": "txt", "_id": "0000000000000000000000b5", "stat": 1, "time": 10}])";
        AddCourse(kLid, kCidA, Info("Algebra", "numbers"), "/a", 10);
        AddCourse(kLid, kCidB, Info("Biology", "cells"), "/b", 30);
        // Gives both courses the data; Biology's is emptied again further down, after which it has
        // no media to show progress for. The JSON can stand between single quotes because it
        // contains none.
        QVERIFY(QSqlQuery().exec(QStringLiteral("UPDATE courses SET data = '%1'").arg(QString::fromLatin1(data))));
        // 0-30 s of the first; all of the second (40 s); the draft and the
        // one without a server are watched but do not count.
        WatchedStore::Save(QByteArray::fromHex("0000000000000000000000b1"), WatchedUnits::FromStretches({{0, 6}}));
        // 9 units are 45 s, more than the 40.9 s the item lasts: the surplus is cut off at 40
        // whole seconds.
        WatchedStore::Save(QByteArray::fromHex("0000000000000000000000b2"), WatchedUnits::FromStretches({{0, 9}}));
        // 12 units cover the whole 60 s, so a draft wrongly counted would show: (30 + 40 + 60) /
        // 160 is about 0.81.
        WatchedStore::Save(QByteArray::fromHex("0000000000000000000000b3"), WatchedUnits::FromStretches({{0, 12}}));
        WatchedStore::Save(QByteArray::fromHex("0000000000000000000000b4"), WatchedUnits::FromStretches({{0, 12}}));
        QVERIFY(QSqlQuery().exec("UPDATE courses SET data = '[]' WHERE cid = x'0000000000000000000000b2'"));

        SCourses screen(&m_window);
        screen.resize(400, 600);
        QVERIFY(screen.Reload());
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        WCourse *biology = screen.Cards().at(0);
        WCourse *algebra = screen.Cards().at(1);
        QCOMPARE(biology->ProgressLine(), nullptr);
        QVERIFY(algebra->ProgressLine() && algebra->ProgressLine()->isVisible());
        // (30 + 40) / (60 + 40) = 0.7. With the fraction of a second kept, 70.9 / 100.9 would give
        // about 0.703 and fail.
        QCOMPARE(algebra->ProgressLine()->Fraction(), 0.7);
        QVERIFY(algebra->ProgressLabel()->text().endsWith(QStringLiteral("Watched 70%.")));

        // Painted: the accent fills 70% of the line, the track the rest.
        WProgressLine *line = algebra->ProgressLine();
        const QImage image = algebra->grab().toImage();
        // Reads one pixel row through the middle of the line. The geometry is relative to the
        // line's parent, so it fits the card's image as long as the line is a direct child of the
        // card. right() is the last column inside, hence the <= in the loop.
        const int y = line->geometry().center().y();
        int filled = 0;
        for (int x = line->x(); x <= line->geometry().right(); ++x)
            filled += image.pixelColor(x, y) == QColor(Colors::Current().Mark);
        QCOMPARE(filled, qRound(line->width() * 0.7));
        QCOMPARE(image.pixelColor(line->geometry().right(), y), QColor("#555"));
    }

    void databaseErrorGoesToTheWindow()
    {
        AddCourse(kLid, kCidA, Info("Algebra", ""), "/a", 10);
        // Makes the query fail although a course exists. The error is to be reported once, and the
        // screen must not claim that the library is empty.
        QVERIFY(QSqlQuery().exec("DROP TABLE licenses"));
        SCourses screen(&m_window);
        QVERIFY(!screen.Reload());
        QCOMPARE(m_window.dbErrors.size(), 1);
        QVERIFY(screen.Cards().isEmpty());
        QVERIFY(!screen.EmptyNotice());
    }

    void searchMatchesNamesAndDescriptionMarkup_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("visible");
        // The texts are lower-case because Search() gets them that way: the field lowers what is
        // typed, as typingFiltersOnceAfterThePause shows. Case in names and descriptions does not
        // matter, so "cells" finds "<i>Cells</i>".
        QTest::newRow("upper-case title") << "algebra" << QStringList{"linear algebra"};
        QTest::newRow("inside a tag of the description") << "<i>" << QStringList{"biology"};
        QTest::newRow("description text") << "cells" << QStringList{"biology"};
        QTest::newRow("shared letters") << "l" << QStringList{"biology", "linear algebra"};
        QTest::newRow("empty shows all") << "" << QStringList{"biology", "linear algebra"};
        QTest::newRow("no match") << "chemistry" << QStringList{};
    }

    // A long list makes and lays out the cards in view first and the rest
    // while idle: once settled every card is there and measured, the column
    // is as tall as the same cards laid out at once, and a search made
    // meanwhile holds for the cards made after it. A search that shows the
    // cards again at another width settles to the same height.
    void longListSettlesToItsMeasuredHeight()
    {
        // i % 7 + 1 puts 1 to 7 letters into the bold text, for example 1 for i = 0 and 4 for i =
        // 10, so the lines can wrap at different places from card to card.
        const auto description = [](int i) {
            return QStringLiteral("<b>Part %1</b> of a description long enough to wrap over several lines in a "
                                  "narrow column")
                .arg(QString(i % 7 + 1, 'x'));
        };
        const int count = 80;
        for (int i = 0; i < count; ++i) {
            QByteArray cid = kCidA;
            // Sets the first byte to 1 to 80, which keeps the ids distinct. With i also as the
            // last use, Course 79 comes first and Course 0 last.
            cid[0] = char(i + 1);
            AddCourse(kLid, cid, Info(QStringLiteral("Course %1").arg(i), description(i)), "/c", i);
        }
        SCourses screen(&m_window);
        screen.resize(300, 500);
        QVERIFY(screen.Reload());
        // Reload() returns with part of the cards made; the rest need the event loop, which runs
        // in the QTRY checks below.
        QVERIFY(screen.Cards().size() < count);
        QVERIFY(screen.Cards().first()->DescriptionMeasured());
        // Matches Course 0 alone, as "course 10" does not contain it. That card is the last to be
        // made, so the filter has to be remembered until then.
        screen.Search(QStringLiteral("course 0"));
        QTRY_COMPARE_WITH_TIMEOUT(screen.Cards().size(), count, 20000);
        QCOMPARE(VisibleNames(screen), QStringList{"course 0"});
        screen.Search(QString());
        QTRY_VERIFY_WITH_TIMEOUT(screen.Cards().last()->DescriptionMeasured(), 20000);
        for (WCourse *card : screen.Cards())
            QVERIFY(card->DescriptionMeasured());

        QWidget *column = screen.Body()->widget();
        const int width = column->width();
        // A reference column holding the same cards, each measured right away. As a child of the
        // screen it takes over the screen's style sheet, and it stays hidden so as not to cover
        // the list.
        QWidget atOnce(&screen);
        atOnce.hide();
        auto *layout = new QVBoxLayout(&atOnce);
        // Margins, spacing, card order and the closing stretch have to mirror the list's own
        // column, or settled is not the height the list should reach.
        layout->setContentsMargins(15, 15, 15, 15);
        layout->setSpacing(15);
        for (int i = count - 1; i >= 0; --i) {
            auto *card = new WCourse(&m_window, kLid, kCidA, "/c", Info(QStringLiteral("Course %1").arg(i), description(i)),
                                     &atOnce);
            card->MeasureDescription();
            layout->addWidget(card);
        }
        layout->addStretch();
        // Styled as the list's cards are once the event loop has polished them.
        atOnce.ensurePolished();
        const int settled = atOnce.heightForWidth(width);
        // The last cards made may still wait for their polish, which sets
        // their fonts: the column reaches its height once they have it.
        QTRY_COMPARE_WITH_TIMEOUT(column->heightForWidth(width), settled, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(column->height(), settled, 20000);

        screen.Search(QStringLiteral("course 0"));
        QVERIFY(screen.Cards().last()->isVisibleTo(&screen));
        QVERIFY(screen.Cards().last()->DescriptionMeasured());
        // All shown again, first at the width without the scroll bar.
        QTRY_VERIFY(!screen.Body()->verticalScrollBar()->isVisible());
        screen.Search(QString());
        QTRY_VERIFY_WITH_TIMEOUT(screen.Cards().at(50)->DescriptionMeasured(), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(column->height(), settled, 20000);
    }

    void searchMatchesNamesAndDescriptionMarkup()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, visible);
        AddCourse(kLid, kCidA, Info("Linear ALGEBRA", "numbers"), "/a", 10);
        AddCourse(kLid, kCidB, Info("Biology", "<i>Cells</i>"), "/b", 30);
        SCourses screen(&m_window);
        QVERIFY(screen.Reload());
        screen.Search("chemistry"); // a previous filter must not linger
        screen.Search(text);
        QCOMPARE(VisibleNames(screen), visible);
    }

    void typingFiltersOnceAfterThePause()
    {
        AddCourse(kLid, kCidA, Info("Algebra", ""), "/a", 10);
        AddCourse(kLid, kCidB, Info("Biology", ""), "/b", 30);
        CountingCourses screen(&m_window);
        QVERIFY(screen.Reload());
        screen.SearchButton()->click();
        QVERIFY(screen.SearchField()->isVisible());

        QElapsedTimer sinceLastKey;
        // Restarts the clock with each key, because the pause counts from the last one. Gaps of
        // 200 ms are too short for a pass in between.
        for (const char *key : {"A", "L", "G"}) {
            sinceLastKey.start();
            QTest::keyClicks(screen.SearchField(), key);
            QTest::qWait(200);
        }
        QVERIFY(screen.Body()->isHidden());
        QVERIFY(screen.SearchLoad()->isVisible() && screen.SearchLoad()->Animating());
        QVERIFY(screen.searches.isEmpty());
        // Waits until 1200 ms after the last key, taking off the time already spent, and still no
        // pass may have run.
        QTest::qWait(1200 - int(sinceLastKey.elapsed()));
        QVERIFY(screen.searches.isEmpty());

        // The pause is 1500 ms, and 5 % less gives the 1425 ms checked below.
        QTRY_COMPARE_WITH_TIMEOUT(screen.searches.size(), 1, 5000);
        // A coarse timer may fire up to 5 % early.
        QVERIFY(sinceLastKey.elapsed() >= 1425);
        // The field passes the text on in lower case, and as one search instead of one per key.
        QCOMPARE(screen.searches.first(), QString("alg"));
        QVERIFY(screen.Body()->isVisible() && screen.SearchLoad()->isHidden());
        QCOMPARE(VisibleNames(screen), QStringList{"algebra"});
        QTest::qWait(300);
        QCOMPARE(screen.searches.size(), 1);

        // Deleting every character shows every card again after the pause.
        QTest::keyClick(screen.SearchField(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(screen.SearchField(), Qt::Key_Backspace);
        QTRY_COMPARE_WITH_TIMEOUT(screen.searches.size(), 2, 6000);
        QCOMPARE(VisibleNames(screen), (QStringList{"biology", "algebra"}));
    }

    void closeSearchShowsEverythingAndRestoresTheHead()
    {
        AddCourse(kLid, kCidA, Info("Algebra", ""), "/a", 10);
        AddCourse(kLid, kCidB, Info("Biology", ""), "/b", 30);
        CountingCourses screen(&m_window);
        QVERIFY(screen.Reload());
        screen.SearchButton()->click();
        QTest::keyClicks(screen.SearchField(), "bio");
        QTRY_COMPARE_WITH_TIMEOUT(VisibleNames(screen), QStringList{"biology"}, 6000);
        screen.CloseSearchButton()->click();
        // Closing runs the empty search straight away, without the pause that follows typing.
        QCOMPARE(screen.searches.last(), QString());
        QCOMPARE(VisibleNames(screen), (QStringList{"biology", "algebra"}));
        QVERIFY(screen.SearchField()->text().isEmpty() && !screen.SearchField()->isVisible());
        QVERIFY(screen.SearchButton()->isVisible());
    }

    void pagesOpenOnTheWebHost()
    {
        AddCourse(kLid, kCidA, Info("Algebra", ""), "/a", 10);
        SCourses screen(&m_window);
        QVERIFY(screen.Reload());
        WCourse *card = screen.Cards().first();
        QVERIFY(ChooseMenuEntry(card, "Support Page"));
        QVERIFY(ChooseMenuEntry(card, "Download Page"));
        // The expected addresses are built from the host in use, followed by lid and cid in hex;
        // the download page has a further path part in front. Their order is that of the two menu
        // choices.
        const QString host = Deployment::Get().webHost;
        QCOMPARE(m_platform.urls,
                 (QList<QUrl>{QUrl("https://" + host + "/00112233445566778899aabb/0000000000000000000000a1"),
                              QUrl("https://" + host + "/download/00112233445566778899aabb/0000000000000000000000a1")}));
    }

    void descriptionLinksOpenOnlyWebAndMail()
    {
        AddCourse(kLid, kCidA, Info("Algebra", "<a href='https://x.test/'>site</a>"), "/a", 10);
        SCourses screen(&m_window);
        QVERIFY(screen.Reload());
        QLabel *description = screen.Cards().first()->findChild<QLabel *>("desc");
        QVERIFY(description);
        // With openExternalLinks set, QLabel would open links itself and not emit linkActivated,
        // so the choice of schemes would be passed by.
        QVERIFY(!description->openExternalLinks());
        // Sends the signal directly, since the label need not contain these links for the handler
        // to judge them. Of the five, the file, script and share links must not reach the
        // platform.
        for (const char *link : {"file:///etc/passwd", "javascript:alert(1)", "smb://host/share", "https://x.test/",
                                 "mailto:a@x.test"})
            emit description->linkActivated(link);
        QCOMPARE(m_platform.urls, (QList<QUrl>{QUrl("https://x.test/"), QUrl("mailto:a@x.test")}));
    }

    // A description naming a picture on disk shows no picture: the card is as
    // tall as the same description without it.
    void descriptionsShowNoPictures()
    {
        const QString picture = m_dir->filePath("big.png");
        // The picture is 300 px high. If it were loaded at its size, its card would be at least
        // that tall, while the card without it is checked to stay below 300, so equal heights mean
        // it is not shown.
        QImage image(400, 300, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(picture));
        AddCourse(kLid, kCidA, Info("Algebra", "numbers<img src='" + picture + "'>"), "/a", 10);
        AddCourse(kLid, kCidB, Info("Biology", "numbers"), "/b", 5);
        SCourses screen(&m_window);
        QVERIFY(screen.Reload());
        QCOMPARE(screen.Cards().size(), 2);
        QVERIFY(screen.Cards().at(1)->sizeHint().height() < 300);
        QCOMPARE(screen.Cards().at(0)->sizeHint().height(), screen.Cards().at(1)->sizeHint().height());
    }

    void showStorageLocationOpensThatFolder()
    {
        // The characters #, ? and % have a meaning in URLs. Parsed from a plain string, the path
        // would end at the #; the round trip through toLocalFile() shows that the whole name was
        // kept.
        const QString folder = m_dir->filePath("a#b?c%d");
        QVERIFY(QDir().mkpath(folder));
        AddCourse(kLid, kCidA, Info("Algebra", ""), folder, 10);
        SCourses screen(&m_window);
        QVERIFY(screen.Reload());
        QVERIFY(ChooseMenuEntry(screen.Cards().first(), "Show Storage Location"));
        QCOMPARE(m_platform.urls.size(), 1);
        QVERIFY(m_platform.urls.first().isLocalFile());
        QCOMPARE(m_platform.urls.first().toLocalFile(), folder);
        QVERIFY(!OnlyDialog(&screen));

        // When the desktop cannot open it, the path is offered for copying.
        m_platform.openerWorks = false;
        QVERIFY(ChooseMenuEntry(screen.Cards().first(), "Show Storage Location"));
        WDialog *dialog = OnlyDialog(&screen);
        QVERIFY(dialog);
        // The dialog shows rich text, so the path appears escaped there, while the clipboard must
        // get it unescaped.
        QVERIFY(DialogText(dialog).contains(folder.toHtmlEscaped()));
        QVERIFY(Answer(dialog, "Copy"));
        QCOMPARE(m_platform.clipboard, folder);
    }

    void changeStorageLocationUpdatesTheRowOnly()
    {
        const QString old = m_dir->filePath("old");
        QVERIFY(QDir().mkpath(old));
        AddCourse(kLid, kCidA, Info("Algebra", ""), old, 10);
        AddCourse(kLid, kCidB, Info("Biology", ""), "/b", 5);
        SCourses screen(&m_window);
        QVERIFY(screen.Reload());
        WCourse *card = screen.Cards().first();

        // Cancelled: nothing changes.
        QVERIFY(ChooseMenuEntry(card, "Change Storage Location"));
        QCOMPARE(m_platform.chooserTitle, QString("Choose New Location"));
        QCOMPARE(m_platform.chooserStart, old);
        QCOMPARE(PathInDatabase(kCidA), old);

        m_platform.chosenFolder = m_dir->filePath("new");
        QVERIFY(ChooseMenuEntry(card, "Change Storage Location"));
        QCOMPARE(PathInDatabase(kCidA), m_platform.chosenFolder);
        QCOMPARE(card->Path(), m_platform.chosenFolder);
        QCOMPARE(PathInDatabase(kCidB), QString("/b"));
        QVERIFY(QFileInfo(old).isDir());
    }

    void deleteFilesRemovesTheFolderAfterConfirmation()
    {
        const QString folder = m_dir->filePath("course");
        QVERIFY(QDir().mkpath(folder + "/data"));
        QFile file(folder + "/data/p.webp");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        AddCourse(kLid, kCidA, Info("ALGEBRA", ""), folder, 10);
        SCourses screen(&m_window);
        QVERIFY(screen.Reload());
        WCourse *card = screen.Cards().first();

        QVERIFY(ChooseMenuEntry(card, "Delete Files"));
        WDialog *dialog = OnlyDialog(&screen);
        QVERIFY(dialog);
        QCOMPARE(DialogText(dialog), QString("<div>Delete algebra Files?</div>"));
        QVERIFY(Answer(dialog, "Cancel"));
        QVERIFY(QFileInfo(folder + "/data/p.webp").exists());

        QVERIFY(ChooseMenuEntry(card, "Delete Files"));
        QVERIFY(Answer(OnlyDialog(&screen), "Delete Files"));
        QVERIFY(!QFileInfo::exists(folder));
        // Deleting the files leaves the row and its path alone; removing the row belongs to Delete
        // Course.
        QCOMPARE(PathInDatabase(kCidA), folder);

        // Again, with the folder gone: nothing happens, nothing is said.
        QVERIFY(ChooseMenuEntry(card, "Delete Files"));
        QVERIFY(Answer(OnlyDialog(&screen), "Delete Files"));
        QVERIFY(!OnlyDialog(&screen));
        QVERIFY(QFileInfo(m_dir->filePath("profile")).isDir());
    }

    // Entries of the course folder before "Delete Files" ("/" ends a
    // folder) and what is left of it afterwards ("" for nothing, the folder
    // itself gone).
    void deleteFilesLeavesWhatTheCourseDidNotWrite_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        // A media file is named by 24 lower-case hex digits, with an optional L, and the ending
        // .quill. The rows below vary that pattern and the place of a file.
        const QString media = "5f0000000000000000000001.quill";
        const QString low = "5f0000000000000000000001L.quill";
        QTest::newRow("only course files") << QStringList{media, low, "data/a.webp", "data/b.png"} << QStringList{};
        QTest::newRow("a foreign file") << QStringList{media, low, "data/a.webp", "holiday.mp4"}
                                        << QStringList{"holiday.mp4"};
        // A name of the right form does not count inside a foreign sub-folder: the file there is
        // kept along with its folder.
        QTest::newRow("a foreign sub-folder")
            << QStringList{media, "data/a.webp", "photos/", "photos/5f0000000000000000000002.quill"}
            << QStringList{"photos/", "photos/5f0000000000000000000002.quill"};
        // In turn: an upper-case digit, too few digits, a letter in front, and a further ending.
        // Just the exact name is deleted.
        QTest::newRow("names that only look like media")
            << QStringList{"5F0000000000000000000001.quill", "5f00.quill", "x5f0000000000000000000001.quill",
                           "5f0000000000000000000001.quill.txt", media}
            << QStringList{"5F0000000000000000000001.quill", "5f00.quill", "x5f0000000000000000000001.quill",
                           "5f0000000000000000000001.quill.txt"};
        // a.webp goes from data, but the folder mine is kept with its content, so data has to stay
        // as its parent.
        QTest::newRow("a folder inside data") << QStringList{"data/a.webp", "data/mine/", "data/mine/b.txt"}
                                              << QStringList{"data/", "data/mine/", "data/mine/b.txt"};
    }

    void deleteFilesLeavesWhatTheCourseDidNotWrite()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        const QString folder = m_dir->filePath("chosen");
        QVERIFY(QDir().mkpath(folder));
        for (const QString &entry : before) {
            if (entry.endsWith('/')) {
                QVERIFY(QDir(folder).mkpath(entry));
                continue;
            }
            QVERIFY(QDir(folder).mkpath(QFileInfo(entry).path()));
            QFile file(QDir(folder).filePath(entry));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("x");
        }
        AddCourse(kLid, kCidA, Info("Algebra", ""), folder, 10);
        SCourses screen(&m_window);
        QVERIFY(screen.Reload());
        QVERIFY(ChooseMenuEntry(screen.Cards().first(), "Delete Files"));
        QVERIFY(Answer(OnlyDialog(&screen), "Delete Files"));

        QStringList left;
        // Hidden entries are listed too, or a leftover could go unnoticed. If the folder is gone,
        // the walk finds nothing and left is empty.
        QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            left << QDir(folder).relativeFilePath(it.filePath()) + (it.fileInfo().isDir() ? "/" : "");
        }
        left.sort();
        after.sort();
        QCOMPARE(left, after);
        QCOMPARE(QFileInfo::exists(folder), !after.isEmpty());
    }

    void deleteFilesWithoutAPathTouchesNothing()
    {
        const QString previous = QDir::currentPath();
        // Qt takes an empty path for the current folder. Pointing that at the temporary folder
        // puts profile, where the database was opened, within reach of a deletion that ignores the
        // empty path, and the check below would notice.
        QVERIFY(QDir::setCurrent(m_dir->path()));
        AddCourse(kLid, kCidA, Info("Algebra", ""), "", 10);
        SCourses screen(&m_window);
        QVERIFY(screen.Reload());
        QVERIFY(ChooseMenuEntry(screen.Cards().first(), "Delete Files"));
        QVERIFY(Answer(OnlyDialog(&screen), "Delete Files"));
        QVERIFY(QFileInfo(m_dir->filePath("profile")).isDir());
        QDir::setCurrent(previous);
    }

    void deleteCourseRemovesTheRowAndAsksForARebuild()
    {
        const QString folder = m_dir->filePath("course");
        QVERIFY(QDir().mkpath(folder));
        AddCourse(kLid, kCidA, Info("Algebra", ""), folder, 10);
        AddCourse(kLid, kCidB, Info("Biology", ""), "/b", 5);
        SCourses screen(&m_window);
        QVERIFY(screen.Reload());
        QSignalSpy deleted(&screen, &SCourses::CourseDeleted);

        QVERIFY(ChooseMenuEntry(screen.Cards().first(), "Delete Course"));
        QVERIFY(Answer(OnlyDialog(&screen), "Cancel"));
        QCOMPARE(PathInDatabase(kCidA), folder);

        QVERIFY(ChooseMenuEntry(screen.Cards().first(), "Delete Course"));
        WDialog *dialog = OnlyDialog(&screen);
        QCOMPARE(DialogText(dialog), QString("<div>Delete algebra Course?</div>"));
        QVERIFY(Answer(dialog, "Delete Course"));
        QCOMPARE(PathInDatabase(kCidA), QString("<no row>"));
        QCOMPARE(PathInDatabase(kCidB), QString("/b"));
        QVERIFY(QFileInfo(folder).isDir());
        QCOMPARE(deleted.count(), 0); // not while the dialog is still closing
        // Answer() flushes deferred deletions and nothing else, so the signal needs the event loop
        // that QTRY_COMPARE runs.
        QTRY_COMPARE(deleted.count(), 1);
    }

    // Bookmarks outlive "Delete Files" and go with "Delete Course", only
    // those of the deleted course's media.
    void bookmarksStayWithTheFilesAndGoWithTheCourse()
    {
        const QString folder = m_dir->filePath("course");
        QVERIFY(QDir().mkpath(folder));
        AddCourse(kLid, kCidA, Info("Algebra", ""), folder, 20);
        AddCourse(kLid, kCidB, Info("Biology", ""), "/b", 10);
        const auto setData = [](const QByteArray &cid, const char *data) {
            QSqlQuery query;
            query.prepare("UPDATE courses SET data = ? WHERE cid = ?");
            query.addBindValue(QByteArray(data));
            query.addBindValue(cid);
            QVERIFY(query.exec());
        };
        setData(kCidA, R"([{"type": "vid", "_id": "0000000000000000000000d1", "stat": 1, "cdn": [1]},
                           {"type": "aud", "_id": "0000000000000000000000d2", "stat": 1, "cdn": [1]}])");
        setData(kCidB, R"([{"type": "vid", "_id": "0000000000000000000000d3", "stat": 1, "cdn": [1]}])");
        const QByteArray video = QByteArray::fromHex("0000000000000000000000d1");
        const QByteArray audio = QByteArray::fromHex("0000000000000000000000d2");
        const QByteArray other = QByteArray::fromHex("0000000000000000000000d3");
        QVERIFY(BookmarkStore::Add(video, 12, "proof"));
        QVERIFY(BookmarkStore::Add(audio, 3, QString()));
        QVERIFY(BookmarkStore::Add(other, 40, "cells"));
        QFile media(folder + "/0000000000000000000000d1.quill");
        QVERIFY(media.open(QIODevice::WriteOnly));
        media.close();
        SCourses screen(&m_window);
        QVERIFY(screen.Reload());
        WCourse *algebra = screen.Cards().first();
        QCOMPARE(algebra->NameKey(), QString("algebra"));

        QVERIFY(ChooseMenuEntry(algebra, "Delete Files"));
        QVERIFY(Answer(OnlyDialog(&screen), "Delete Files"));
        QVERIFY(!QFileInfo::exists(media.fileName()));
        QCOMPARE(BookmarkStore::Read(video).size(), 1);
        QCOMPARE(BookmarkStore::Read(audio).size(), 1);

        // The card is still in use, as deleting files does not rebuild the list. The folder is
        // gone by now, so finding the bookmarks cannot depend on media files; the media ids stand
        // in the course's data.
        QVERIFY(ChooseMenuEntry(algebra, "Delete Course"));
        QVERIFY(Answer(OnlyDialog(&screen), "Delete Course"));
        QCOMPARE(PathInDatabase(kCidA), QString("<no row>"));
        QVERIFY(BookmarkStore::Read(video).isEmpty());
        QVERIFY(BookmarkStore::Read(audio).isEmpty());
        // Biology's bookmark shows that the deletion picks out the course's media and does not
        // empty the table.
        QCOMPARE(BookmarkStore::Read(other).size(), 1);
        QCOMPARE(BookmarkStore::Read(other).first().note, QString("cells"));
    }

    void addedPackageAppearsInTheList()
    {
        const QString package = m_dir->filePath("two.qlcourse");
        QFile file(package);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(R"({"kind": "quillmoret-course-package", "version": 1,
            "group": {"lid": "00112233445566778899aabb", "user": {}, "info": {}},
            "courses": [{"cid": "0000000000000000000000c3", "info": {"name": "Chemistry", "desc": ""}}]})");
        file.close();
        AddCourse(kLid, kCidA, Info("Algebra", ""), "/a", 10);
        SCourses screen(&m_window);
        QVERIFY(screen.Reload());

        m_platform.chosenFolder = m_dir->filePath("library");
        // No Reload() follows: the import brings the list up to date itself. The folder chosen is
        // the parent, and the course gets a sub-folder named by its cid in hex.
        screen.ImportFile(package);
        QCOMPARE(VisibleNames(screen).size(), 2);
        QVERIFY(VisibleNames(screen).contains("chemistry"));
        QVERIFY(QFileInfo(m_platform.chosenFolder + "/0000000000000000000000c3").isDir());

        // A damaged file adds nothing and leaves the list as it was.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("{");
        file.close();
        screen.ImportFile(package);
        QCOMPARE(VisibleNames(screen).size(), 2);
    }

    void confirmationShowsMarkupOfTheNameAsText()
    {
        // Escaping turns < and > into entities and leaves single quotes as they are. Inserted raw,
        // the name would be taken for an image tag and vanish from the question.
        AddCourse(kLid, kCidA, Info("<img src='x'>", ""), "/a", 10);
        SCourses screen(&m_window);
        QVERIFY(screen.Reload());
        QVERIFY(ChooseMenuEntry(screen.Cards().first(), "Delete Course"));
        QCOMPARE(DialogText(OnlyDialog(&screen)), QString("<div>Delete &lt;img src='x'&gt; Course?</div>"));
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Config> m_config;
    RecordingPlatform m_platform;
    RecordingWindow m_window;
};

QTEST_MAIN(TestCourses)
#include "tst_courses.moc"
