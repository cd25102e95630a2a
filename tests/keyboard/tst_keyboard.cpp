// The window used by keys alone, in process against the real devserver: the
// routing of keys, the reading order of Tab, the focus ring, rows moved
// through, opened, expanded and their menus, Escape back a screen, an exam
// taken, and pointer use leaving the key table as it was.

#include "BLoad.h"
#include "Config.h"
#include "FocusMark.h"
#include "FocusOrder.h"
#include "KeyRoute.h"
#include "KeyRow.h"
#include "Languages.h"
#include "MExam.h"
#include "SCourse.h"
#include "SCourses.h"
#include "ServiceTestbed.h"
#include "Resources.h"
#include "WContent.h"
#include "WCourse.h"
#include "WExam.h"
#include "WFoot.h"
#include "WGain.h"
#include "WMain.h"
#include "WMedia.h"
#include "WQuestion.h"
#include "WSegHead.h"
#include "WSegment.h"
#include "WSide.h"
#include "WSlider.h"
#include "Win.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMenu>
#include <QSlider>
#include <QTimer>
#include <QTranslator>
#include <QtTest>

Q_DECLARE_METATYPE(FocusKind)
Q_DECLARE_METATYPE(KeyRoute)

namespace {

const QByteArray kLesson = QByteArray::fromHex(ServiceTestbed::kLesson);
const QByteArray kNotes = QByteArray::fromHex(ServiceTestbed::kNotes);
const QByteArray kExam = QByteArray::fromHex(CourseFixture::kOpenExam);

// A key pressed where the keyboard is, as the system delivers it.
void Press(QWidget *window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget *focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : window, Qt::Key(key), modifiers);
}

QString Describe(QWidget *widget)
{
    if (!widget)
        return QStringLiteral("(none)");
    QString name = QString::fromLatin1(widget->metaObject()->className());
    if (!widget->accessibleName().isEmpty())
        name += " " + widget->accessibleName();
    else if (!widget->toolTip().isEmpty())
        name += " " + widget->toolTip();
    return name;
}

// The Tab chain as a reader would hear it, for failure messages.
QString ChainText(const Win &win)
{
    QStringList names;
    for (QWidget *widget : win.TabChain())
        names << (widget == QApplication::focusWidget() ? "*" : "") + Describe(widget);
    return names.join(QLatin1String(" | "));
}

} // namespace

class TestKeyboard : public QObject
{
    Q_OBJECT

private:
    ServiceTestbed m_bed;
    QByteArray m_clip;
    std::unique_ptr<Config> m_config;
    QTranslator m_translator;

    // A window on the learner course, active, with the course screen open.
    std::unique_ptr<Win> OpenCourse()
    {
        auto win = std::make_unique<Win>();
        win->activateWindow();
        if (!QTest::qWaitForWindowActive(win.get()))
            return nullptr;
        if (!QTest::qWaitFor([&] { return !win->Sidebar()->Courses()->findChildren<WCourse *>().isEmpty(); }, 10000))
            return nullptr;
        return win;
    }

    // Tab until the focus is on target (at most limit presses).
    bool TabTo(Win &win, QWidget *target, int limit = 40)
    {
        for (int i = 0; i < limit && QApplication::focusWidget() != target; ++i)
            Press(&win, Qt::Key_Tab);
        return QApplication::focusWidget() == target;
    }

private slots:
    void initTestCase()
    {
        InitResources();
        QVERIFY2(m_bed.Start(), qPrintable(m_bed.Error()));
        m_clip = ServiceTestbed::ClipFile(4, QStringLiteral("160x120"));
        QVERIFY(!m_clip.isEmpty());
        LoadTranslation(m_translator, QStringLiteral("English"));
        QApplication::installTranslator(&m_translator);
    }

    void init()
    {
        m_bed.Reset();
        QVERIFY(m_bed.AddLearnerCourse(m_clip, 4));
        m_config = std::make_unique<Config>();
        m_config->ltr = true;
    }

    void cleanup()
    {
        m_config.reset();
    }

    void routes_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<FocusKind>("focus");
        QTest::addColumn<bool>("keyboardUse");
        QTest::addColumn<bool>("rightToLeft");
        QTest::addColumn<KeyRoute>("route");
        const int none = Qt::NoModifier;
        const int shift = Qt::ShiftModifier;
        // The key table as it was for pointer users, whatever holds the focus.
        QTest::newRow("pointer: arrows on a row") << int(Qt::Key_Down) << none << FocusKind::Row << false << false << KeyRoute::Table;
        QTest::newRow("pointer: Enter on a button") << int(Qt::Key_Return) << none << FocusKind::Button << false << false << KeyRoute::Table;
        QTest::newRow("pointer: arrows in a list box") << int(Qt::Key_Up) << none << FocusKind::Field << false << false << KeyRoute::Table;
        QTest::newRow("pointer: menu key on a row") << int(Qt::Key_Menu) << none << FocusKind::Row << false << false << KeyRoute::Table;
        // Typed text stays in the field, Escape and Space included; media keys do not.
        QTest::newRow("text: letter") << int(Qt::Key_B) << none << FocusKind::Text << true << false << KeyRoute::Widget;
        QTest::newRow("text: Space") << int(Qt::Key_Space) << none << FocusKind::Text << false << false << KeyRoute::Widget;
        QTest::newRow("text: Escape") << int(Qt::Key_Escape) << none << FocusKind::Text << true << false << KeyRoute::Widget;
        QTest::newRow("text: media key") << int(Qt::Key_MediaTogglePlayPause) << none << FocusKind::Text << true << false << KeyRoute::Table;
        QTest::newRow("Tab anywhere") << int(Qt::Key_Tab) << none << FocusKind::Row << true << false << KeyRoute::Widget;
        QTest::newRow("Shift+Tab anywhere") << int(Qt::Key_Backtab) << shift << FocusKind::Player << false << false << KeyRoute::Widget;
        // Rows.
        QTest::newRow("row: Up") << int(Qt::Key_Up) << none << FocusKind::Row << true << false << KeyRoute::PreviousRow;
        QTest::newRow("row: Down") << int(Qt::Key_Down) << none << FocusKind::Row << true << false << KeyRoute::NextRow;
        QTest::newRow("row: Right") << int(Qt::Key_Right) << none << FocusKind::Row << true << false << KeyRoute::Expand;
        QTest::newRow("row: Left") << int(Qt::Key_Left) << none << FocusKind::Row << true << false << KeyRoute::Collapse;
        QTest::newRow("row, mirrored: Right") << int(Qt::Key_Right) << none << FocusKind::Row << true << true << KeyRoute::Collapse;
        QTest::newRow("row, mirrored: Left") << int(Qt::Key_Left) << none << FocusKind::Row << true << true << KeyRoute::Expand;
        QTest::newRow("row: Enter") << int(Qt::Key_Return) << none << FocusKind::Row << true << false << KeyRoute::Activate;
        QTest::newRow("row: keypad Enter") << int(Qt::Key_Enter) << none << FocusKind::Row << true << false << KeyRoute::Activate;
        QTest::newRow("row: menu key") << int(Qt::Key_Menu) << none << FocusKind::Row << true << false << KeyRoute::Menu;
        QTest::newRow("row: Shift+F10") << int(Qt::Key_F10) << shift << FocusKind::Row << true << false << KeyRoute::Menu;
        QTest::newRow("row: F10 alone") << int(Qt::Key_F10) << none << FocusKind::Row << true << false << KeyRoute::Table;
        QTest::newRow("row: Escape") << int(Qt::Key_Escape) << none << FocusKind::Row << true << false << KeyRoute::Back;
        QTest::newRow("row: Space plays") << int(Qt::Key_Space) << none << FocusKind::Row << true << false << KeyRoute::Table;
        QTest::newRow("row: bookmark key") << int(Qt::Key_B) << none << FocusKind::Row << true << false << KeyRoute::Table;
        // Buttons and fields.
        QTest::newRow("button: Enter") << int(Qt::Key_Return) << none << FocusKind::Button << true << false << KeyRoute::Press;
        QTest::newRow("button: Space") << int(Qt::Key_Space) << none << FocusKind::Button << true << false << KeyRoute::Press;
        QTest::newRow("button: Escape") << int(Qt::Key_Escape) << none << FocusKind::Button << true << false << KeyRoute::Back;
        QTest::newRow("button: Right seeks") << int(Qt::Key_Right) << none << FocusKind::Button << true << false << KeyRoute::Table;
        QTest::newRow("field: Down") << int(Qt::Key_Down) << none << FocusKind::Field << true << false << KeyRoute::Widget;
        QTest::newRow("field: Space") << int(Qt::Key_Space) << none << FocusKind::Field << true << false << KeyRoute::Widget;
        QTest::newRow("field: Escape") << int(Qt::Key_Escape) << none << FocusKind::Field << true << false << KeyRoute::Back;
        QTest::newRow("field: B") << int(Qt::Key_B) << none << FocusKind::Field << true << false << KeyRoute::Table;
        // The player's controls keep the key table.
        QTest::newRow("player: Space") << int(Qt::Key_Space) << none << FocusKind::Player << true << false << KeyRoute::Table;
        QTest::newRow("player: Enter") << int(Qt::Key_Return) << none << FocusKind::Player << true << false << KeyRoute::Table;
        QTest::newRow("player: Left") << int(Qt::Key_Left) << none << FocusKind::Player << true << false << KeyRoute::Table;
        QTest::newRow("nothing focused: Escape") << int(Qt::Key_Escape) << none << FocusKind::None << true << false << KeyRoute::Table;
    }
    void routes()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(FocusKind, focus);
        QFETCH(bool, keyboardUse);
        QFETCH(bool, rightToLeft);
        QFETCH(KeyRoute, route);
        QCOMPARE(int(RouteKey(key, Qt::KeyboardModifiers(modifiers), focus, keyboardUse, rightToLeft)), int(route));
    }

    void readingOrder_data()
    {
        QTest::addColumn<QVector<QRect>>("rects");
        QTest::addColumn<bool>("rightToLeft");
        QTest::addColumn<QVector<int>>("order");
        // A head of three buttons of different heights above two rows, given shuffled.
        const QVector<QRect> screen{QRect(0, 60, 350, 30), QRect(300, 10, 30, 30), QRect(10, 5, 40, 40),
                                    QRect(250, 14, 30, 24), QRect(0, 100, 350, 30)};
        QTest::newRow("left to right") << screen << false << QVector<int>{2, 3, 1, 0, 4};
        QTest::newRow("right to left") << screen << true << QVector<int>{1, 3, 2, 0, 4};
        QTest::newRow("a row below a tall control") << QVector<QRect>{QRect(0, 0, 20, 100), QRect(30, 120, 20, 20)}
                                                     << false << QVector<int>{0, 1};
        QTest::newRow("none") << QVector<QRect>{} << false << QVector<int>{};
    }
    void readingOrder()
    {
        QFETCH(QVector<QRect>, rects);
        QFETCH(bool, rightToLeft);
        QFETCH(QVector<int>, order);
        QCOMPARE(FocusOrder(rects, rightToLeft), order);
    }

    void tabGoesThroughSidebarThenPlayer()
    {
        auto win = OpenCourse();
        QVERIFY(win);
        SCourses *courses = win->Sidebar()->Courses();
        QVERIFY(!win->FocusRing()->isVisible());

        // Once round, from the first stop back to it.
        QList<QWidget *> forward;
        Press(win.get(), Qt::Key_Tab);
        for (int i = 0; i < 60 && (forward.isEmpty() || QApplication::focusWidget() != forward.first()); ++i) {
            QWidget *focus = QApplication::focusWidget();
            QVERIFY(focus);
            forward << focus;
            // The ring is around the control the keyboard is on.
            QCOMPARE(win->FocusRing()->Marked(), focus);
            const QRect ring = win->FocusRing()->geometry();
            const QRect shown(focus->mapTo(win.get(), focus->visibleRegion().boundingRect().topLeft()),
                              focus->visibleRegion().boundingRect().size());
            QVERIFY2(ring.contains(shown) && ring.width() <= shown.width() + 4, qPrintable(Describe(focus)));
            Press(win.get(), Qt::Key_Tab);
        }
        QCOMPARE(QApplication::focusWidget(), forward.first());
        // The window's first Tab starts at the sidebar.
        QVERIFY2(win->Sidebar()->isAncestorOf(forward.first()), qPrintable(Describe(forward.first())));
        QStringList seen;
        for (QWidget *widget : forward)
            seen << Describe(widget);

        // The courses head, then the card, then the player's controls.
        const int search = forward.indexOf(courses->SearchButton());
        const int downloads = forward.indexOf(courses->DownloadsButton());
        const int card = forward.indexOf(courses->findChildren<WCourse *>().first());
        QVERIFY2(search >= 0 && downloads >= 0 && card >= 0, qPrintable(seen.join(" | ")));
        QVERIFY2(downloads < card && search < card, qPrintable(seen.join(" | ")));
        // The sidebar's stops end with the card; the player's follow.
        QVERIFY2(card + 1 < forward.size(), qPrintable(seen.join(" | ")));
        for (int i = 0; i < forward.size(); ++i) {
            const bool inSidebar = win->Sidebar()->isAncestorOf(forward.at(i));
            QVERIFY2(inSidebar == (i <= card), qPrintable(seen.join(" | ")));
            QVERIFY2(inSidebar || win->PlayerArea()->isAncestorOf(forward.at(i)), qPrintable(seen.join(" | ")));
        }
        // Shift+Tab goes back the same way.
        QList<QWidget *> backward;
        for (int i = 0; i < forward.size(); ++i) {
            Press(win.get(), Qt::Key_Backtab, Qt::ShiftModifier);
            backward.prepend(QApplication::focusWidget());
        }
        QCOMPARE(backward, forward);

        // A pointer press puts the ring away; keys act as the key table says.
        QTest::mouseClick(win->PlayerArea(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
        QVERIFY(!win->FocusRing()->isVisible());
        QVERIFY(!win->FocusRing()->KeyboardUse());
    }

    void rowsByKeys_data()
    {
        QTest::addColumn<bool>("rightToLeft");
        QTest::newRow("left to right") << false;
        QTest::newRow("right to left") << true;
    }
    void rowsByKeys()
    {
        QFETCH(bool, rightToLeft);
        auto win = OpenCourse();
        QVERIFY(win);
        if (rightToLeft)
            win->Sidebar()->setLayoutDirection(Qt::RightToLeft);
        const int open = rightToLeft ? Qt::Key_Left : Qt::Key_Right;
        const int close = rightToLeft ? Qt::Key_Right : Qt::Key_Left;

        auto *card = win->Sidebar()->Courses()->findChildren<WCourse *>().first();
        QVERIFY(TabTo(*win, card));
        Press(win.get(), Qt::Key_Return);
        SCourse *screen = win->Sidebar()->CourseScreen();
        QTRY_VERIFY_WITH_TIMEOUT(screen->isVisible(), 20000);
        // The course screen takes the keyboard at its first row.
        WContent *lesson = screen->FindItem(kLesson);
        WSegHead *partOne = lesson->Segment()->Head();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(partOne));
        QVERIFY(win->FocusRing()->isVisible());

        Press(win.get(), open);
        QVERIFY(lesson->Segment()->Expanded());
        Press(win.get(), open); // already open: nothing
        QVERIFY(lesson->Segment()->Expanded());
        Press(win.get(), Qt::Key_Down);
        QCOMPARE(KeyRowOf(QApplication::focusWidget()), static_cast<KeyRow *>(lesson));
        Press(win.get(), Qt::Key_Down);
        QCOMPARE(KeyRowOf(QApplication::focusWidget()), static_cast<KeyRow *>(screen->FindItem(kNotes)));
        Press(win.get(), Qt::Key_Up);
        Press(win.get(), Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(partOne));
        Press(win.get(), Qt::Key_Up); // the first row stays
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(partOne));
        Press(win.get(), close);
        QVERIFY(!lesson->Segment()->Expanded());
        Press(win.get(), Qt::Key_Down); // the closed segment's rows are passed over: on to part two
        QVERIFY(qobject_cast<WSegHead *>(QApplication::focusWidget()));
        QVERIFY(QApplication::focusWidget() != partOne);
        Press(win.get(), Qt::Key_Up);
        Press(win.get(), Qt::Key_Return); // Enter opens the segment too
        QVERIFY(lesson->Segment()->Expanded());

        // The row's menu, from the menu key and from Shift+F10.
        Press(win.get(), Qt::Key_Down);
        for (const auto &menuKey : {std::make_pair(int(Qt::Key_Menu), Qt::NoModifier),
                                    std::make_pair(int(Qt::Key_F10), Qt::ShiftModifier)}) {
            // Read while the menu runs, then closed by Escape.
            auto entries = std::make_shared<QStringList>();
            auto *watch = new QTimer(this);
            connect(watch, &QTimer::timeout, watch, [entries, watch] {
                if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
                    for (QAction *action : menu->actions())
                        *entries << action->text();
                    watch->deleteLater();
                    menu->close();
                }
            });
            watch->start(10);
            Press(win.get(), menuKey.first, menuKey.second);
            QTRY_VERIFY2(!entries->isEmpty() && *entries == qobject_cast<WMedia *>(lesson)->MenuEntries(),
                         qPrintable(entries->join(", ")));
        }
        QCOMPARE(KeyRowOf(QApplication::focusWidget()), static_cast<KeyRow *>(lesson));

        // Enter opens the lesson; the keyboard stays on its row.
        Press(win.get(), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(win->Playing(), 20000);
        QCOMPARE(win->CurrentItem(), lesson);
        QCOMPARE(KeyRowOf(QApplication::focusWidget()), static_cast<KeyRow *>(lesson));
        // Space still plays and pauses on a row.
        Press(win.get(), Qt::Key_Space);
        QVERIFY(!win->Playing());

        // Escape: back to the courses list, on the card.
        Press(win.get(), Qt::Key_Escape);
        QTRY_VERIFY(win->Sidebar()->Courses()->isVisible());
        QTRY_VERIFY(qobject_cast<WCourse *>(QApplication::focusWidget()));
        QVERIFY(!win->CourseOpen());
    }

    void examByKeys()
    {
        auto win = OpenCourse();
        QVERIFY(win);
        auto *card = win->Sidebar()->Courses()->findChildren<WCourse *>().first();
        QVERIFY(TabTo(*win, card));
        Press(win.get(), Qt::Key_Return);
        SCourse *screen = win->Sidebar()->CourseScreen();
        QTRY_VERIFY_WITH_TIMEOUT(screen->isVisible(), 20000);
        auto *exam = qobject_cast<WExam *>(screen->FindItem(kExam));
        QTRY_VERIFY(KeyRowOf(QApplication::focusWidget()));
        Press(win.get(), Qt::Key_Right);
        for (int i = 0; i < 5 && KeyRowOf(QApplication::focusWidget()) != exam; ++i)
            Press(win.get(), Qt::Key_Down);
        QCOMPARE(KeyRowOf(QApplication::focusWidget()), static_cast<KeyRow *>(exam));
        Press(win.get(), Qt::Key_Return);
        MExam *page = win->ExamPage();
        QTRY_VERIFY(page->isVisible());

        // From the exam's row Tab leads on into the page: Enter starts the exam.
        QVERIFY2(TabTo(*win, page->StartButton()), qPrintable(ChainText(*win)));
        Press(win.get(), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(page->RunningExam() == exam, 20000);
        // The start button goes: the page's first control takes the keyboard.
        QTRY_VERIFY(page->isAncestorOf(win->focusWidget()));
        // The offscreen platform takes the activation from the window as
        // the exam starts (a real display keeps it: the keyboard walk of
        // the real program checks that); the focus stays where it was.
        win->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(win.get()));

        // The answers: Tab to the first, the arrows move among them and Space chooses.
        WQuestion *question = page->Questions().at(0);
        QAbstractButton *right = question->Option(0);
        QAbstractButton *other = question->Option(1);
        for (int i = 0; i < 40 && QApplication::focusWidget() != right && QApplication::focusWidget() != other; ++i)
            Press(win.get(), Qt::Key_Tab);
        QVERIFY2(QApplication::focusWidget() == right || QApplication::focusWidget() == other, qPrintable(ChainText(*win)));
        // The arrow that points from the answer with the focus to the one to choose.
        for (int i = 0; i < 3 && QApplication::focusWidget() != right; ++i) {
            QWidget *focus = QApplication::focusWidget();
            QVERIFY(focus == other);
            const QPoint to = right->mapTo(win.get(), right->rect().center()) - focus->mapTo(win.get(), focus->rect().center());
            if (qAbs(to.x()) > qAbs(to.y()))
                Press(win.get(), to.x() > 0 ? Qt::Key_Right : Qt::Key_Left);
            else
                Press(win.get(), to.y() > 0 ? Qt::Key_Down : Qt::Key_Up);
        }
        QCOMPARE(QApplication::focusWidget(), right);
        Press(win.get(), Qt::Key_Space);
        QVERIFY(right->isChecked());
        QVERIFY(!other->isChecked());

        QVERIFY(TabTo(*win, page->EndButton()));
        Press(win.get(), Qt::Key_Return);
        QTRY_VERIFY(!page->RunningExam());
        QTRY_VERIFY_WITH_TIMEOUT(exam->Passed(), 20000);
    }

    void pointerUseKeepsTheKeyTable()
    {
        auto win = OpenCourse();
        QVERIFY(win);
        auto *card = win->Sidebar()->Courses()->findChildren<WCourse *>().first();
        QVERIFY(TabTo(*win, card));
        QVERIFY(win->FocusRing()->KeyboardUse());
        // A pointer press on the player: the ring goes and the arrows set
        // the volume again.
        QTest::mouseClick(win->PlayerArea(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
        QVERIFY(!win->FocusRing()->isVisible());
        QVERIFY(!win->FocusRing()->KeyboardUse());
        QSlider *gain = win->PlayerArea()->Foot()->Gain()->Slider();
        const int volume = gain->value();
        Press(win.get(), Qt::Key_Down);
        QCOMPARE(gain->value(), volume - 1);
        // Keys pressed on a row the pointer left the focus on: the key table's too.
        card->setFocus(Qt::OtherFocusReason);
        Press(win.get(), Qt::Key_Up);
        QCOMPARE(gain->value(), volume);
        Press(win.get(), Qt::Key_Return);
        QVERIFY(!win->CourseOpen());
        // Tab brings the keyboard back.
        Press(win.get(), Qt::Key_Tab);
        QVERIFY(win->FocusRing()->KeyboardUse());
        QVERIFY(win->FocusRing()->isVisible());
    }
};

QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
