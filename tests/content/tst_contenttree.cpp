// The content tree of the course screen built from a course's documents:
// numbering, skipping and prerequisites, time and description labels, the
// open-item marking, segment expansion, the search filter, clicks on rows
// and links in descriptions.

#include "ContentTestSupport.h"

#include "Config.h"
#include "ContentText.h"
#include "Database.h"
#include "Resources.h"
#include "SCourse.h"
#include "WExam.h"
#include "WLoad.h"
#include "WMedia.h"
#include "WSegHead.h"
#include "WSegment.h"
#include "WText.h"

#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Same digits as the "_id" of "Exam A" in kCourse. passedExamsFromUserDocument() puts them in the
// user document, so changing one without the other leaves that exam not passed.
const QByteArray kExamA = "aaaaaaaaaaaaaaaaaaaaaaaa";

// Two top-level items, then segments. Left out unless "confs" bit 0 is set:
// "Draft" and the segment "Hidden Part". Always left out: the audio entry
// with an empty "cdn". The "xyz" entry takes a number but gets no row.
const char *const kCourse = R"([
  {"type": "txt", "_id": "000000000000000000000001", "name": "Intro Text", "stat": 1, "time": 12,
   "text": "<p>see <img src='/img/map.png'></p>"},
  {"type": "vid", "_id": "000000000000000000000002", "name": "Top Video", "stat": 1, "time": 45999,
   "size": [1000, 400], "cdn": [3, 1], "img": "top.webp",
   "items": [{"name": "Start", "time": 0}, {"name": "Middle", "time": 20}]},
  {"type": "seg", "name": "First Part", "desc": "<b>Segment</b> NOTES", "stat": 1},
  {"type": "aud", "_id": "000000000000000000000003", "name": "Lesson One", "stat": 1, "time": 307000,
   "size": [500, 0], "cdn": [1, 0], "img": "one.webp",
   "desc": "Read <a href='https://site.test/more'>more</a>"},
  {"type": "vid", "_id": "000000000000000000000004", "name": "Draft", "stat": 0, "size": [1, 1], "cdn": [1, 1]},
  {"type": "aud", "_id": "000000000000000000000005", "name": "No Server", "stat": 1, "cdn": []},
  {"type": "xyz", "_id": "000000000000000000000006", "name": "Future Kind", "stat": 1},
  {"type": "exm", "_id": "aaaaaaaaaaaaaaaaaaaaaaaa", "name": "Exam A", "stat": 1,
   "exam": {"preq": 1, "time": 10, "mark": 60, "wait": 5, "online": 1},
   "items": [{"_id": "bbbbbbbbbbbbbbbbbbbbbbbb", "desc": "Q?", "opts": ["a", "b"]}]},
  {"type": "seg", "name": "Hidden Part", "stat": 0},
  {"type": "dls", "_id": "000000000000000000000007", "name": "Reading", "stat": 1, "desc": "<p> </p>&nbsp;<br>"},
  {"type": "seg", "name": "Second Part", "stat": 1},
  {"type": "exm", "_id": "cccccccccccccccccccccccc", "name": "Exam B", "stat": 1, "exam": {"preq": 1}},
  {"type": "vid", "_id": "000000000000000000000008", "name": "After B", "stat": 1, "time": 3723000,
   "size": [9, 0], "cdn": [1]},
  {"type": "vid", "_id": "000000000000000000000009", "name": "Whole Day", "stat": 1, "time": 90000000,
   "size": [9, 0], "cdn": [1]}
])";

// A syntax error in kCourse does not show up here: fromJson() then returns a null document, whose
// array() is empty. The tests would see a course without items and ItemNamed() would return null.
QJsonArray CourseData()
{
    return QJsonDocument::fromJson(kCourse).array();
}

// Course info with nothing but the name, which is what buildReplacesTheTree() looks for among the
// labels.
QJsonObject Info(const QString &name)
{
    return QJsonObject{{"name", name}};
}

// "number title [in segment] [needs exam]" for every item of the tree.
QStringList Describe(const SCourse &course)
{
    // Segment and prerequisite are added only when the item has one, so a top-level item gives
    // just "1 Intro Text" while a later one gives "7 Exam B in Second Part needs Exam A". Items
    // left out of the tree give no line, and a gap in the numbers shows where an entry took a
    // number without getting a row.
    QStringList lines;
    for (WContent *item : course.Items()) {
        QString line = QStringLiteral("%1 %2").arg(item->Number()).arg(item->Title());
        if (item->Segment())
            line += QStringLiteral(" in ") + item->Segment()->Name();
        if (item->Prerequisite())
            line += QStringLiteral(" needs ") + item->Prerequisite()->Title();
        lines << line;
    }
    return lines;
}

// Returns the first item with exactly this title, or null. Several tests use the result without a
// check, so the titles they pass have to stay in kCourse as published entries with a row.
WContent *ItemNamed(const SCourse &course, const QString &title)
{
    for (WContent *item : course.Items()) {
        if (item->Title() == title)
            return item;
    }
    return nullptr;
}


// Titles of the segments and items the search leaves visible.
QStringList Visible(const SCourse &course)
{
    // Walks the top rows in order and looks into the segments among them, so the result lists a
    // segment's title before the titles of its items.
    QStringList titles;
    for (WSearch *row : course.TopRows()) {
        // isHidden() tells whether the row itself was hidden, not whether it is on the screen, so
        // the result does not depend on the window being shown. A hidden segment is skipped
        // together with its items.
        if (row->isHidden())
            continue;
        if (auto *segment = qobject_cast<WSegment *>(row)) {
            titles << segment->Name();
            for (WContent *item : course.Items()) {
                // A collapsed segment's rows are shown or hidden once it expands.
                const bool shown = segment->BodyPlaced() ? !item->isHidden() : item->SearchShows();
                if (item->Segment() == segment && shown)
                    titles << item->Title();
            }
        } else {
            // This cast is unchecked: a top row that is not a segment is taken to be an item. A
            // third kind of top row would need its own branch before this one.
            titles << static_cast<WContent *>(row)->Title();
        }
    }
    return titles;
}

} // namespace

// Qt Test calls init() before each test function and before each row of its data, so a test starts
// with a newly built m_course and empty lists of opened items and links. The directory, database,
// configuration, platform and window are set up once and shared. Tests that need another user
// document build a local course with the same window and directory, while the others read or drive
// m_course.
class TestContentTree : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The steps build on each other: the database is opened in the temporary directory, so
        // that directory is checked first. When a check fails in initTestCase(), Qt Test runs none
        // of the test functions.
        InitResources();
        QVERIFY(m_dir.isValid());
        QVERIFY(OpenDatabase(m_dir.path()));
        m_config = std::make_unique<Config>();
        // Puts the recording platform in place; descriptionLinks() later reads from its list which
        // links were passed on.
        Platform::Install(&m_platform);
    }

    void init()
    {
        // The null second argument means that this course has no download list. The assignment
        // also destroys the course of the previous test, so no pointer to a row may be kept from
        // one test to the next.
        m_course = std::make_unique<SCourse>(&m_win, nullptr);
        // The user document is empty: no exam counts as passed, and without "confs" the
        // unpublished entries are left out.
        m_course->Build(m_dir.path(), Info("Course Title"), CourseData(), QJsonObject{});
        // Cleared after the build, so that the tests count only what their own clicks and links
        // cause.
        m_win.opened.clear();
        m_platform.opened.clear();
    }

    void numberingSkippingAndPrerequisites_data()
    {
        QTest::addColumn<int>("confs");
        QTest::addColumn<QStringList>("expected");
        // Segments take no number, and neither do "Draft" and "No Server", which are left out.
        // "Future Kind" uses up 4, so "Exam A" is 5. As "Hidden Part" is missing, "Reading" falls
        // into the segment before it. The prerequisite is the nearest earlier exam with "preq"
        // set, across segment borders: "Exam B" itself needs "Exam A", and what follows it needs
        // "Exam B".
        const QStringList published{
            "1 Intro Text",
            "2 Top Video",
            "3 Lesson One in First Part",
            "5 Exam A in First Part",
            "6 Reading in First Part needs Exam A",
            "7 Exam B in Second Part needs Exam A",
            "8 After B in Second Part needs Exam B",
            "9 Whole Day in Second Part needs Exam B",
        };
        QTest::newRow("unpublished left out") << 0 << published;
        // 6 has bits 1 and 2 set and bit 0 clear, so the result has to be the same as for 0.
        QTest::newRow("other confs bits do not matter") << 6 << published;
        // With bit 0 set "Draft" takes number 4 and moves each later number up by one, so "Exam A"
        // goes from 5 to 6. "Hidden Part" now exists and takes "Reading" away from "First Part".
        // "No Server" stays out even here.
        QTest::newRow("unpublished shown") << 1
                                           << QStringList{
                                                  "1 Intro Text",
                                                  "2 Top Video",
                                                  "3 Lesson One in First Part",
                                                  "4 Draft in First Part",
                                                  "6 Exam A in First Part",
                                                  "7 Reading in Hidden Part needs Exam A",
                                                  "8 Exam B in Second Part needs Exam A",
                                                  "9 After B in Second Part needs Exam B",
                                                  "10 Whole Day in Second Part needs Exam B",
                                              };
    }

    void numberingSkippingAndPrerequisites()
    {
        QFETCH(int, confs);
        QFETCH(QStringList, expected);
        // A course of its own, because the one from init() was built without "confs".
        SCourse course(&m_win, nullptr);
        course.Build(m_dir.path(), Info("T"), CourseData(), QJsonObject{{"confs", confs}});
        QCOMPARE(Describe(course), expected);

        // Items before the first segment stand at the top level, above it.
        QVERIFY(course.TopRows().size() >= 3);
        // The size check above has to come first, since at() must not be called with an index past
        // the end. Comparing the pointers shows that the top rows are the item objects themselves
        // and not copies.
        QCOMPARE(course.TopRows().at(0), course.Items().at(0));
        QCOMPARE(course.TopRows().at(1), course.Items().at(1));
        QVERIFY(qobject_cast<WSegment *>(course.TopRows().at(2)));
        // The number is part of the row's name.
        QVERIFY(course.Items().at(2)->NameLabel()->text().contains(QStringLiteral("3. Lesson One")));
        // The tooltip carries the bare title, without the number that the label puts in front.
        QCOMPARE(course.Items().at(2)->NameLabel()->toolTip(), QStringLiteral("Lesson One"));
    }

    void buildReplacesTheTree()
    {
        QCOMPARE(m_course->isHidden(), false);
        // The item has to be found before the rebuild; otherwise the failed search for the same id
        // further down would prove nothing.
        QVERIFY(m_course->FindItem(QByteArray::fromHex("000000000000000000000002")));
        // An empty array is valid input: it gives an empty tree, not the old one kept on.
        m_course->Build(m_dir.path(), Info("Empty Course"), QJsonArray{}, QJsonObject{});
        QVERIFY(m_course->Items().isEmpty());
        QVERIFY(m_course->TopRows().isEmpty());
        QVERIFY(!m_course->FindItem(QByteArray::fromHex("000000000000000000000002")));
        QVERIFY(m_course->findChildren<QLabel *>().size() > 0);
        // The labels are searched by text because the title label is not reached through a getter
        // here. One match among them is enough, whatever their order.
        bool titled = false;
        for (QLabel *label : m_course->findChildren<QLabel *>())
            titled = titled || label->text() == QStringLiteral("Empty Course");
        QVERIFY(titled);
    }

    void itemFields()
    {
        auto *video = qobject_cast<WMedia *>(ItemNamed(*m_course, "Top Video"));
        QVERIFY(video);
        const MediaItem item = video->Item();
        // Ids are kept as raw bytes: the 24 hex digits of "_id" become 12 bytes, so lookups and
        // comparisons have to decode the text first.
        QCOMPARE(item.id, QByteArray::fromHex("000000000000000000000002"));
        // Index 0 stands for the full quality and index 1 for the low one, in "size" as well as in
        // "cdn".
        QCOMPARE(item.sizes[0], 1000);
        QCOMPARE(item.sizes[1], 400);
        QCOMPARE(item.masks[0], 3);
        QCOMPARE(item.masks[1], 1);
        QCOMPARE(item.title, QStringLiteral("Top Video"));
        // 45999 milliseconds are cut to 45 seconds, not rounded to 46.
        QCOMPARE(item.duration, 45); // fraction of a second dropped
        QCOMPARE(item.audio, false);
        QCOMPARE(item.picture, QStringLiteral("top.webp"));
        QCOMPARE(item.chapters.size(), 2);
        QCOMPARE(item.chapters.at(1).name, QStringLiteral("Middle"));
        // The "time" of a chapter arrives unchanged, unlike that of the entry itself, which is
        // divided by 1000.
        QCOMPARE(item.chapters.at(1).start, 20);
        // The tag is the address of the row the item came from, so it is only meaningful while
        // that row exists.
        QCOMPARE(item.tag, static_cast<const void *>(video));
        QCOMPARE(qobject_cast<WMedia *>(ItemNamed(*m_course, "Lesson One"))->Item().audio, true);

        auto *text = qobject_cast<WText *>(ItemNamed(*m_course, "Intro Text"));
        QVERIFY(text);
        QCOMPARE(text->NameKey(), QStringLiteral("intro text"));
        // The image source "/img/map.png" is rewritten to the "data" folder inside the course
        // directory. The next check makes sure that nothing of the old path is left in front of
        // it.
        QVERIFY(text->Text().contains(QDir(m_dir.path()).filePath("data") + "/map.png"));
        QVERIFY(!text->Text().contains(QStringLiteral("/img")));

        auto *exam = qobject_cast<WExam *>(ItemNamed(*m_course, "Exam A"));
        QVERIFY(exam);
        QVERIFY(exam->IsPrerequisite());
        QVERIFY(exam->Online());
        QCOMPARE(exam->Mark(), 60);
        QCOMPARE(exam->Minutes(), 10);
        QCOMPARE(exam->WaitMinutes(), 5);
        QCOMPARE(exam->QuestionCount(), 1);
        // Not passed, because init() builds with an empty user document;
        // passedExamsFromUserDocument() covers the other case.
        QCOMPARE(exam->Passed(), false);
        QCOMPARE(exam->ItemKind(), WContent::Kind::Exam);
    }

    void passedExamsFromUserDocument()
    {
        // Only the list in "exams" differs from the course of init(). It names both exams, one in
        // lower-case and one in upper-case digits.
        SCourse course(&m_win, nullptr);
        course.Build(m_dir.path(), Info("T"), CourseData(),
                     QJsonObject{{"exams", QJsonArray{QString::fromLatin1(kExamA), "CCCCCCCCCCCCCCCCCCCCCCCC"}}});
        QCOMPARE(qobject_cast<WExam *>(ItemNamed(course, "Exam A"))->Passed(), true);
        // Compared as bytes: upper case matches a lower-case "_id".
        QCOMPARE(qobject_cast<WExam *>(ItemNamed(course, "Exam B"))->Passed(), true);
    }

    void timeLabelText_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("expected");
        // Minutes are padded to two digits only behind an hour: 307 is 5 * 60 + 7 and gives
        // "5:07", while 3723 is 3600 + 2 * 60 + 3 and gives "1:02:03". Seconds always have two
        // digits.
        QTest::newRow("45 s") << qint64(45) << "0:45";
        QTest::newRow("5 min 7 s") << qint64(307) << "5:07";
        QTest::newRow("12 min") << qint64(720) << "12:00";
        QTest::newRow("1 h 2 min 3 s") << qint64(3723) << "1:02:03";
        QTest::newRow("10 h") << qint64(36000) << "10:00:00";
        // The last value that still gets a text. From 86400, a full day, the result is empty, as
        // it is for negative values.
        QTest::newRow("last second of a day") << qint64(86399) << "23:59:59";
        QTest::newRow("24 h") << qint64(86400) << "";
        QTest::newRow("25 h") << qint64(90000) << "";
        QTest::newRow("negative") << qint64(-5) << "";
    }

    void timeLabelText()
    {
        QFETCH(qint64, seconds);
        QFETCH(QString, expected);
        QCOMPARE(TimeLabelText(seconds), expected);
    }

    void timeLabelsOfRows_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("expected"); // "-": no time label
        // The unit of "time" depends on the type: minutes for texts and exams, milliseconds for
        // media. So 12 on "Intro Text" becomes 720 seconds and "12:00", while 3723000 on "After B"
        // becomes 3723 seconds and "1:02:03".
        QTest::newRow("text minutes") << "Intro Text" << "12:00";
        QTest::newRow("media milliseconds") << "Top Video" << "0:45";
        QTest::newRow("media over an hour") << "After B" << "1:02:03";
        // 90000000 milliseconds are 90000 seconds, more than a day. The label exists but is empty,
        // which is not the same as the "-" rows, where there is no label at all.
        QTest::newRow("media of 25 hours") << "Whole Day" << "";
        QTest::newRow("exam minutes") << "Exam A" << "10:00";
        QTest::newRow("exam without limit") << "Exam B" << "-";
        QTest::newRow("text without time") << "Reading" << "-";
    }

    void timeLabelsOfRows()
    {
        QFETCH(QString, title);
        QFETCH(QString, expected);
        WContent *item = ItemNamed(*m_course, title);
        QVERIFY(item);
        if (expected == QLatin1String("-"))
            QVERIFY(!item->TimeLabel());
        else
            QCOMPARE(item->TimeLabel()->text(), expected);
    }

    void visibleText_data()
    {
        QTest::addColumn<QString>("desc");
        QTest::addColumn<bool>("visible");
        // Tags, white space and non-breaking spaces do not count as text, alone or mixed, but a
        // single letter inside markup does. descriptionLabels() checks the effect on a row with
        // "Reading", whose description is made of such parts only.
        QTest::newRow("empty") << "" << false;
        QTest::newRow("markup and spaces") << "<div> \n\t<p> </p></div>" << false;
        QTest::newRow("non-breaking spaces") << "&nbsp;<br/>&nbsp;" << false;
        QTest::newRow("one letter in markup") << "<p><i>x</i></p>" << true;
        QTest::newRow("plain text") << "notes" << true;
    }

    void visibleText()
    {
        QFETCH(QString, desc);
        QFETCH(bool, visible);
        QCOMPARE(HasVisibleText(desc), visible);
    }

    void descriptionLabels()
    {
        // Markup without text gets no label; a real description stays hidden
        // until its item is the open one.
        QVERIFY(!ItemNamed(*m_course, "Reading")->DescriptionLabel());
        QLabel *desc = ItemNamed(*m_course, "Lesson One")->DescriptionLabel();
        QVERIFY(desc);
        QVERIFY(desc->isHidden());
        QVERIFY(desc->text().contains(QStringLiteral("a {color: #FF0}")));
        // With openExternalLinks on, QLabel would open a link by itself and not emit
        // linkActivated, so the choice of links tested in descriptionLinks() would never be made.
        QVERIFY(!desc->openExternalLinks());
    }

    void setCurrentLocksItsSegment()
    {
        WContent *lesson = ItemNamed(*m_course, "Lesson One");
        WSegment *segment = lesson->Segment();
        WSegHead *head = segment->Head();
        // The starting state matters: the segment has to be collapsed, or the expanding checked
        // below would not come from SetCurrent().
        QVERIFY(!segment->Expanded());
        QVERIFY(segment->Body()->isHidden());

        // Marking the item as open acts on its segment too: it expands, its head stops reacting to
        // clicks and the arrow fades to 0.3.
        lesson->SetCurrent(true);
        QVERIFY(segment->Expanded());
        QVERIFY(!segment->Body()->isHidden());
        QVERIFY(segment->HoldsOpenItem());
        QVERIFY(!head->ToggleEnabled());
        QCOMPARE(head->ArrowOpacity(), 0.3);
        QVERIFY(!lesson->DescriptionLabel()->isHidden());
        QVERIFY(lesson->styleSheet().contains(QStringLiteral("background: #233")));
        // The segment of the open item cannot be collapsed.
        QTest::mouseClick(head, Qt::LeftButton);
        QVERIFY(segment->Expanded());
        QVERIFY(!segment->Body()->isHidden());

        // Unmarking gives the head back its toggle but leaves the segment expanded, which is why
        // the next left click collapses it.
        lesson->SetCurrent(false);
        QVERIFY(head->ToggleEnabled());
        // A tolerance instead of an exact match, because the opacity is a floating-point value.
        QVERIFY(qAbs(head->ArrowOpacity() - 0.999) < 1e-9);
        QVERIFY(!segment->HoldsOpenItem());
        QVERIFY(lesson->DescriptionLabel()->isHidden());
        QVERIFY(lesson->styleSheet().isEmpty());
        QTest::mouseClick(head, Qt::LeftButton);
        QVERIFY(!segment->Expanded());
        QVERIFY(segment->Body()->isHidden());

        // Items outside segments are marked too.
        WContent *intro = ItemNamed(*m_course, "Intro Text");
        // "Intro Text" has no segment, so there is nothing to expand or lock and only the row's
        // own style changes.
        intro->SetCurrent(true);
        QVERIFY(!intro->styleSheet().isEmpty());
    }

    void headTogglesSegment()
    {
        // The segment is reached through one of its items, as ItemNamed() finds items only.
        WSegment *segment = ItemNamed(*m_course, "After B")->Segment();
        // The right click comes first, while the segment is still collapsed, so any reaction to it
        // would show as an expanded segment.
        QTest::mouseClick(segment->Head(), Qt::RightButton);
        QVERIFY(!segment->Expanded());
        QTest::mouseClick(segment->Head(), Qt::LeftButton);
        QVERIFY(segment->Expanded());
        QVERIFY(!segment->Body()->isHidden());
        QTest::mouseClick(segment->Head(), Qt::LeftButton);
        QVERIFY(!segment->Expanded());
        QVERIFY(segment->Body()->isHidden());
    }

    void search_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("visible");
        // In the order of the tree, with each segment before its items, because that is how
        // Visible() collects them.
        const QStringList all{"Intro Text", "Top Video", "First Part", "Lesson One", "Exam A", "Reading",
                              "Second Part", "Exam B", "After B", "Whole Day"};
        QTest::newRow("empty shows all") << "" << all;
        // A match on the segment's own title or description shows the segment row but not its
        // items, unless they match themselves.
        QTest::newRow("segment title only") << "first part" << QStringList{"First Part"};
        QTest::newRow("segment description") << "notes" << QStringList{"First Part"};
        // The search text is given in lower case and finds "Lesson One". A segment stays visible
        // as soon as one of its items matches, so that the item can be reached.
        QTest::newRow("capitals found by lower case") << "lesson one" << QStringList{"First Part", "Lesson One"};
        QTest::newRow("item description") << "more" << QStringList{"First Part", "Lesson One"};
        QTest::newRow("items in two places") << "exam"
                                             << QStringList{"First Part", "Exam A", "Second Part", "Exam B"};
        // The match is outside the segments, and none of them holds another one, so both segments
        // disappear.
        QTest::newRow("top level item") << "intro" << QStringList{"Intro Text"};
        QTest::newRow("nothing") << "zzz" << QStringList{};
    }

    void search()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, visible);
        m_course->Search(QStringLiteral("exam")); // a previous filter must not linger
        m_course->Search(text);
        // Joined into one string, so that a failure prints both lists whole. As the segments are
        // still collapsed and not placed, the items are judged by SearchShows() here.
        QCOMPARE(Visible(*m_course).join(","), visible.join(","));
        // The search neither expands nor collapses segments.
        for (WSearch *row : m_course->TopRows()) {
            if (auto *segment = qobject_cast<WSegment *>(row))
                QVERIFY(!segment->Expanded() && segment->Body()->isHidden());
        }
    }

    // Rows of a segment not yet expanded take the search when it first
    // expands, and only then are their widgets made.
    void searchBeforeFirstExpanding()
    {
        // Expanding places the rows of a segment, so the test needs a tree in which no segment has
        // been expanded yet.
        m_course->Build(m_dir.path(), Info("Fresh Course"), CourseData(), QJsonObject{});
        WContent *lesson = ItemNamed(*m_course, QStringLiteral("Lesson One"));
        WContent *reading = ItemNamed(*m_course, QStringLiteral("Reading"));
        m_course->Search(QStringLiteral("lesson one"));
        QVERIFY(!lesson->Segment()->BodyPlaced());
        // Looks for existing child labels and does not ask the row for its name label. Filtering
        // alone must not have made any.
        QVERIFY(lesson->findChildren<QLabel *>().isEmpty());
        // Now the rows are placed and take over the earlier result: "Lesson One" matches and
        // shows, "Reading" does not and is hidden.
        lesson->Segment()->SetExpanded(true);
        QVERIFY(!lesson->isHidden());
        QVERIFY(reading->isHidden());
        QVERIFY(lesson->findChild<QLabel *>(QStringLiteral("name")));
        // The extra parentheses are needed: the comma inside the braces would otherwise split the
        // arguments of the macro.
        QCOMPARE(Visible(*m_course), (QStringList{"First Part", "Lesson One"}));
        // The rows are placed by now, so clearing the search has to reach the widgets directly.
        m_course->Search(QString());
        QVERIFY(!reading->isHidden());
        lesson->Segment()->SetExpanded(false);
    }

    // Another course shown while a search is open (filtered, or still
    // waiting for the pause) shows its rows unfiltered under its title row.
    void anotherCourseClosesTheSearch_data()
    {
        QTest::addColumn<bool>("filtered");
        QTest::newRow("filtered") << true;
        QTest::newRow("filter pending") << false;
    }

    void anotherCourseClosesTheSearch()
    {
        QFETCH(bool, filtered);
        m_course->SearchButton()->click();
        QTest::keyClicks(m_course->SearchField(), "intro");
        // Typing filters only after a pause, so this polls until the result is there, for 15
        // seconds at most. Without "filtered" the rebuild follows the typing at once and meets a
        // filter that has not run yet.
        if (filtered)
            QTRY_COMPARE_WITH_TIMEOUT(Visible(*m_course), QStringList{"Intro Text"}, 15000);
        m_course->Build(m_dir.path(), Info("Next Course"), CourseData(), QJsonObject{});
        const QStringList all{"Intro Text", "Top Video", "First Part", "Lesson One", "Exam A", "Reading",
                              "Second Part", "Exam B", "After B", "Whole Day"};
        // Build() has to undo the whole search state: field emptied and hidden, button back, body
        // shown and the waiting animation stopped. Otherwise the new course would start under a
        // search for the old one.
        QCOMPARE(m_course->SearchField()->text(), QString());
        QVERIFY(!m_course->SearchField()->isVisible());
        QVERIFY(m_course->SearchButton()->isVisible());
        QVERIFY(m_course->Body()->isVisible());
        QVERIFY(!m_course->SearchLoad()->Animating());
        QCOMPARE(Visible(*m_course), all);
    }

    void leftClickOpensItem_data()
    {
        QTest::addColumn<QString>("title");
        QTest::newRow("text") << "Intro Text";
        QTest::newRow("text of the second kind") << "Reading";
        QTest::newRow("exam") << "Exam A";
        QTest::newRow("media") << "Top Video";
    }

    void leftClickOpensItem()
    {
        QFETCH(QString, title);
        WContent *item = ItemNamed(*m_course, title);
        // Clicked on the name, as a user would; the row receives the release.
        QTest::mouseClick(item->NameLabel(), Qt::MiddleButton);
        // Checked before the left click, so that an item opened by the middle button is not
        // mistaken for the result of the left one.
        QVERIFY(m_win.opened.isEmpty());
        QTest::mouseClick(item->NameLabel(), Qt::LeftButton);
        // Comparing the whole list also shows that one click opens the item once, not twice.
        QCOMPARE(m_win.opened, QList<WContent *>{item});
    }

    void descriptionLinks_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("opened");
        QTest::newRow("https") << "https://example.com/more" << true;
        QTest::newRow("mail") << "mailto:help@example.com" << true;
        QTest::newRow("local file") << "file:///etc/passwd" << false;
        QTest::newRow("script") << "javascript:alert(1)" << false;
    }

    void descriptionLinks()
    {
        QFETCH(QString, link);
        QFETCH(bool, opened);
        QLabel *itemDesc = ItemNamed(*m_course, "Lesson One")->DescriptionLabel();
        // The item offers a getter for its description, but the segment's label is found by its
        // object name "desc", so renaming that object breaks this test.
        QLabel *segmentDesc = ItemNamed(*m_course, "Lesson One")->Segment()->Body()->findChild<QLabel *>("desc");
        QVERIFY(segmentDesc);
        for (QLabel *label : {itemDesc, segmentDesc}) {
            // Emptied for each label, so that the link recorded for the first does not count for
            // the second.
            m_platform.opened.clear();
            // The signal is sent directly, which saves finding the position of the link inside the
            // rendered text. A link that is not accepted has to leave the list empty.
            emit label->linkActivated(link);
            QCOMPARE(m_platform.opened, opened ? QList<QUrl>{QUrl(link)} : QList<QUrl>{});
        }
    }

private:
    // Members are destroyed in reverse order: the directory, being first, is removed last, and
    // m_course goes before the window whose address it was given.
    QTemporaryDir m_dir;
    std::unique_ptr<Config> m_config;
    RecordingPlatform m_platform;
    RecordingWindow m_win;
    std::unique_ptr<SCourse> m_course;
};

// Supplies main() with a QApplication, which the widgets need. The include below brings in the
// meta-object code, because the class with Q_OBJECT is declared in this source file.
QTEST_MAIN(TestContentTree)
#include "tst_contenttree.moc"
