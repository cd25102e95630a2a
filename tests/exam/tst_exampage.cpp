// The exam page on a manual clock: what it shows in each state, the
// countdown that ends an attempt, grading with its result, record and retake
// wait, and a wait that outlives the page. The page's start check is its
// callback here (what the page does with a question withdrawn); the course
// service side runs through the window in tst_winservice.

#include "BLoad.h"
#include "Config.h"
#include "CourseDocuments.h"
#include "Database.h"
#include "ExamClock.h"
#include "ExamGrading.h"
#include "ExamTexts.h"
#include "LImage.h"
#include "MExam.h"
#include "OptionPlacement.h"
#include "Random.h"
#include "Resources.h"
#include "RowLook.h"
#include "RetakeStore.h"
#include "WExam.h"
#include "WQuestion.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

constexpr qint64 kStartMs = 1'700'000'000'000;
const QByteArray kExamId = QByteArray::fromHex("5f00000000000000000000e1");

QString Hex(int last)
{
    return QStringLiteral("5f00000000000000000000%1").arg(last, 2, 16, QLatin1Char('0'));
}

// An exam of `questions` questions; the first has six options written, of
// which the reader keeps four.
ContentEntry ExamEntry(int minutes, int mark, int wait, int questions = 3)
{
    QJsonArray items;
    for (int i = 0; i < questions; ++i) {
        QJsonArray opts{"<a href='https://example.org/'>right</a>", "wrong"};
        if (i == 0)
            opts = QJsonArray{"right", "b", "c", "d", "e", "f"};
        items.append(QJsonObject{{"_id", Hex(0xa1 + i)}, {"desc", QStringLiteral("<b>Q%1</b>").arg(i)}, {"opts", opts}});
    }
    return ReadEntry(QJsonObject{{"type", "exm"}, {"_id", QString::fromLatin1(kExamId.toHex())}, {"name", "Final Exam"},
                                 {"exam", QJsonObject{{"time", minutes}, {"mark", mark}, {"wait", wait}}},
                                 {"items", items}});
}

void Click(BLoad *button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

void Answer(const MExam &page, int question, int option)
{
    page.Questions().at(question)->Option(option)->click();
}

} // namespace

class TestExamPage : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<Config> m_config;
    ManualExamClock m_clock{kStartMs};
    bool m_checked = false;

    std::unique_ptr<MExam> NewPage()
    {
        auto page = std::make_unique<MExam>(m_clock, [this](const QByteArray &, const QByteArray &, MExam::CheckDone) {
            m_checked = true;
            return MExam::CheckCancel();
        });
        page->resize(600, 800);
        return page;
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        InitResources();
        QVERIFY(OpenDatabase(m_dir.path()));
        m_config = std::make_unique<Config>();
        ElisionMetrics();
        SeedProgramRandom(7);
    }

    void pageBeforeAndWhileRunning()
    {
        WExam exam(ExamEntry(1, 50, 0), 1, nullptr, nullptr, nullptr, false);
        auto page = NewPage();
        SeedProgramRandom(11);
        page->Show(&exam);
        QVERIFY(page->isVisible());
        QVERIFY(page->StartButton()->isVisible());
        QVERIFY(!page->EndButton()->isVisible());
        QVERIFY(!page->QuestionsBox()->isVisible());
        QVERIFY(!page->TimerLabel()->isVisible());
        auto *head = page->findChild<QWidget *>(QStringLiteral("head"));
        QVERIFY(head);
        QVERIFY(head->findChildren<QLabel *>().first()->text().contains(QStringLiteral(">final exam</div>")));
        auto *feature = page->findChild<QLabel *>(QStringLiteral("feature"));
        QVERIFY(feature);
        QVERIFY(feature->text().contains(ConditionsLine({false, false, 50, 1, 0}).mid(80)));

        // Four cells for six options written; texts are rich but open no link.
        QCOMPARE(page->Questions().size(), 3);
        QVERIFY(page->Questions().at(0)->Option(3));
        QVERIFY(!page->Questions().at(0)->Option(4));
        QVERIFY(page->Questions().at(1)->Option(1));
        QVERIFY(!page->Questions().at(1)->Option(2));
        QCOMPARE(page->Questions().at(0)->objectName(), QString());
        QCOMPARE(page->Questions().at(1)->objectName(), QStringLiteral("question"));
        // Each question draws its cells in page order from the program's generator.
        SeedProgramRandom(11);
        for (int q = 0; q < 3; ++q) {
            const QVector<AnswerCell> cells = PlaceOptions(q == 0 ? 4 : 2);
            for (int k = 0; k < cells.size(); ++k) {
                QWidget *cell = page->Questions().at(q)->Option(k)->parentWidget();
                auto *grid = qobject_cast<QGridLayout *>(cell->parentWidget()->layout());
                QVERIFY(grid);
                int row = -1, column = -1, rows = 0, columns = 0;
                grid->getItemPosition(grid->indexOf(cell), &row, &column, &rows, &columns);
                QCOMPARE(row, cells.at(k).row);
                QCOMPARE(column, cells.at(k).column);
            }
        }
        for (QLabel *label : page->QuestionsBox()->findChildren<QLabel *>()) {
            QCOMPARE(label->textFormat(), Qt::RichText);
            QVERIFY(!label->openExternalLinks());
        }

        Click(page->StartButton());
        QCOMPARE(page->RunningExam(), &exam);
        QVERIFY(page->QuestionsBox()->isVisible());
        QVERIFY(page->EndButton()->isVisible());
        QVERIFY(!page->StartButton()->isVisible());
        QVERIFY(page->TimerLabel()->isVisible());
        QCOMPARE(page->TimerLabel()->text(), QStringLiteral("00:01:00"));
        QCOMPARE(page->TimerLabel()->pos(), QPoint(18, page->height() - 48));
        QVERIFY(!m_checked);
        Click(page->EndButton());
        QVERIFY(!page->RunningExam());
    }

    void timeRunsOutAtTheTickShowingZero()
    {
        WExam exam(ExamEntry(1, 100, 0), 1, nullptr, nullptr, nullptr, false);
        auto page = NewPage();
        QSignalSpy recorded(page.get(), &MExam::AttemptRecorded);
        page->Show(&exam);
        Click(page->StartButton());
        Answer(*page, 0, 0);
        Answer(*page, 2, 1);
        m_clock.Advance(1000);
        QCOMPARE(page->TimerLabel()->text(), QStringLiteral("00:01:00"));
        m_clock.Advance(59'000);
        QCOMPARE(page->TimerLabel()->text(), QStringLiteral("00:00:01"));
        QCOMPARE(page->RunningExam(), &exam);
        m_clock.Advance(1000);
        QCOMPARE(page->TimerLabel()->text(), QStringLiteral("00:00:00"));
        QVERIFY(!page->RunningExam());
        QVERIFY(!page->TimerLabel()->isVisible());
        QVERIFY(page->TimeOver()->isVisible());
        QVERIFY(page->Result()->isVisible());
        QCOMPARE(page->Result()->text(), ResultLabel(1, 3, false));
        // Failed, offline, no wait: nothing recorded, a new start offered.
        QCOMPARE(recorded.size(), 0);
        QVERIFY(page->StartButton()->isVisible());
        m_clock.Advance(5000);
        QVERIFY(page->Result()->isVisible());
    }

    // A pass shows the right answers and is recorded once; a later attempt is
    // graded but neither recorded nor delayed.
    void passIsRecordedOnce()
    {
        WExam exam(ExamEntry(0, 67, 5), 1, nullptr, nullptr, nullptr, false);
        auto page = NewPage();
        QSignalSpy recorded(page.get(), &MExam::AttemptRecorded);
        page->Show(&exam);
        Click(page->StartButton());
        QVERIFY(!page->TimerLabel()->isVisible());
        Answer(*page, 0, 0);
        Answer(*page, 1, 0);
        Click(page->EndButton());
        QCOMPARE(page->Result()->text(), ResultLabel(2, 3, true));
        QVERIFY(page->QuestionsBox()->isVisible());
        QCOMPARE(page->QuestionsBox()->styleSheet(), QStringLiteral("#answer {color: #098}"));
        QVERIFY(!page->StartButton()->isVisible());
        QVERIFY(exam.Passed());
        QCOMPARE(recorded.size(), 1);
        QCOMPARE(recorded.first().at(3).toByteArray(),
                 ExamResultPayload(kExamId, 2, {{QByteArray::fromHex(Hex(0xa1).toLatin1()), 0},
                                                {QByteArray::fromHex(Hex(0xa2).toLatin1()), 0}}));

        // Showing the same exam again clears the answers and keeps the result.
        page->Show(&exam);
        QCOMPARE(page->Questions().at(0)->Selected(), -1);
        QVERIFY(page->Result()->isVisible());

        // Back from another exam, a failed attempt after the pass: graded,
        // but no record and no wait.
        WExam other(ExamEntry(0, 0, 0, 1), 2, nullptr, nullptr, nullptr, false);
        page->Show(&other);
        page->Show(&exam);
        Click(page->StartButton());
        Click(page->EndButton());
        QCOMPARE(page->Result()->text(), ResultLabel(0, 3, false));
        QVERIFY(exam.Passed());
        QCOMPARE(recorded.size(), 1);
        QVERIFY(page->StartButton()->isVisible());
        QVERIFY(!page->WaitLabel()->isVisible());
        QCOMPARE(ReadRetakeReference(kExamId), 0);
    }

    // A question's picture fills the width with its proportions kept; a
    // missing one stays an empty label.
    void questionPictures()
    {
        QImage picture(200, 100, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        QVERIFY(picture.save(m_dir.filePath(QStringLiteral("q.png"))));
        const QJsonArray items{QJsonObject{{"_id", Hex(0xa1)}, {"desc", "?"}, {"img", "q.png"}, {"opts", QJsonArray{"a", "b"}}},
                               QJsonObject{{"_id", Hex(0xa2)}, {"desc", "?"}, {"img", "gone.png"}, {"opts", QJsonArray{"a"}}}};
        WExam exam(ReadEntry(QJsonObject{{"type", "exm"}, {"_id", Hex(0xe5)}, {"name", "Pictures"}, {"items", items}}), 1,
                   nullptr, nullptr, nullptr, false);
        auto page = NewPage();
        page->SetCourse({}, {}, m_dir.path());
        page->Show(&exam);
        const QList<LImage *> images = page->findChildren<LImage *>(QStringLiteral("image"));
        QCOMPARE(images.size(), 2);
        QCOMPARE(images.at(0)->PictureWidth(), 200);
        QCOMPARE(images.at(1)->PictureWidth(), 0);
        page->show();
        Click(page->StartButton());
        // Narrower than the picture: it shrinks and keeps its proportions.
        page->resize(151, 800);
        QTRY_VERIFY(images.at(0)->width() < 200);
        QCOMPARE(images.at(0)->height(), images.at(0)->width() * 100 / 200);
        QVERIFY(images.at(1)->height() >= 1);
    }

    // Question pictures are read as every course picture is: only a plain
    // name inside the course's "data" folder, refused before decoding when
    // it claims a huge size.
    void questionPicturesReadAsCoursePictures_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("width");
        QTest::newRow("plain name") << "q.png" << 200;
        QTest::newRow("missing") << "gone.png" << 0;
        QTest::newRow("GIF claiming 16000 x 16000") << "huge.gif" << 0;
        QTest::newRow("absolute") << m_dir.filePath(QStringLiteral("outside.png")) << 0;
        QTest::newRow("parent folder") << "../outside.png" << 0;
        QTest::newRow("climbing through a folder") << "a/../../outside.png" << 0;
        QTest::newRow("sub-folder") << "a/q.png" << 0;
    }
    void questionPicturesReadAsCoursePictures()
    {
        QFETCH(QString, name);
        QFETCH(int, width);
        const QString data = m_dir.filePath(QStringLiteral("course/data"));
        QVERIFY(QDir().mkpath(data + QStringLiteral("/a")));
        QImage picture(200, 100, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        for (const QString &path : {data + "/q.png", data + "/a/q.png", m_dir.filePath(QStringLiteral("course/outside.png")),
                                    m_dir.filePath(QStringLiteral("outside.png"))})
            QVERIFY(picture.save(path));
        // A 35-byte GIF of one pixel whose logical screen claims 16000 x 16000.
        QFile gif(data + "/huge.gif");
        QVERIFY(gif.open(QIODevice::WriteOnly));
        gif.write(QByteArray("GIF89a\x80\x3e\x80\x3e\x80\x00\x00\x00\x00\x00\xff\xff\xff"
                             ",\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;", 35));
        gif.close();

        const QJsonArray items{QJsonObject{{"_id", Hex(0xa1)}, {"desc", "?"}, {"img", name}, {"opts", QJsonArray{"a"}}}};
        WExam exam(ReadEntry(QJsonObject{{"type", "exm"}, {"_id", Hex(0xe6)}, {"name", "Pictures"}, {"items", items}}), 1,
                   nullptr, nullptr, nullptr, false);
        auto page = NewPage();
        page->SetCourse({}, {}, data);
        page->Show(&exam);
        auto *image = page->findChild<LImage *>(QStringLiteral("image"));
        QVERIFY(image);
        QCOMPARE(image->PictureWidth(), width);
    }

    // A question picture fetched after its page was built shows once it is
    // on disk; one of another course's folder does not.
    void lateQuestionPictureShows()
    {
        const QString data = m_dir.filePath(QStringLiteral("late/data"));
        QVERIFY(QDir().mkpath(data));
        const QJsonArray items{QJsonObject{{"_id", Hex(0xa1)}, {"desc", "?"}, {"img", "late.png"}, {"opts", QJsonArray{"a"}}}};
        WExam exam(ReadEntry(QJsonObject{{"type", "exm"}, {"_id", Hex(0xe7)}, {"name", "Late"}, {"items", items}}), 1,
                   nullptr, nullptr, nullptr, false);
        auto page = NewPage();
        page->SetCourse({}, {}, data);
        page->Show(&exam);
        Click(page->StartButton());
        auto *image = page->findChild<LImage *>(QStringLiteral("image"));
        QVERIFY(image);
        QCOMPARE(image->PictureWidth(), 0);

        QImage picture(200, 100, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        QVERIFY(picture.save(data + "/late.png"));
        page->PictureArrived(m_dir.filePath(QStringLiteral("other/data")), QStringLiteral("late.png"));
        QCOMPARE(image->PictureWidth(), 0);
        page->PictureArrived(data, QStringLiteral("late.png"));
        QCOMPARE(image->PictureWidth(), 200);
        QTRY_VERIFY(image->width() > 1);
        QTRY_COMPARE(image->height(), image->width() * 100 / 200);
    }

    // Only a left press released inside the button clicks it: a right click
    // on "End Exam" leaves the attempt running. The page scrolls, so the
    // flick gesture sees the presses first.
    void onlyALeftClickInsideEndsTheExam_data()
    {
        QTest::addColumn<int>("pressed");
        QTest::addColumn<int>("released");
        QTest::addColumn<bool>("inside");
        QTest::addColumn<bool>("ends");
        QTest::newRow("left click") << int(Qt::LeftButton) << int(Qt::LeftButton) << true << true;
        QTest::newRow("right click") << int(Qt::RightButton) << int(Qt::RightButton) << true << false;
        QTest::newRow("middle click") << int(Qt::MiddleButton) << int(Qt::MiddleButton) << true << false;
        QTest::newRow("left press released outside") << int(Qt::LeftButton) << int(Qt::LeftButton) << false << false;
        QTest::newRow("right press, left release") << int(Qt::RightButton) << int(Qt::LeftButton) << true << false;
    }
    void onlyALeftClickInsideEndsTheExam()
    {
        QFETCH(int, pressed);
        QFETCH(int, released);
        QFETCH(bool, inside);
        QFETCH(bool, ends);
        WExam exam(ExamEntry(0, 50, 0), 1, nullptr, nullptr, nullptr, false);
        auto page = NewPage();
        page->resize(600, 150);
        page->show();
        page->Show(&exam);
        Click(page->StartButton());
        QCOMPARE(page->RunningExam(), &exam);
        BLoad *end = page->EndButton();
        page->ensureWidgetVisible(end);
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        const QPoint centre = end->rect().center();
        QTest::mousePress(end, Qt::MouseButton(pressed), {}, centre);
        QTest::mouseRelease(end, Qt::MouseButton(released), {}, inside ? centre : QPoint(-5, -5));
        QCOMPARE(!page->RunningExam(), ends);
        QCOMPARE(page->Result()->isVisible(), ends);
    }

    // Leaving the page withdraws a start check under way: its answer, if it
    // still comes, starts nothing. A new start asks again.
    void leavingWithdrawsTheStartCheck()
    {
        QJsonObject online = QJsonObject{{"type", "exm"}, {"_id", Hex(0xe8)}, {"name", "Online"},
                                         {"exam", QJsonObject{{"time", 1}, {"online", 1}}},
                                         {"items", QJsonArray{QJsonObject{{"_id", Hex(0xa1)}, {"desc", "?"}, {"opts", QJsonArray{"a"}}}}}};
        WExam exam(ReadEntry(online), 1, nullptr, nullptr, nullptr, false);
        QList<MExam::CheckDone> asked;
        int withdrawn = 0;
        MExam page(m_clock, [&](const QByteArray &, const QByteArray &, MExam::CheckDone done) {
            asked.append(std::move(done));
            return MExam::CheckCancel([&withdrawn] { ++withdrawn; });
        });
        QSignalSpy recorded(&page, &MExam::AttemptRecorded);
        page.Show(&exam);
        Click(page.StartButton());
        QCOMPARE(asked.size(), 1);
        QVERIFY(page.StartButton()->Busy());

        page.Leave();
        QCOMPARE(withdrawn, 1);
        QVERIFY(!page.StartButton()->Busy());
        asked.first()(0, 0);
        QVERIFY(!page.RunningExam());
        QVERIFY(page.QuestionsBox()->isHidden());
        m_clock.Advance(61'000);
        QCOMPARE(recorded.size(), 0);

        page.Show(&exam);
        Click(page.StartButton());
        QCOMPARE(asked.size(), 2);
        asked.last()(0, 0);
        QCOMPARE(page.RunningExam(), &exam);
        // A running exam is not withdrawn by leaving; only its end stops it.
        page.Leave();
        QCOMPARE(withdrawn, 1);
        QCOMPARE(page.RunningExam(), &exam);
    }

    // An exam whose row goes (its course closed) stops running and ends
    // nothing unseen.
    void anExamWhoseRowGoesStopsRunning()
    {
        auto exam = std::make_unique<WExam>(ExamEntry(1, 0, 0), 1, nullptr, nullptr, nullptr, false);
        auto page = NewPage();
        QSignalSpy recorded(page.get(), &MExam::AttemptRecorded);
        page->Show(exam.get());
        Click(page->StartButton());
        QCOMPARE(page->RunningExam(), exam.get());
        exam.reset();
        QVERIFY(!page->RunningExam());
        QVERIFY(!page->TimerLabel()->isVisible());
        m_clock.Advance(61'000);
        QCOMPARE(recorded.size(), 0);
    }

    // The record names the course the exam was shown in, also when another
    // course has been opened since.
    void recordCarriesTheExamsOwnCourse()
    {
        const QByteArray lid = QByteArray::fromHex("00000000000000000000aa01");
        const QByteArray cid = QByteArray::fromHex("00000000000000000000bb01");
        WExam exam(ExamEntry(0, 0, 0, 1), 1, nullptr, nullptr, nullptr, false);
        auto page = NewPage();
        QSignalSpy recorded(page.get(), &MExam::AttemptRecorded);
        page->SetCourse(lid, cid, m_dir.path());
        page->Show(&exam);
        Click(page->StartButton());
        page->SetCourse(QByteArray::fromHex("00000000000000000000aa02"), QByteArray::fromHex("00000000000000000000bb02"),
                        m_dir.path());
        Click(page->EndButton());
        QCOMPARE(recorded.size(), 1);
        QCOMPARE(recorded.first().at(1).toByteArray(), lid);
        QCOMPARE(recorded.first().at(2).toByteArray(), cid);
    }

    void failedAttemptWaitsAndTheWaitOutlivesThePage()
    {
        WExam exam(ExamEntry(0, 50, 90), 1, nullptr, nullptr, nullptr, false);
        auto page = NewPage();
        page->Show(&exam);
        Click(page->StartButton());
        Click(page->EndButton());
        QCOMPARE(page->Result()->text(), ResultLabel(0, 3, false));
        QCOMPARE(ReadRetakeReference(kExamId), m_clock.NowSeconds());
        QVERIFY(page->WaitLabel()->isVisible());
        QVERIFY(!page->StartButton()->isVisible());
        QCOMPARE(page->WaitLabel()->text(), RetakeLabel(90 * 60));

        // A new page (as after a restart) counts on from the stored time.
        m_clock.Advance(30 * 60 * 1000);
        WExam again(ExamEntry(0, 50, 90), 1, nullptr, nullptr, nullptr, false);
        auto later = NewPage();
        later->Show(&again);
        QVERIFY(later->WaitLabel()->isVisible());
        QVERIFY(!later->StartButton()->isVisible());
        QCOMPARE(later->WaitLabel()->text(), RetakeLabel(60 * 60));
        m_clock.Advance(60 * 60 * 1000);
        QVERIFY(later->StartButton()->isVisible());
        QVERIFY(!later->WaitLabel()->isVisible());
        QVERIFY(!later->Result()->isVisible());
    }

    // A failure stored while the clock was a year ahead, found after the
    // clock was put right: the wait is the exam's own from now, and it runs
    // out rather than starting over on every page.
    void failureStoredWithTheClockAYearAheadWaitsOnlyTheExamsWait()
    {
        StoreRetakeReference(kExamId, m_clock.NowSeconds() + 365 * 86400);
        WExam exam(ExamEntry(0, 50, 90), 1, nullptr, nullptr, nullptr, false);
        auto page = NewPage();
        page->Show(&exam);
        QVERIFY(page->WaitLabel()->isVisible());
        QCOMPARE(page->WaitLabel()->text(), RetakeLabel(90 * 60));

        m_clock.Advance(30 * 60 * 1000);
        WExam again(ExamEntry(0, 50, 90), 1, nullptr, nullptr, nullptr, false);
        auto later = NewPage();
        later->Show(&again);
        QCOMPARE(later->WaitLabel()->text(), RetakeLabel(60 * 60));
        m_clock.Advance(60 * 60 * 1000);
        QVERIFY(later->StartButton()->isVisible());
        QVERIFY(!later->WaitLabel()->isVisible());
    }
};

QTEST_MAIN(TestExamPage)
#include "tst_exampage.moc"
