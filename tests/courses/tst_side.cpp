/*
 * Drives a WSide through its buttons and direct calls, then checks which of its four screens is
 * visible and which course cards the list holds. Each test starts from the fresh profile, Config
 * and recording window that init() sets up, adds its courses to the database and builds its own
 * side on that window. Shown() and CourseNames() turn the side's state into short values to
 * compare, while the recording window keeps what the side asked of it.
 */
#include "CoursesFixture.h"
#include "BButton.h"
#include "Config.h"
#include "Database.h"
#include "SCourse.h"
#include "SCourses.h"
#include "WCourse.h"
#include "WSide.h"

#include <QJsonArray>
#include <QLabel>
#include <QJsonObject>
#include <QTemporaryDir>

#include <memory>

namespace {
const QByteArray kLid = QByteArray::fromHex("00112233445566778899aabb");
const QByteArray kCidA = QByteArray::fromHex("0000000000000000000000a1");
const QByteArray kCidB = QByteArray::fromHex("0000000000000000000000b2");

// Keeps the order of the cards, so comparing the result checks sorting as well as content. The
// keys are lower case: "Algebra" comes back as "algebra".
QStringList CourseNames(WSide &side)
{
    QStringList names;
    for (WCourse *card : side.Courses()->Cards())
        names << card->NameKey();
    return names;
}

// Which screens are shown: courses list, downloads, settings, course.
QString Shown(WSide &side)
{
    QString shown;
    // isVisible() is false while a parent is hidden, so side.show() must come first or the result
    // is "----".
    shown += side.Courses()->isVisible() ? "L" : "-";
    shown += side.DownloadsScreen()->isVisible() ? "D" : "-";
    shown += side.SettingsScreen()->isVisible() ? "S" : "-";
    shown += side.CourseScreen()->isVisible() ? "C" : "-";
    return shown;
}
}

class TestSide : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and again for each data row.
    void init()
    {
        m_dir.reset(new QTemporaryDir);
        QVERIFY(OpenDatabase(m_dir->filePath("profile")));
        // Destroys the old Config before the next is built; assignment alone would have both alive
        // for a moment.
        m_config.reset();
        m_config = std::make_unique<Config>();
        Platform::Install(&m_platform);
        // Puts the counters back to their starting values, so a test can expect startViews to be 1
        // whatever ran before it.
        m_window = RecordingWindow();
    }

    void switchesBetweenScreens()
    {
        AddCourse(kLid, kCidA, "{\"name\":\"Algebra\"}", m_dir->path(), 10);
        WSide side(&m_window);
        side.show();
        QCOMPARE(side.objectName(), QString("side"));
        QCOMPARE(side.width(), 350);
        QCOMPARE(Shown(side), QString("L---"));

        side.Courses()->DownloadsButton()->click();
        QCOMPARE(Shown(side), QString("-D--"));
        QCOMPARE(m_window.startViews, 1);
        side.DownloadsScreen()->BackButton()->click();
        QCOMPARE(Shown(side), QString("L---"));

        side.OpenCourse(m_dir->path(), QJsonObject{{"name", "Algebra"}}, QJsonArray(), QJsonObject());
        QCOMPARE(Shown(side), QString("---C"));
        QVERIFY(!side.Courses()->isEnabled());
        side.CourseScreen()->BackButton()->click();
        QCOMPARE(m_window.closed, QStringList{"0,0,"});
        QCOMPARE(Shown(side), QString("---C")); // the window decides whether the course closes

        // The list's own screens are for a library without a course: with
        // one open or opening, nothing the list's buttons or a late call
        // ask for covers it.
        QCOMPARE(side.State(), WSide::CourseState::Open);
        // Both states must refuse: ShowCourses() returns false and the course stays in view.
        for (auto state : {WSide::CourseState::Open, WSide::CourseState::Opening}) {
            side.SetCourseState(state);
            side.Courses()->SettingsButton()->click();
            side.Courses()->DownloadsButton()->click();
            QVERIFY(!side.ShowCourses());
            QCOMPARE(Shown(side), QString("---C"));
        }
        side.SetCourseState(WSide::CourseState::None);
        QVERIFY(side.ShowCourses());
        QCOMPARE(Shown(side), QString("L---"));
    }

    void settingsBackRebuildsTheList()
    {
        AddCourse(kLid, kCidA, "{\"name\":\"Algebra\"}", "/a", 10);
        AddCourse(kLid, kCidB, "{\"name\":\"Biology\"}", "/b", 20);
        WSide side(&m_window);
        side.show();
        // Biology was added with 20 and Algebra with 10, so the higher number is listed first.
        QCOMPARE(CourseNames(side), (QStringList{"biology", "algebra"}));

        side.Courses()->SettingsButton()->click();
        QCOMPARE(Shown(side), QString("--S-"));
        QCOMPARE(m_window.startViews, 1);
        // Removes kCidB's row behind the side's back, so its card can go only if coming back from
        // settings reads the database again. The literal must match kCidB, since a DELETE that
        // matches no row still succeeds.
        QVERIFY(QSqlQuery().exec("DELETE FROM courses WHERE cid = x'0000000000000000000000b2'"));
        side.SettingsScreen()->BackButton()->click();
        QCOMPARE(Shown(side), QString("L---"));
        QCOMPARE(CourseNames(side), QStringList{"algebra"});

        // With the last course gone the list stays, with its notice.
        QVERIFY(QSqlQuery().exec("DELETE FROM courses"));
        side.Courses()->SettingsButton()->click();
        side.SettingsScreen()->BackButton()->click();
        QCOMPARE(Shown(side), QString("L---"));
        QVERIFY(side.Courses()->EmptyNotice());
    }

    // A fresh install, and a library whose last course was deleted from its
    // card: the list's head with its buttons and the notice stay, and the
    // buttons lead on.
    void emptyLibraryKeepsTheHeadAndItsButtons_data()
    {
        QTest::addColumn<bool>("hadACourse");
        QTest::newRow("fresh") << false;
        QTest::newRow("last course deleted") << true;
    }

    void emptyLibraryKeepsTheHeadAndItsButtons()
    {
        QFETCH(bool, hadACourse);
        if (hadACourse)
            AddCourse(kLid, kCidA, "{\"name\":\"Algebra\"}", "/a", 10);
        WSide side(&m_window);
        side.show();
        if (hadACourse) {
            // No notice while a card exists, so the one found later comes from the deletion.
            QVERIFY(!side.Courses()->EmptyNotice());
            QVERIFY(ChooseMenuEntry(side.Courses()->Cards().first(), "Delete Course"));
            QVERIFY(Answer(OnlyDialog(&side), "Delete Course"));
            // The card may go after the dialog has closed, so this polls while events run.
            QTRY_VERIFY(side.Courses()->Cards().isEmpty());
        }
        QCOMPARE(Shown(side), QString("L---"));
        // Used again after the return from settings, so rebuilding the list must keep this same
        // object.
        SCourses *courses = side.Courses();
        // The casts give the braced list one element type, which the loop needs to deduce it.
        for (QWidget *button : {static_cast<QWidget *>(courses->AddCourseButton()), static_cast<QWidget *>(courses->DownloadsButton()),
                                static_cast<QWidget *>(courses->SettingsButton())})
            QVERIFY2(button->isVisible(), qPrintable(button->toolTip()));
        // The null test comes first, so a missing notice fails the check instead of crashing.
        QVERIFY(courses->EmptyNotice() && courses->EmptyNotice()->isVisible());
        QCOMPARE(courses->EmptyNotice()->text(), SCourses::tr("Courses Empty."));

        courses->SettingsButton()->click();
        QCOMPARE(Shown(side), QString("--S-"));
        side.SettingsScreen()->BackButton()->click();
        QCOMPARE(Shown(side), QString("L---"));
        courses->DownloadsButton()->click();
        QCOMPARE(Shown(side), QString("-D--"));
    }

    void deletedCourseLeavesTheList()
    {
        AddCourse(kLid, kCidA, "{\"name\":\"Algebra\"}", "/a", 10);
        AddCourse(kLid, kCidB, "{\"name\":\"Biology\"}", "/b", 20);
        WSide side(&m_window);
        side.show();
        // The first card is Biology, added with 20, which leaves "algebra".
        QVERIFY(ChooseMenuEntry(side.Courses()->Cards().first(), "Delete Course"));
        QVERIFY(Answer(OnlyDialog(&side), "Delete Course"));
        QTRY_COMPARE(CourseNames(side), QStringList{"algebra"});
        QCOMPARE(Shown(side), QString("L---"));
    }

private:
    // Members are destroyed in reverse order, so the Config goes before the directory holding the
    // profile.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Config> m_config;
    RecordingPlatform m_platform;
    RecordingWindow m_window;
};

QTEST_MAIN(TestSide)
#include "tst_side.moc"
