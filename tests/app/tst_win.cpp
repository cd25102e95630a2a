// The main window's own behaviour: where the sidebar goes, the keyboard and
// wheel, the rate notice, closing, and pausing with the window's focus while
// a real item plays on the sound server.

#include "Config.h"
#include "Database.h"
#include "Decoder.h"
#include "Languages.h"
#include "MError.h"
#include "Platform.h"
#include "Resources.h"
#include "SCourse.h"
#include "WContent.h"
#include "WDialog.h"
#include "WExam.h"
#include "WFoot.h"
#include "WGain.h"
#include "WMain.h"
#include "WMedia.h"
#include "WRate.h"
#include "WSide.h"
#include "WSlider.h"
#include "Win.h"
#include "WinKeys.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTranslator>
#include <QWheelEvent>
#include <QtTest>

#include <memory>

namespace {

const QByteArray kVideo = QByteArray::fromHex("5f00000000000000000000f1");
const QByteArray kExam = QByteArray::fromHex("5f00000000000000000000f2");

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

// A 12-second video with sound, wrapped as a complete ".quill" file.
qint64 MakeMediaFile(const QString &work, const QString &quill)
{
    const QString mp4 = work + QStringLiteral("/clip.mp4");
    const int made = QProcess::execute(
        "ffmpeg", {"-loglevel", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=160x120:rate=25", "-f", "lavfi",
                   "-i", "sine=frequency=440:sample_rate=44100", "-ac", "2", "-t", "12", "-c:v", "mpeg4", "-c:a",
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
                      {"desc", ""},  {"stat", 1}, {"time", 12000},
                      {"size", QJsonArray{double(mediaSize), 0}}, {"cdn", QJsonArray{1, 0}}};
    QJsonObject exam{{"_id", QString::fromLatin1(kExam.toHex())}, {"type", "exm"}, {"name", "Quiz"}, {"stat", 1},
                     {"exam", QJsonObject{{"time", 5}, {"mark", 50}}}, {"items", QJsonArray{}}};
    return QJsonArray{video, exam};
}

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
        exam->SetRunning(true);
        QVERIFY(win->ExamRunning());
        win->close();
        QVERIFY(win->isVisible());
        QCOMPARE(OpenDialogs(*win, "Exam Active.").size(), 1);
        exam->SetRunning(false);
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
        emit win->Engine()->Error(611, -5, QString());
        QTRY_VERIFY(win->CurrentItem() == nullptr);
        emit win->ErrorOverlay()->Redownload();
        QVERIFY(!QFile::exists(file));
        QCOMPARE(win->CurrentItem(), media);
        win->close();
        // The reopened item began a new file to stream into.
        QFile::remove(file);
        QVERIFY(QFile::rename(file + ".keep", file));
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
};

QTEST_MAIN(TestWin)
#include "tst_win.moc"
