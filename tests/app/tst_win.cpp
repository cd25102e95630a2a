// The main window's own behaviour: where the sidebar goes, the keyboard,
// wheel and mouse buttons, the rate notice, closing, pausing with the
// window's focus, the volume heard and switching items while a real item
// plays on the sound server. Content servers are reached through a loopback
// proxy port that nothing listens on, so an item without a local file stays
// opening, retrying, for as long as a test needs.

#include "BLoad.h"
#include "BookmarkNote.h"
#include "BookmarkStore.h"
#include "WBookmarkRow.h"
#include "Config.h"
#include "Database.h"
#include "Decoder.h"
#include "Languages.h"
#include "MVideoC.h"
#include "MVideoG.h"
#include "MError.h"
#include "MExam.h"
#include "MText.h"
#include "LinuxPlatform.h"
#include "Platform.h"
#include "PlaybackPositions.h"
#include "ProgramEnd.h"
#include "WatchedStore.h"
#include "WatchedUnits.h"
#include "Resources.h"
#include "SCourse.h"
#include "SSettings.h"
#include "Startup.h"
#include "WContent.h"
#include "WCourse.h"
#include "WProgressLine.h"
#include "SCourses.h"
#include "WDialog.h"
#include "WExam.h"
#include "WFoot.h"
#include "WGain.h"
#include "WMain.h"
#include "WMedia.h"
#include "WRate.h"
#include "WSide.h"
#include "WSPane.h"
#include "WSlider.h"
#include "Win.h"
#include "WinKeys.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkProxy>
#include <QProcess>
#include <QPushButton>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTranslator>
#include <QWheelEvent>
#include <QScopeGuard>
#include <QtTest>

#include <sys/stat.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <mutex>

namespace {

const QByteArray kVideo = QByteArray::fromHex("5f00000000000000000000f1");
const QByteArray kExam = QByteArray::fromHex("5f00000000000000000000f2");
const QByteArray kRemote = QByteArray::fromHex("5f00000000000000000000f3"); // never on disk
const QByteArray kText = QByteArray::fromHex("5f00000000000000000000f4");
constexpr int kClipSeconds = 20;

QString StoredConfig(const QString &key)
{
    // Values are stored as text or numbers; compare their text.
    QSqlQuery query;
    query.prepare(QStringLiteral("SELECT val FROM configs WHERE key = ?"));
    query.addBindValue(key);
    return query.exec() && query.next() ? query.value(0).toString() : QString();
}

// Dialogs of the window showing the translated text of a key of the window.
QList<WDialog *> OpenDialogs(const QWidget &win, const char *key)
{
    const QString text = QCoreApplication::translate("Win", key);
    QList<WDialog *> found;
    for (WDialog *dialog : win.findChildren<WDialog *>()) {
        if (!dialog->isVisible())
            continue;
        for (QLabel *label : dialog->findChildren<QLabel *>())
            if (label->text().contains(text))
                found << dialog;
    }
    return found;
}

QPushButton *DialogButton(WDialog *dialog, const QString &text)
{
    for (QPushButton *button : dialog->findChildren<QPushButton *>())
        if (button->text() == text)
            return button;
    return nullptr;
}

// A 20-second video with a steady tone, wrapped as a complete ".quill" file.
qint64 MakeMediaFile(const QString &work, const QString &quill)
{
    const QString mp4 = work + QStringLiteral("/clip.mp4");
    const int made = QProcess::execute(
        "ffmpeg", {"-loglevel", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=160x120:rate=25", "-f", "lavfi",
                   "-i", "sine=frequency=440:sample_rate=44100", "-ac", "2", "-t", QString::number(kClipSeconds), "-c:v", "mpeg4", "-c:a",
                   "aac", "-movflags", "+faststart", mp4});
    QFile in(mp4), out(quill);
    if (made != 0 || !in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly))
        return -1;
    QByteArray header(184, '\0');
    header[0] = 3;
    out.write(header);
    const QByteArray bytes = in.readAll();
    out.write(bytes);
    return bytes.size();
}

QJsonArray CourseData(qint64 mediaSize)
{
    QJsonObject video{{"_id", QString::fromLatin1(kVideo.toHex())}, {"type", "vid"}, {"name", "Clip"},
                      {"desc", ""},  {"stat", 1}, {"time", kClipSeconds * 1000},
                      {"size", QJsonArray{double(mediaSize), 0}}, {"cdn", QJsonArray{1, 0}}};
    QJsonObject exam{{"_id", QString::fromLatin1(kExam.toHex())}, {"type", "exm"}, {"name", "Quiz"}, {"stat", 1},
                     {"exam", QJsonObject{{"time", 5}, {"mark", 50}}}, {"items", QJsonArray{}}};
    QJsonObject remote{{"_id", QString::fromLatin1(kRemote.toHex())}, {"type", "vid"}, {"name", "Remote"},
                       {"desc", ""}, {"stat", 1}, {"time", 60000},
                       {"size", QJsonArray{double(mediaSize), 0}}, {"cdn", QJsonArray{1, 0}}};
    QJsonObject text{{"_id", QString::fromLatin1(kText.toHex())}, {"type", "txt"}, {"name", "Notes"},
                     {"stat", 1}, {"text", "<p>Notes</p>"}};
    return QJsonArray{video, exam, remote, text};
}

// With QL_SCREENSHOTS=<folder> the pictures of the docs are saved there.
void SaveScreenshot(QWidget *window, const QString &name)
{
    const QString folder = qEnvironmentVariable("QL_SCREENSHOTS");
    if (!folder.isEmpty())
        QVERIFY(window->grab().save(QDir(folder).filePath(name + QStringLiteral("-english.png"))));
}

// The stored "metas" position of id; -1 when there is no row.
int StoredPosition(const QByteArray &id)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("SELECT num FROM metas WHERE id=? AND key=0"));
    query.addBindValue(id);
    return query.exec() && query.next() ? query.value(0).toInt() : -1;
}

// Answers the open bookmark note dialog with note; false when none is open.
bool AnswerNote(const QString &note)
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *dialog = qobject_cast<BookmarkNoteDialog *>(widget);
        if (dialog && dialog->isVisible()) {
            dialog->Field()->setText(note);
            dialog->accept();
            return true;
        }
    }
    return false;
}

QVector<int> BookmarkSeconds(const QVector<Bookmark> &bookmarks)
{
    QVector<int> seconds;
    for (const Bookmark &bookmark : bookmarks)
        seconds.append(bookmark.second);
    return seconds;
}

// Every sound byte the engine hands to the device, as float stereo samples.
// Shared with the sound thread, which may outlive a test's locals.
struct SoundTap
{
    std::mutex lock;
    QByteArray played;

    static constexpr int kFrameBytes = 2 * sizeof(float);

    qint64 Frames()
    {
        std::lock_guard<std::mutex> guard(lock);
        return played.size() / kFrameBytes;
    }
    // Root mean square of the last `frames` frames.
    double Level(int frames)
    {
        std::lock_guard<std::mutex> guard(lock);
        const auto *samples = reinterpret_cast<const float *>(played.constData());
        const qint64 end = played.size() / kFrameBytes;
        double sum = 0;
        for (qint64 i = 2 * (end - frames); i < 2 * end; ++i)
            sum += double(samples[i]) * samples[i];
        return std::sqrt(sum / (2.0 * frames));
    }
};

} // namespace

class TestWin : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<Config> m_config;
    QTranslator m_english;
    QString m_folder;
    qint64 m_mediaSize = 0;

    // Reports of the engine's Playing signal, as (second, after seek).
    static QList<QPair<int, bool>> Reports(const QSignalSpy &spy)
    {
        QList<QPair<int, bool>> reports;
        for (const QList<QVariant> &report : spy)
            reports.append({report.at(0).toInt(), report.at(1).toBool()});
        return reports;
    }

    std::unique_ptr<Win> NewWindow()
    {
        m_config = std::make_unique<Config>();
        return std::make_unique<Win>();
    }

    SCourse *BuildCourse(Win &win)
    {
        win.Engine()->SetCourse(m_folder, QString(), QByteArray());
        SCourse *screen = win.Sidebar()->CourseScreen();
        screen->Build(m_folder, QJsonObject{{"name", "Course"}}, CourseData(m_mediaSize), QJsonObject{});
        return screen;
    }

private slots:
    void initTestCase()
    {
        InitResources();
        QVERIFY(m_dir.isValid());
        QVERIFY(OpenDatabase(m_dir.filePath("profile")));
        QVERIFY(LoadTranslation(m_english, QStringLiteral("English")));
        QApplication::installTranslator(&m_english);
        m_folder = m_dir.filePath("course");
        QVERIFY(QDir().mkpath(m_folder));
        m_mediaSize = MakeMediaFile(m_dir.path(), m_folder + "/" + kVideo.toHex() + ".quill");
        QVERIFY(m_mediaSize > 0);
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        const quint16 closedPort = probe.serverPort();
        probe.close();
        QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, "127.0.0.1", closedPort));
    }

    void sidebarBesideAboveWidth650()
    {
        auto win = NewWindow();
        win->resize(651, 500);
        QTRY_VERIFY(!win->Narrow());
        QVERIFY(win->Sidebar()->maximumWidth() == 350);
        QVERIFY(win->Sidebar()->geometry().left() > win->PlayerArea()->geometry().right());

        win->resize(650, 500);
        QTRY_VERIFY(win->Narrow());
        QTRY_VERIFY(win->Sidebar()->geometry().top() > win->PlayerArea()->geometry().bottom());
        QCOMPARE(win->Sidebar()->maximumWidth(), QWIDGETSIZE_MAX);
    }

    void keyTable_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("action");
        QTest::newRow("space") << int(Qt::Key_Space) << int(KeyAction::TogglePlay);
        QTest::newRow("media play") << int(Qt::Key_MediaPlay) << int(KeyAction::TogglePlay);
        QTest::newRow("[") << int(Qt::Key_BracketLeft) << int(KeyAction::Slower);
        QTest::newRow("]") << int(Qt::Key_BracketRight) << int(KeyAction::Faster);
        QTest::newRow("escape") << int(Qt::Key_Escape) << int(KeyAction::LeaveFullScreen);
        QTest::newRow("return") << int(Qt::Key_Return) << int(KeyAction::ToggleFullScreen);
        QTest::newRow("enter") << int(Qt::Key_Enter) << int(KeyAction::ToggleFullScreen);
        QTest::newRow("left") << int(Qt::Key_Left) << int(KeyAction::Back);
        QTest::newRow("right") << int(Qt::Key_Right) << int(KeyAction::Forward);
        QTest::newRow("up") << int(Qt::Key_Up) << int(KeyAction::Louder);
        QTest::newRow("down") << int(Qt::Key_Down) << int(KeyAction::Quieter);
        QTest::newRow("b") << int(Qt::Key_B) << int(KeyAction::Bookmark);
        QTest::newRow("a") << int(Qt::Key_A) << int(KeyAction::None);
    }
    void keyTable()
    {
        QFETCH(int, key);
        QFETCH(int, action);
        QCOMPARE(int(KeyActionFor(key)), action);
    }

    // Keys reach the controls through the window; unlisted keys are not consumed.
    void keysMoveControls()
    {
        auto win = NewWindow();
        QSlider *gain = win->PlayerArea()->Foot()->Gain()->Slider();
        QSlider *rate = win->PlayerArea()->Foot()->Rate()->Slider();
        const int volume = gain->value();
        const int step = rate->value();
        QTest::keyClick(win.get(), Qt::Key_Up);
        QCOMPARE(gain->value(), volume + 1);
        QTest::keyClick(win.get(), Qt::Key_Down);
        QTest::keyClick(win.get(), Qt::Key_Down);
        QCOMPARE(gain->value(), volume - 1);
        QTest::keyClick(win.get(), Qt::Key_BracketLeft);
        QCOMPARE(rate->value(), step - 1);
        QCOMPARE(m_config->prate.load(), step - 1);

        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QVERIFY(QApplication::sendEvent(win.get(), &escape));
        QVERIFY(!win->isFullScreen());
        QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
        other.ignore();
        QApplication::sendEvent(win.get(), &other);
        QVERIFY(!other.isAccepted());
    }

    // Keys typed into a text field stay there, the ones the field has no use
    // for included: none reaches the key table, except the media key.
    void keysTypedIntoASearchFieldStayThere()
    {
        auto win = NewWindow();
        SCourse *screen = BuildCourse(*win);
        win->OpenItem(screen->FindItem(kVideo));
        QTRY_VERIFY_WITH_TIMEOUT(win->Playing(), 10000);
        win->showFullScreen();
        screen->SearchButton()->click();
        QLineEdit *field = screen->SearchField();
        QVERIFY(field->isVisible());
        QKeyEvent toLeftToRight(QEvent::KeyPress, Qt::Key_Direction_L, Qt::NoModifier);
        QApplication::sendEvent(field, &toLeftToRight); // so Left moves back
        QCOMPARE(win->focusWidget(), field);
        QSlider *gain = win->PlayerArea()->Foot()->Gain()->Slider();
        QSlider *rate = win->PlayerArea()->Foot()->Rate()->Slider();

        // The field holds "ab" with its cursor between the two.
        const struct
        {
            Qt::Key key;
            QString text;
            int cursor;
            bool playingToggles;
        } keys[] = {
            {Qt::Key_Return, "ab", 1, false},      {Qt::Key_Enter, "ab", 1, false},
            {Qt::Key_Up, "ab", 1, false},          {Qt::Key_Down, "ab", 1, false},
            {Qt::Key_Left, "ab", 0, false},        {Qt::Key_Right, "ab", 2, false},
            {Qt::Key_Space, "a b", 2, false},      {Qt::Key_BracketLeft, "a[b", 2, false},
            {Qt::Key_BracketRight, "a]b", 2, false}, {Qt::Key_Escape, "ab", 1, false},
            {Qt::Key_B, "abb", 2, false},          {Qt::Key_MediaPlay, "ab", 1, true},
        };
        QSqlQuery(QStringLiteral("DELETE FROM bookmarks"));
        for (const auto &typed : keys) {
            const QString name = QKeySequence(typed.key).toString();
            field->setText("ab");
            field->setCursorPosition(1);
            const bool playing = win->Playing();
            const int volume = gain->value();
            const int step = rate->value();
            QTest::keyClick(field, typed.key);
            QVERIFY2(field->text() == typed.text && field->cursorPosition() == typed.cursor,
                     qPrintable(name + ": " + field->text() + " " + QString::number(field->cursorPosition())));
            QVERIFY2(win->isFullScreen(), qPrintable(name));
            QVERIFY2(gain->value() == volume && rate->value() == step, qPrintable(name));
            QVERIFY2(win->Playing() == (playing != typed.playingToggles), qPrintable(name));
        }
        QVERIFY(!AnswerNote(QStringLiteral("typed")));
        QVERIFY(BookmarkStore::Read(kVideo).isEmpty());
        win->close();
    }

    // The key and the control bar's button bookmark the current second with
    // the note given; the position bar shows the lesson's bookmarks while it
    // is open. A bookmark row opens its lesson when another item is open and
    // plays from the bookmark, not from the resume point; with the lesson
    // open it seeks.
    void bookmarksAddAndJump()
    {
        auto win = NewWindow();
        QSqlQuery(QStringLiteral("DELETE FROM bookmarks"));
        SCourse *screen = BuildCourse(*win);
        auto *lesson = qobject_cast<WMedia *>(screen->FindItem(kVideo));
        WSlider *bar = win->PlayerArea()->Foot()->Position();
        win->OpenItem(lesson);
        QTRY_VERIFY_WITH_TIMEOUT(win->Positions().Position() >= 2, 20000);
        win->SetPlaying(0);
        const int early = win->Positions().Position();

        QTest::keyClick(win.get(), Qt::Key_B);
        QVERIFY(AnswerNote(QStringLiteral("from the key")));
        QTest::mouseClick(win->PlayerArea()->Foot()->BookmarkButton(), Qt::LeftButton);
        QVERIFY(AnswerNote(QString()));
        const QVector<Bookmark> stored = BookmarkStore::Read(kVideo);
        QCOMPARE(BookmarkSeconds(stored), (QVector<int>{early, early}));
        QCOMPARE(stored[0].note, QStringLiteral("from the key"));
        QCOMPARE(stored[1].note, QString());
        QCOMPARE(BookmarkSeconds(bar->Bookmarks()), (QVector<int>{early, early}));
        QCOMPARE(lesson->BookmarkRows().size(), 2);
        lesson->AddBookmark(15, QStringLiteral("late"));
        QCOMPARE(BookmarkSeconds(bar->Bookmarks()), (QVector<int>{early, early, 15}));

        win->OpenItem(screen->FindItem(kText));
        QVERIFY(bar->Bookmarks().isEmpty());
        QCOMPARE(PlaybackPositions::ReadPosition(kVideo), early);
        QSignalSpy playing(win->Engine(), &Decoder::Playing);
        QTest::mouseClick(lesson->BookmarkRows()[2], Qt::LeftButton);
        QCOMPARE(win->CurrentItem(), lesson);
        QCOMPARE(BookmarkSeconds(bar->Bookmarks()), (QVector<int>{early, early, 15}));
        QTRY_VERIFY_WITH_TIMEOUT(win->Positions().Position() >= 15, 20000);
        // A seek to 15 (the clip is too short for a resume point), and no
        // second played on the way there.
        const auto reports = Reports(playing);
        QVERIFY(reports.contains(qMakePair(15, true)));
        for (const auto &report : reports)
            QVERIFY2(report.first <= early + 1 || report.first >= 15, qPrintable(QString::number(report.first)));

        QTest::mouseClick(lesson->BookmarkRows()[0], Qt::LeftButton);
        QCOMPARE(win->CurrentItem(), lesson);
        QTRY_VERIFY_WITH_TIMEOUT(win->Positions().Position() <= early + 2, 20000);
        win->close();
    }

    // What was watched and bookmarked shows on the course's card, in the
    // content tree and on the open lesson's position bar. (The pictures of
    // the docs are taken here.)
    void progressAndBookmarksOnScreen()
    {
        // The look start-up gives the program, left to right as for English;
        // the other tests keep the toolkit's own.
        const QString testName = QCoreApplication::applicationName();
        const QPalette palette = QApplication::palette();
        PrepareApplication();
        const auto restore = qScopeGuard([&] {
            qApp->setStyleSheet(QString());
            QApplication::setPalette(palette);
            QCoreApplication::setApplicationName(testName);
        });
        m_config = std::make_unique<Config>();
        m_config->ltr = true;
        auto win = std::make_unique<Win>();
        win->resize(900, 600);
        QSqlQuery(QStringLiteral("DELETE FROM bookmarks"));
        QSqlQuery(QStringLiteral("DELETE FROM metas"));
        // 0-10 s of the 20-second clip, 0-25 s of the minute of the other.
        WatchedStore::Save(kVideo, WatchedUnits::FromStretches({{0, 2}}));
        WatchedStore::Save(kRemote, WatchedUnits::FromStretches({{0, 5}}));
        BookmarkStore::Add(kVideo, 4, QStringLiteral("Definition"));
        BookmarkStore::Add(kVideo, 12, QStringLiteral("Worked example"));
        BookmarkStore::Add(kVideo, 17, QString());
        const QByteArray lid = QByteArray::fromHex("5f00000000000000000000a1");
        const QByteArray cid = QByteArray::fromHex("5f00000000000000000000c1");
        const QJsonObject info{{"name", "Algebra Basics"}, {"desc", "Numbers, equations and proofs"}};
        QSqlQuery insert;
        QVERIFY(insert.exec(QStringLiteral("DELETE FROM courses")));
        insert.prepare(QStringLiteral("INSERT OR REPLACE INTO licenses (lid, user, info) VALUES (?, '{}', '{}')"));
        insert.addBindValue(lid);
        QVERIFY(insert.exec());
        insert.prepare(QStringLiteral("INSERT INTO courses (lid, cid, data, info, path, last) VALUES (?, ?, ?, ?, ?, 1)"));
        insert.addBindValue(lid);
        insert.addBindValue(cid);
        insert.addBindValue(QJsonDocument(CourseData(m_mediaSize)).toJson(QJsonDocument::Compact));
        insert.addBindValue(QString::fromUtf8(QJsonDocument(info).toJson(QJsonDocument::Compact)));
        insert.addBindValue(m_folder);
        QVERIFY(insert.exec());

        win->Sidebar()->ShowCourses();
        QCOMPARE(win->Sidebar()->Courses()->Cards().size(), 1);
        WCourse *card = win->Sidebar()->Courses()->Cards().first();
        QTRY_VERIFY(card->ProgressLine() && card->ProgressLine()->isVisible());
        QCOMPARE(card->ProgressLine()->Fraction(), 35.0 / 80);
        SaveScreenshot(win.get(), QStringLiteral("progress-cards"));

        win->Engine()->SetCourse(m_folder, QString(), QByteArray());
        win->Sidebar()->OpenCourse(m_folder, info, CourseData(m_mediaSize), QJsonObject{});
        SCourse *screen = win->Sidebar()->CourseScreen();
        auto *lesson = qobject_cast<WMedia *>(screen->FindItem(kVideo));
        QCOMPARE(lesson->WatchedFraction(), 0.5);
        QCOMPARE(lesson->BookmarkRows().size(), 3);
        win->OpenItem(lesson);
        QTRY_VERIFY_WITH_TIMEOUT(win->Positions().Position() >= 6, 20000);
        win->SetPlaying(0);
        QTRY_VERIFY(lesson->BookmarkRows().last()->isVisible());
        WSlider *bar = win->PlayerArea()->Foot()->Position();
        QCOMPARE(BookmarkSeconds(bar->Bookmarks()), (QVector<int>{4, 12, 17}));
        QVERIFY(WatchedUnits::Has(bar->Watched(), 1));
        SaveScreenshot(win.get(), QStringLiteral("bookmarks"));
        win->close();
    }

    // A click on a row gives the focus to the sidebar's list; the arrows
    // still seek and change the volume, and do not scroll the list.
    // While a lesson plays its position and watched units are saved every ten
    // seconds and when the system is about to sleep; the row and the position
    // bar show the units saved.
    void lessonIsSavedWhilePlayingAndBeforeSleep()
    {
        struct SleepyPlatform : LinuxPlatform
        {
            void WatchSleep(QObject *, std::function<void()> aboutToSleep) override { sleep = aboutToSleep; }
            std::function<void()> sleep;
        } platform;
        Platform::Install(&platform);
        auto win = NewWindow();
        QVERIFY(platform.sleep);
        QSqlQuery(QStringLiteral("DELETE FROM metas"));
        SCourse *screen = BuildCourse(*win);
        auto *lesson = qobject_cast<WMedia *>(screen->FindItem(kVideo));
        const QTimer &saveTimer = win->Progress().Timer();
        QCOMPARE(saveTimer.interval(), 10000);
        win->Rate(35); // four times the speed: seven seconds in under two
        win->OpenItem(lesson);
        QTRY_VERIFY_WITH_TIMEOUT(win->Positions().Position() >= 7, 20000);
        QVERIFY(saveTimer.isActive());
        win->SetPlaying(0);
        QVERIFY(!saveTimer.isActive());

        platform.sleep();
        const int position = win->Positions().Position();
        QCOMPARE(PlaybackPositions::ReadPosition(kVideo), position);
        const QByteArray units = WatchedStore::Read(kVideo);
        QVERIFY(WatchedUnits::Has(units, 0));
        QCOMPARE(win->PlayerArea()->Foot()->Position()->Watched(), units);
        QCOMPARE(lesson->WatchedFraction(), WatchedUnits::WatchedFraction(units, kClipSeconds));

        win->SetPlaying(1);
        QVERIFY(saveTimer.isActive());
        win->close();
        QVERIFY(!saveTimer.isActive());
        Platform::Install(nullptr);
    }

    void arrowsActAfterClickingASidebarRow()
    {
        auto win = NewWindow();
        SCourse *screen = BuildCourse(*win);
        QWidget *row = screen->FindItem(kVideo);
        QVERIFY(row && row->isVisible());
        QSignalSpy reports(win->Engine(), &Decoder::Playing);
        QTest::mouseClick(row, Qt::LeftButton, Qt::NoModifier, row->rect().center());
        QTRY_VERIFY_WITH_TIMEOUT(win->Positions().Position() >= 1, 10000);
        QWidget *focus = win->focusWidget();
        QVERIFY(focus && focus != win.get() && win->Sidebar()->isAncestorOf(focus));
        const auto seekedTo = [&reports] {
            for (const auto &report : Reports(reports))
                if (report.second)
                    return report.first;
            return -1;
        };

        QSlider *gain = win->PlayerArea()->Foot()->Gain()->Slider();
        const int volume = gain->value();
        QTest::keyClick(focus, Qt::Key_Up);
        QCOMPARE(gain->value(), volume + 1);
        QTest::keyClick(focus, Qt::Key_Down);
        QTest::keyClick(focus, Qt::Key_Down);
        QCOMPARE(gain->value(), volume - 1);

        QTest::keyClick(focus, Qt::Key_Right);
        QTRY_VERIFY_WITH_TIMEOUT(seekedTo() >= 10, 10000);
        const int there = seekedTo();
        reports.clear();
        QTest::keyClick(focus, Qt::Key_Left);
        QTRY_VERIFY_WITH_TIMEOUT(seekedTo() >= 0, 10000);
        QVERIFY2(seekedTo() <= there - 5, qPrintable(QStringLiteral("%1 then %2").arg(there).arg(seekedTo())));
        QCOMPARE(win->focusWidget(), focus);
        win->close();
    }

    void wheelSteps_data()
    {
        QTest::addColumn<QPoint>("delta");
        QTest::addColumn<int>("step");
        QTest::newRow("away") << QPoint(0, 120) << 1;
        QTest::newRow("toward") << QPoint(0, -120) << -1;
        QTest::newRow("sideways") << QPoint(120, 0) << -1;
    }
    void wheelSteps()
    {
        QFETCH(QPoint, delta);
        QFETCH(int, step);
        auto win = NewWindow();
        QSlider *gain = win->PlayerArea()->Foot()->Gain()->Slider();
        const int before = gain->value();
        const QPointF at(50, 50);
        QWheelEvent wheel(at, win->PlayerArea()->mapToGlobal(at.toPoint()), QPoint(), delta, Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QVERIFY(QApplication::sendEvent(win->PlayerArea(), &wheel));
        QCOMPARE(gain->value(), before + step);
    }

    void rateNoticeOnceUntilUnderstood()
    {
        {
            auto win = NewWindow();
            m_config->pratea = false;
            WSlider *rate = static_cast<WSlider *>(win->PlayerArea()->Foot()->Rate()->Slider());
            rate->setValue(6);
            QCOMPARE(OpenDialogs(*win, "Rate Computation.").size(), 1);
            rate->setValue(7);
            QCOMPARE(OpenDialogs(*win, "Rate Computation.").size(), 1);
            QPushButton *understand = DialogButton(OpenDialogs(*win, "Rate Computation.").first(), QCoreApplication::translate("Win", "Understand"));
            QVERIFY(understand);
            understand->click();
            QTRY_COMPARE(OpenDialogs(*win, "Rate Computation.").size(), 0);
            rate->setValue(5);
            rate->setValue(8);
            QCOMPARE(OpenDialogs(*win, "Rate Computation.").size(), 0);
            QCOMPARE(StoredConfig("pratea"), QStringLiteral("1"));
        }
        // A new run reads the acknowledgement back.
        auto win = NewWindow();
        QVERIFY(m_config->pratea);
        win->PlayerArea()->Foot()->Rate()->Slider()->setValue(6);
        QCOMPARE(OpenDialogs(*win, "Rate Computation.").size(), 0);
    }

    void closingDuringExamKeepsWindow()
    {
        auto win = NewWindow();
        SCourse *screen = BuildCourse(*win);
        auto *exam = qobject_cast<WExam *>(screen->FindItem(kExam));
        QVERIFY(exam);
        win->OpenItem(exam);
        win->ExamPage()->StartButton()->Click();
        QVERIFY(win->ExamRunning());
        win->close();
        QVERIFY(win->isVisible());
        QCOMPARE(OpenDialogs(*win, "Exam Active.").size(), 1);
    }

    void closingSavesRateAndGain()
    {
        auto win = NewWindow();
        win->PlayerArea()->Foot()->Gain()->Slider()->setValue(73);
        win->PlayerArea()->Foot()->Rate()->Slider()->setValue(3);
        win->close();
        QVERIFY(!win->isVisible());
        QCOMPARE(StoredConfig("pgain"), QStringLiteral("73"));
        QCOMPARE(StoredConfig("prate"), QStringLiteral("3"));
    }

    // The restart into a new language leaves as closing does: the lesson's
    // position, the rate and the volume are kept, then the new copy starts.
    void restartSavesRateGainAndPosition()
    {
        struct RestartingPlatform : LinuxPlatform
        {
            bool StartDetachedSelf() override
            {
                storedRateAtStart = StoredConfig("prate");
                ++starts;
                return true;
            }
            QString storedRateAtStart;
            int starts = 0;
        } platform;
        Platform::Install(&platform);
        QSqlQuery(QStringLiteral("DELETE FROM metas"));
        auto win = NewWindow();
        SCourse *screen = BuildCourse(*win);
        win->PlayerArea()->Foot()->Gain()->Slider()->setValue(90);
        win->PlayerArea()->Foot()->Rate()->Slider()->setValue(12);
        win->OpenItem(screen->FindItem(kVideo));
        QTRY_VERIFY_WITH_TIMEOUT(win->Positions().Position() >= 1, 20000);

        ProgramEnd::Restart();
        QCOMPARE(platform.starts, 1);
        QCOMPARE(platform.storedRateAtStart, QStringLiteral("12"));
        QCOMPARE(StoredConfig("pgain"), QStringLiteral("90"));
        QVERIFY(PlaybackPositions::ReadPosition(kVideo) >= 1);
        QVERIFY(!win->Engine()->IsOpen());
        QVERIFY(!win->isVisible());
        Platform::Install(nullptr);
    }

    // An engine error leaves the item; the overlay's buttons open it again,
    // the second one after deleting its files.
    void errorOverlayButtonsReopenTheLesson()
    {
        auto win = NewWindow();
        SCourse *screen = BuildCourse(*win);
        auto *media = qobject_cast<WMedia *>(screen->FindItem(kVideo));
        QVERIFY(media);
        win->OpenItem(media);
        // Playing is reported as the opening begins; wait for the item itself.
        QTRY_VERIFY_WITH_TIMEOUT(win->Engine()->IsOpen() && !win->Engine()->Opening(), 10000);

        emit win->Engine()->Error(611, -5, QString());
        QTRY_VERIFY(win->ErrorOverlay()->isVisible());
        QCOMPARE(win->CurrentItem(), nullptr);
        QVERIFY(!win->Playing());
        emit win->ErrorOverlay()->Retry();
        QCOMPARE(win->CurrentItem(), media);
        QTRY_VERIFY_WITH_TIMEOUT(win->Engine()->IsOpen() && !win->Engine()->Opening(), 10000);
        QVERIFY(win->Playing());

        const QString file = m_folder + "/" + kVideo.toHex() + ".quill";
        QVERIFY(QFile::copy(file, file + ".keep"));
        // The reopened item begins a new file to stream into; the next tests
        // play the whole one.
        const auto restore = qScopeGuard([&] {
            win->close();
            QFile::remove(file);
            QFile::rename(file + ".keep", file);
        });
        emit win->Engine()->Error(611, -5, QString());
        QTRY_VERIFY(win->CurrentItem() == nullptr);
        // The engine may have begun the new file by the time this looks, so
        // the old one is told by its open handle: no name links to it any more.
        QFile old(file);
        QVERIFY(old.open(QIODevice::ReadOnly));
        emit win->ErrorOverlay()->Redownload();
        struct stat status = {};
        QCOMPARE(fstat(old.handle(), &status), 0);
        QCOMPARE(int(status.st_nlink), 0);
        QCOMPARE(win->CurrentItem(), media);
    }

    // With "ppause", leaving the window pauses and coming back plays, even
    // after the user paused.
    void focusPausesAndResumes()
    {
        auto win = NewWindow();
        m_config->ppause = true;
        SCourse *screen = BuildCourse(*win);
        auto *media = qobject_cast<WMedia *>(screen->FindItem(kVideo));
        QVERIFY(media);
        win->OpenItem(media);
        QTRY_VERIFY_WITH_TIMEOUT(win->Playing(), 10000);

        QEvent deactivate(QEvent::WindowDeactivate);
        QApplication::sendEvent(win.get(), &deactivate);
        QVERIFY(!win->Playing());
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(win.get(), &activate);
        QVERIFY(win->Playing());

        win->SetPlaying(0);
        QApplication::sendEvent(win.get(), &deactivate);
        QApplication::sendEvent(win.get(), &activate);
        QVERIFY(win->Playing());
        m_config->ppause = false;
    }

    // The tone's level follows the volume control from the first sound on:
    // 50 plays at half the source level, one step up is a little louder,
    // and back at 50 it is where it began.
    void volumeHeardFollowsTheControl()
    {
        if (!m_config)
            m_config = std::make_unique<Config>();
        m_config->SaveInt(QStringLiteral("pgain"), 50);
        auto win = NewWindow();
        QSlider *gain = win->PlayerArea()->Foot()->Gain()->Slider();
        QCOMPARE(gain->value(), 50);
        m_config->SetSampleType(QStringLiteral("Float"));
        m_config->arate = 44100;
        auto tap = std::make_shared<SoundTap>();
        win->Engine()->SetSoundTap([tap](const char *bytes, int size) {
            std::lock_guard<std::mutex> guard(tap->lock);
            tap->played.append(bytes, size);
        });
        SCourse *screen = BuildCourse(*win);
        win->OpenItem(screen->FindItem(kVideo));

        // Sound already on its way to the device when the control moves
        // keeps the old level: measure well after each change.
        constexpr int kSettle = 2 * 44100, kWindow = 44100 / 2;
        const auto levelAfter = [&tap](qint64 frames) {
            const qint64 until = tap->Frames() + frames;
            return QTest::qWaitFor([&] { return tap->Frames() >= until; }, 20000) ? tap->Level(kWindow) : -1.0;
        };
        const double atStart = levelAfter(44100);
        gain->setValue(51);
        const double up = levelAfter(kSettle);
        gain->setValue(50);
        const double back = levelAfter(kSettle);
        win->close();
        m_config->SetSampleType(QStringLiteral("Auto"));
        m_config->arate = 0;

        // The tone: amplitude 1/8, spread over both channels at 1/sqrt(2),
        // a level of 1/16.
        const QString levels = QStringLiteral("%1 %2 %3").arg(atStart).arg(up).arg(back);
        QVERIFY2(qAbs(atStart / (1 / 16.0) - 0.5) < 0.025, qPrintable(levels));
        QVERIFY2(qAbs(up / atStart - 1.02) < 0.008, qPrintable(levels));
        QVERIFY2(qAbs(back / atStart - 1.0) < 0.008, qPrintable(levels));
    }

    // The mouse's back and forward buttons seek over the player area too.
    void backAndForwardButtonsOverThePlayer()
    {
        auto win = NewWindow();
        SCourse *screen = BuildCourse(*win);
        QSignalSpy reports(win->Engine(), &Decoder::Playing);
        win->OpenItem(screen->FindItem(kVideo));
        QTRY_VERIFY_WITH_TIMEOUT(win->Positions().Position() >= 1, 10000);
        const auto seekedTo = [&reports] {
            for (const auto &report : Reports(reports))
                if (report.second)
                    return report.first;
            return -1;
        };

        QWidget *area = win->PlayerArea();
        const QPointF at(area->width() / 2, area->height() / 2);
        QMouseEvent forward(QEvent::MouseButtonRelease, at, Qt::ForwardButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(area, &forward);
        QTRY_VERIFY_WITH_TIMEOUT(seekedTo() >= 10, 10000);
        const int there = seekedTo();
        reports.clear();
        QMouseEvent back(QEvent::MouseButtonRelease, at, Qt::BackButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(area, &back);
        QTRY_VERIFY_WITH_TIMEOUT(seekedTo() >= 0, 10000);
        QVERIFY2(seekedTo() <= there - 5, qPrintable(QStringLiteral("%1 then %2").arg(there).arg(seekedTo())));
        win->close();
    }

    // While an item waits for servers that never answer, a click on another
    // item plays that one, and the waiting item, which never played, keeps
    // its resume point.
    void clickWhileAnItemOpensSwitchesToIt()
    {
        QSqlQuery resume;
        resume.prepare(QStringLiteral("REPLACE INTO metas (id, key, num) VALUES (?, 0, 42)"));
        resume.addBindValue(kRemote);
        QVERIFY(resume.exec());
        auto win = NewWindow();
        SCourse *screen = BuildCourse(*win);
        auto *remote = qobject_cast<WMedia *>(screen->FindItem(kRemote));
        auto *video = qobject_cast<WMedia *>(screen->FindItem(kVideo));
        QVERIFY(remote && video);
        std::atomic<int> waits{0};
        QObject receiver;
        connect(win->Engine(), &Decoder::Loading, &receiver, [&waits] { ++waits; }, Qt::DirectConnection);

        win->OpenItem(remote);
        QTRY_VERIFY_WITH_TIMEOUT(waits.load() > 1, 10000); // its job waits for data
        QVERIFY(win->Engine()->Opening());
        // A second reported late by an earlier job is not the waiting item's.
        emit win->Engine()->Playing(90, true);
        QCOMPARE(win->Positions().Position(), 0);
        QSignalSpy started(win->Engine(), &Decoder::Started);
        win->OpenItem(video);
        QCOMPARE(win->CurrentItem(), video);
        QTRY_VERIFY_WITH_TIMEOUT(win->Engine()->IsOpen() && !win->Engine()->Opening(), 10000);
        QTRY_VERIFY(win->PlayerArea()->ItemOpen());
        QCOMPARE(started.size(), 1);
        QCOMPARE(started.first().first().value<MediaItem>().id, kVideo);
        QCOMPARE(win->Engine()->PendingOpens(), 1);
        QCOMPARE(StoredPosition(kRemote), 42);
        win->close();
    }

    // The video settings changed on the settings screen while an item plays
    // reach the next item opened: its scaling filter and the output in use.
    void videoSettingsReachTheNextItem()
    {
        auto win = NewWindow();
        SSettings *settings = win->Settings();
        QVERIFY(settings);
        if (settings->GpuBox()->isChecked())
            settings->GpuBox()->click();
        settings->QualityButtons()->button(1)->click();
        SCourse *screen = BuildCourse(*win);
        auto *video = qobject_cast<WMedia *>(screen->FindItem(kVideo));
        WContent *text = screen->FindItem(kText);
        QVERIFY(video && text);
        // The scaler's arguments as built for the item, before a resize replaces them.
        std::mutex builtLock;
        QString built;
        QObject receiver;
        connect(win->Engine(), &Decoder::Started, &receiver, [&] {
            std::lock_guard<std::mutex> guard(builtLock);
            built = win->Engine()->ScaleArgs();
        }, Qt::DirectConnection);
        const auto builtArgs = [&] {
            std::lock_guard<std::mutex> guard(builtLock);
            return built;
        };
        const auto reopen = [&] {
            win->OpenItem(text);
            QSignalSpy started(win->Engine(), &Decoder::Started);
            win->OpenItem(video);
            QTRY_COMPARE_WITH_TIMEOUT(started.size(), 1, 20000);
            QTRY_VERIFY_WITH_TIMEOUT(win->PlayerArea()->ItemOpen(), 20000);
        };

        reopen();
        QVERIFY2(builtArgs().endsWith("flags=bicubic"), qPrintable(builtArgs()));
        QVERIFY(dynamic_cast<MVideoC *>(win->PlayerArea()->VideoOutput()));

        settings->QualityButtons()->button(3)->click();
        reopen();
        QVERIFY2(builtArgs().endsWith("flags=neighbor"), qPrintable(builtArgs()));
        QVERIFY(dynamic_cast<MVideoC *>(win->PlayerArea()->VideoOutput()));

        settings->GpuBox()->click();
        QVERIFY(dynamic_cast<MVideoC *>(win->PlayerArea()->VideoOutput()));
        reopen();
        // The OpenGL output scales by itself: no scaler in the graph.
        QCOMPARE(builtArgs(), QString());
        QVERIFY(dynamic_cast<MVideoG *>(win->PlayerArea()->VideoOutput()));

        settings->GpuBox()->click();
        settings->QualityButtons()->button(1)->click();
        win->close();
    }

    // Deleting the files of the lesson played last while a text is shown
    // leaves the text where it is.
    void deletingFilesOfTheLastLessonKeepsTheText()
    {
        auto win = NewWindow();
        SCourse *screen = BuildCourse(*win);
        auto *video = qobject_cast<WMedia *>(screen->FindItem(kVideo));
        WContent *text = screen->FindItem(kText);
        QVERIFY(video && text);
        win->OpenItem(video);
        QTRY_VERIFY_WITH_TIMEOUT(win->Engine()->IsOpen() && !win->Engine()->Opening(), 10000);
        win->OpenItem(text);
        QTRY_VERIFY_WITH_TIMEOUT(!win->Engine()->IsOpen() && win->Engine()->PendingOpens() == 0, 10000);
        auto *view = win->PlayerArea()->findChild<MText *>();
        QVERIFY(view && view->isVisible());
        QCOMPARE(win->CurrentMedia(), video);

        const QString file = m_folder + "/" + kVideo.toHex() + ".quill";
        QVERIFY(QFile::copy(file, file + ".keep"));
        win->DeleteMediaFiles(video);
        QVERIFY(!QFile::exists(file));
        QVERIFY(view->isVisible());
        QCOMPARE(win->CurrentItem(), text);
        win->close();
        QVERIFY(QFile::rename(file + ".keep", file));
    }
};

QTEST_MAIN(TestWin)
#include "tst_win.moc"
