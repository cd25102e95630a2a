// The program as it starts for a user, with a learner at the keyboard who
// answers the exam that QL_OPEN opened, attempt after attempt, or answers the
// dialog that start-up shows. It prints what the program has shown:
//   "graded N"        attempt N was graded (its record is queued by then);
//   "dialog <text> [<button>]"  a dialog was shown; its first button is clicked.
// QL_LEARN picks the part ("exams" or "dialog"); QL_FIRST_ATTEMPT numbers the
// first attempt of this run.

#include "BLoad.h"
#include "ExamAttempts.h"
#include "MExam.h"
#include "Startup.h"
#include "WDialog.h"
#include "WQuestion.h"
#include "Win.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <cstdio>

namespace {

constexpr int kStepMs = 5;

void Say(const QByteArray &line)
{
    std::fputs((line + '\n').constData(), stdout);
    std::fflush(stdout);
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

// One step of the exam: start it when it may start, answer and end it when
// it runs.
void TakeExam(int &attempt)
{
    Win *win = Win::Instance();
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
    } else if (part == "exams") {
        auto attempt = std::make_shared<int>(qEnvironmentVariableIntValue("QL_FIRST_ATTEMPT"));
        QObject::connect(steps, &QTimer::timeout, [looping, attempt] {
            if (looping())
                TakeExam(*attempt);
        });
    }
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
