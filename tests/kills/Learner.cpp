// The program as it starts for a user, with a learner at the keyboard who
// answers the exam, attempt after attempt, or answers the dialog that
// start-up shows. When QL_OPEN opened a lesson instead, the learner listens
// to a few seconds of it before going to the exam. It prints what the
// program has shown:
//   "logged <body> at <seconds>"  the lesson was left: its playback log is
//                     queued with that body, its position saved;
//   "graded N"        attempt N was graded (its record is queued by then);
//   "dialog <text> [<button>]"  a dialog was shown; its first button is clicked.
//   "at N watched <hex>"  the open lesson reached second N; the position bar
//                     marks those watched units (only with QL_LEARN=positions,
//                     where the learner just listens; with QL_LEAVE_AT=N and
//                     QL_LEAVE_TO=<item id> it opens that item at second N).
//   "bookmarked N"    with QL_BOOKMARK_AT=N, the learner pressed the bookmark
//                     key at second N and gave the note a note.
// QL_LEARN picks the part ("exams", "dialog" or "positions"); QL_FIRST_ATTEMPT
// numbers the first attempt of this run.

#include "BLoad.h"
#include "BookmarkNote.h"
#include "ExamAttempts.h"
#include "MExam.h"
#include "SCourse.h"
#include "MError.h"
#include "MImage.h"
#include "MLoad.h"
#include "WLogo.h"
#include "WMain.h"
#include "WFoot.h"
#include "WMedia.h"
#include "WSlider.h"
#include "WSide.h"
#include "Startup.h"
#include "WDialog.h"
#include "WQuestion.h"
#include "Win.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <cstdio>

namespace {

constexpr int kStepMs = 5;
// A stretch of more than five seconds goes into the playback log.
constexpr int kListenSeconds = 6;

QElapsedTimer sinceSaid;

void Say(const QByteArray &line)
{
    std::fputs((line + '\n').constData(), stdout);
    std::fflush(stdout);
    sinceSaid.start();
}

QByteArray Shown(const QWidget *widget)
{
    if (!widget)
        return "none";
    return widget->isHidden() ? "hidden" : "shown";
}

// When nothing has happened for a while, what the learner sees, on the
// test's error output: a run that stops making progress says where it stopped.
void ReportStall()
{
    constexpr qint64 kQuietMs = 10000;
    if (sinceSaid.elapsed() < kQuietMs)
        return;
    sinceSaid.start();
    QByteArray state = "learner: nothing for 10 s;";
    Win *win = Win::Instance();
    state += win ? " window up" : " no window";
    if (win) {
        state += win->CurrentMedia() ? " lesson open at " + QByteArray::number(win->Positions().Position()) : "";
        state += win->CurrentItem() ? " item shown" : " no item shown";
        if (MExam *page = win->ExamPage()) {
            state += page->CurrentExam() ? " exam page" : " exam page empty";
            state += page->CurrentExam() == win->CurrentItem() ? " (the open item)" : " (not the open item)";
            state += page->isVisible() ? " visible" : " not visible";
            state += win->isEnabled() ? "" : " window disabled";
            state += win->isVisible() ? "" : " window not visible";
            if (WMain *area = win->PlayerArea()) {
                if (area->ErrorOverlay()->isVisible()) {
                    state += " error overlay:";
                    for (QLabel *label : area->ErrorOverlay()->findChildren<QLabel *>())
                        state += " " + label->text().toUtf8();
                }
                state += area->Load()->isVisible() ? " loading" : "";
                state += area->Image()->isVisible() ? " picture" : "";
                state += area->Logo()->isVisible() ? " logo" : "";
            }
            if (page->EndButton() && !page->EndButton()->isEnabled())
                state += " end disabled";
            state += " start " + Shown(page->StartButton());
            if (page->StartButton() && page->StartButton()->Busy())
                state += " (busy)";
            state += " end " + Shown(page->EndButton()) + " result " + Shown(page->Result()) + " wait "
                     + Shown(page->WaitLabel()) + " connection error " + Shown(page->ConnectionError())
                     + " time over " + Shown(page->TimeOver());
        }
    }
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && widget != win)
            state += QByteArray(" window ") + widget->metaObject()->className();
    std::fputs((state + '\n').constData(), stderr);
    std::fflush(stderr);
}

void AnswerDialog()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *dialog = qobject_cast<WDialog *>(widget);
        if (!dialog || !dialog->isVisible())
            continue;
        QString text;
        for (QLabel *label : dialog->findChildren<QLabel *>())
            text += label->text();
        const QList<QPushButton *> buttons = dialog->findChildren<QPushButton *>();
        if (buttons.isEmpty())
            continue;
        Say("dialog " + text.simplified().toUtf8() + " [" + buttons.first()->text().toUtf8() + "]");
        buttons.first()->click();
        return;
    }
}

QVariant Stored(const QString &sql, const QByteArray &id = {})
{
    QSqlQuery query;
    query.prepare(sql);
    if (!id.isEmpty())
        query.addBindValue(id);
    return query.exec() && query.next() ? query.value(0) : QVariant();
}

void OpenExam(Win *win)
{
    win->OpenItem(win->Sidebar()->CourseScreen()->FindItem(QByteArray::fromHex(ExamAttempts::kExam)));
}

// While the lesson plays: once it has played long enough, the exam's row is
// clicked, which leaves the lesson.
void Listen(Win *win)
{
    WMedia *lesson = win->CurrentMedia();
    if (!lesson || win->CurrentItem() != lesson || win->Positions().Position() < kListenSeconds)
        return;
    OpenExam(win);
    const QByteArray body = Stored(QStringLiteral("SELECT body FROM uploads ORDER BY id DESC LIMIT 1")).toByteArray();
    const int position = Stored(QStringLiteral("SELECT num FROM metas WHERE id=? AND key=0"), lesson->Id()).toInt();
    if (body.startsWith(char(110)) && body.contains(lesson->Id()))
        Say("logged " + body.toHex() + " at " + QByteArray::number(position));
}

// One step of the exam: start it when it may start, answer and end it when
// it runs.
void TakeExam(int &attempt)
{
    Win *win = Win::Instance();
    if (win && win->CurrentMedia() && win->CurrentItem() == win->CurrentMedia()) {
        Listen(win);
        return;
    }
    // A lesson that stopped on an error (the error overlay shows): on to
    // the exam.
    if (win && win->CurrentMedia() && !win->CurrentItem()) {
        OpenExam(win);
        return;
    }
    MExam *page = win ? win->ExamPage() : nullptr;
    if (!page || !page->CurrentExam() || !page->StartButton())
        return;
    if (!page->EndButton()->isHidden()) {
        const QVector<int> answers = ExamAttempts::Answers(attempt);
        const QVector<WQuestion *> &questions = page->Questions();
        for (int q = 0; q < questions.size() && q < answers.size(); ++q)
            if (answers[q] != ExamAttempts::kUnanswered)
                if (QAbstractButton *option = questions[q]->Option(answers[q]))
                    option->click();
        QTest::mouseClick(page->EndButton(), Qt::LeftButton);
        // The page shows the result line once the attempt is graded.
        if (!page->Result()->isHidden())
            Say("graded " + QByteArray::number(attempt));
        ++attempt;
    } else if (!page->StartButton()->isHidden() && !page->StartButton()->Busy()) {
        QTest::mouseClick(page->StartButton(), Qt::LeftButton);
    }
}

// Each new second of the open lesson, with the units its bar marks.
void ReportPosition(int &last)
{
    Win *win = Win::Instance();
    if (!win || !win->CurrentMedia() || win->CurrentItem() != win->CurrentMedia() || !win->Positions().Reported())
        return;
    const int position = win->Positions().Position();
    if (position == last)
        return;
    last = position;
    Say("at " + QByteArray::number(position) + " watched "
        + win->PlayerArea()->Foot()->Position()->Watched().toHex());
    static bool bookmarked = false;
    if (!bookmarked && qEnvironmentVariableIsSet("QL_BOOKMARK_AT")
        && position >= qEnvironmentVariableIntValue("QL_BOOKMARK_AT")) {
        bookmarked = true;
        QTest::keyClick(win, Qt::Key_B);
        if (auto *dialog = win->findChild<BookmarkNoteDialog *>()) {
            dialog->Field()->setText(QStringLiteral("a learner's \"note\""));
            dialog->accept();
            Say("bookmarked " + QByteArray::number(position));
        }
    }
    if (qEnvironmentVariableIsSet("QL_LEAVE_AT") && position >= qEnvironmentVariableIntValue("QL_LEAVE_AT"))
        win->OpenItem(win->Sidebar()->CourseScreen()->FindItem(QByteArray::fromHex(qgetenv("QL_LEAVE_TO"))));
}

void StartSteps()
{
    const QByteArray part = qgetenv("QL_LEARN");
    auto *steps = new QTimer(qApp);
    // Start-up also runs events while it builds the window: the learner
    // waits for an event loop, the program's own or a dialog's.
    const auto looping = [] { return QThread::currentThread()->loopLevel() > 0; };
    if (part == "dialog") {
        QObject::connect(steps, &QTimer::timeout, [looping] {
            if (looping())
                AnswerDialog();
        });
    } else if (part == "positions") {
        auto last = std::make_shared<int>(-1);
        QObject::connect(steps, &QTimer::timeout, [looping, last] {
            if (looping())
                ReportPosition(*last);
        });
    } else if (part == "exams") {
        auto attempt = std::make_shared<int>(qEnvironmentVariableIntValue("QL_FIRST_ATTEMPT"));
        QObject::connect(steps, &QTimer::timeout, [looping, attempt] {
            if (looping())
                TakeExam(*attempt);
        });
    }
    sinceSaid.start();
    QObject::connect(steps, &QTimer::timeout, &ReportStall);
    steps->start(kStepMs);
}

// Called while the application object is being built: the steps start
// once its event loop runs.
void StartLearner()
{
    QMetaObject::invokeMethod(qApp, &StartSteps, Qt::QueuedConnection);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(StartLearner)

int main(int argc, char *argv[])
{
    return RunQuillmoret(argc, argv);
}
