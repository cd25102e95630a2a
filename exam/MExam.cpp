/*
 * Runs one exam at a time through its states: waiting for a retake, ready to start, checking with
 * the course service, running and graded. Show builds the page and picks wait or start; StartStep
 * starts at once or asks first, and OnCheck acts on the answer; EndExam grades, shows the result
 * and emits the record. The decisions come from the grading functions, while this code shows and
 * hides widgets and stores the retake reference. m_running guards the start and end of an attempt,
 * and m_checkNumber tells the current check's answer from outdated ones.
 */
#include "MExam.h"

#include "BLoad.h"
#include "Colors.h"
#include "ExamClock.h"
#include "ExamFlow.h"
#include "ExamGrading.h"
#include "ExamTexts.h"
#include "ExamTimer.h"
#include "RetakeCountdown.h"
#include "RetakeStore.h"
#include "TextPictures.h"
#include "WExam.h"
#include "WLoad.h"
#include "WQuestion.h"

#include <QLabel>
#include <QScroller>
#include <QScrollerProperties>
#include <QVBoxLayout>

#include <utility>

namespace {
// The timer label floats above the page's lower left corner.
constexpr int kTimerX = 18;
// Measured from the bottom of the view to the top of the label: with a height of 34, 14 pixels
// stay free beneath it.
constexpr int kTimerBottom = 48;
constexpr int kTimerHeight = 34;

// The # rules match object names set in BuildPage and in WQuestion ("question", "image"); a name
// changed there loses its style here.
QString PageStyle()
{
    const Colors::Palette &colors = Colors::Current();
    return QStringLiteral(
               "QLabel {color: #333; font-size: 15px;}QRadioButton {color: #555; font-size: 13px;}"
               "QRadioButton::indicator::unchecked {border: 2px solid %1}QRadioButton::indicator::checked {border: 2px "
               "solid %1}QGroupBox {border: 0}BLoad {background: #409; border-radius: 5px}BLoad QLabel {color: #FFF; "
               "font-weight: bold}#question {border-top: 1px dotted #666}#image {border: 1px solid #999}#feature {color: "
               "%3; font-weight: bold; padding-top: 10px; font-size: 14px;}#result {font-size: 14px; font-weight: "
               "bold}#error {color: %2; font-size: 14px; font-weight: bold}#head {background: #EEE; border-radius: 3px}")
        .arg(QLatin1String(colors.PaperIndicator), QLatin1String(colors.PaperError),
             QLatin1String(colors.PaperConditions));
}

// The label has no parent yet; the layout it is added to gives it one. It starts hidden and is
// shown when its state comes up.
QLabel *PageLabel(const QString &name, const QString &text = QString())
{
    auto *label = new QLabel(text);
    label->setObjectName(name);
    label->setWordWrap(true);
    label->hide();
    return label;
}

// The passed flag and the stored reference are read anew at each call, so a value changed by an
// earlier attempt or check counts at once.
ExamStanding Standing(const WExam &exam)
{
    return {exam.Passed(), exam.Online(), exam.WaitMinutes(), ReadRetakeReference(exam.Id())};
}
}

MExam::MExam(ExamClock &clock, ExamCheck check, QWidget *parent)
    : QScrollArea(parent)
    , m_clock(clock)
    , m_check(std::move(check))
    , m_timerLabel(new QLabel(QStringLiteral("00:00:00"), this))
{
    setStyleSheet(QStringLiteral("QScrollArea {background: #FFF}QScrollBar::handle {background: %1}")
                      .arg(QLatin1String(Colors::Current().Accent)));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setWidgetResizable(true);
    // Persian pages, whatever the interface language.
    setLayoutDirection(Qt::RightToLeft);
    QScroller::grabGesture(viewport(), QScroller::LeftMouseButtonGesture);
    // Presses reach the buttons at once: one held back for the flick is
    // replayed at its screen position, which the button may not find itself at.
    QScrollerProperties flick = QScroller::scroller(viewport())->scrollerProperties();
    flick.setScrollMetric(QScrollerProperties::MousePressEventDelay, 0);
    QScroller::scroller(viewport())->setScrollerProperties(flick);

    m_timerLabel->setObjectName(QStringLiteral("timer"));
    m_timerLabel->setStyleSheet(
        QStringLiteral("background: %1; color: #FFF; font-size: 15px; font-weight: bold; border-radius: 3px")
            .arg(QLatin1String(Colors::Current().PaperTimer)));
    m_timerLabel->setFixedHeight(kTimerHeight);
    m_timerLabel->setContentsMargins(15, 0, 15, 0);
    m_timerLabel->hide();
}

MExam::~MExam()
{
    // An answer after this would find no page.
    ++m_checkNumber;
    if (CheckCancel cancel = std::exchange(m_cancelCheck, nullptr))
        cancel();
}

void MExam::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    // The label is a child of the scroll area, not of the page, so no layout places it and it has
    // to follow the height by hand.
    m_timerLabel->move(kTimerX, height() - kTimerBottom);
}

// Must be called before Show for an exam of that course: Show copies these values when it builds a
// page, and a page already built keeps its own.
void MExam::SetCourse(const QByteArray &lid, const QByteArray &cid, const QString &pictureFolder)
{
    m_courseLid = lid;
    m_courseCid = cid;
    m_courseFolder = pictureFolder;
}

void MExam::Show(WExam *exam)
{
    if (!exam)
        return;
    setAccessibleName(exam->Title());
    // The same exam keeps its page, timers and visible state; only the chosen answers are cleared.
    // A destroyed exam leaves m_exam null, so a new one at the same address is not mistaken for
    // it.
    if (exam == m_exam) {
        ClearAnswers();
        show();
        return;
    }
    m_timerLabel->hide();
    // Has to come while the old page still exists, because it resets that page's start button.
    CancelCheck();
    m_running = false;
    if (m_page) {
        // The old page's countdowns must not tick into the new one.
        m_examTimer->Stop();
        m_retake->Stop();
        // takeWidget hands the page over, so it must be deleted here. The deletion is deferred,
        // which is why the timers, children of the page, are stopped first.
        takeWidget()->deleteLater();
    }
    m_exam = exam;
    m_lid = m_courseLid;
    m_cid = m_courseCid;
    m_pictureFolder = m_courseFolder;
    BuildPage();

    ExamStanding standing = Standing(*exam);
    const qint64 now = m_clock.NowSeconds();
    const qint64 reference = RetakeReferenceAt(standing.reference, now);
    if (reference != standing.reference) {
        // Stored while the clock ran ahead: kept as corrected, so that the
        // wait runs out instead of starting over on every page.
        standing.reference = reference;
        StoreRetakeReference(exam->Id(), reference);
    }
    // The start button and the wait label are both built hidden; exactly one of them is brought up
    // here.
    if (StateOnShow(standing, now) == ExamState::Waiting)
        RetakeWait(RetakeSecondsLeft(standing, now));
    else
        m_start->show();
    show();
}

void MExam::Leave()
{
    CancelCheck();
}

void MExam::PictureArrived(const QString &pictureFolder, const QString &name)
{
    // The folder is compared too, since pictures of different courses may share a name.
    if (!m_page || pictureFolder != m_pictureFolder)
        return;
    for (WQuestion *question : qAsConst(m_questions))
        question->PictureArrived(name);
}

// Builds the widgets for m_exam in their resting state, with the questions, buttons and messages
// hidden; Show then decides what appears. Everything made here ends up under m_page and is deleted
// with it, so the member pointers are valid only until the next page replaces them.
void MExam::BuildPage()
{
    m_page = new QWidget;
    m_page->setStyleSheet(PageStyle());
    auto *column = new QVBoxLayout(m_page);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(5);

    auto *head = new QWidget;
    head->setObjectName(QStringLiteral("head"));
    auto *headColumn = new QVBoxLayout(head);
    headColumn->setContentsMargins(20, 20, 20, 20);
    headColumn->setSpacing(0);
    auto *title = new QLabel(QStringLiteral("<div style='font-size: 18px; font-weight: bold; text-align: center'>")
                             + WithoutPictures(m_exam->NameKey()) + QStringLiteral("</div>"));
    title->setWordWrap(true);
    headColumn->addWidget(title);
    const QString conditions = ConditionsLine(
        {m_exam->Passed(), m_exam->IsPrerequisite(), m_exam->Mark(), m_exam->Minutes(), m_exam->WaitMinutes()});
    if (!conditions.isEmpty()) {
        QLabel *feature = PageLabel(QStringLiteral("feature"), conditions);
        feature->show();
        headColumn->addWidget(feature);
    }
    column->addWidget(head);

    m_questionsBox = new QWidget;
    auto *questions = new QVBoxLayout(m_questionsBox);
    questions->setContentsMargins(0, 0, 0, 0);
    questions->setSpacing(0);
    m_questions.clear();
    for (const Question &question : m_exam->Questions()) {
        // The number is taken before the widget is appended, so the questions count from 1.
        auto *widget = new WQuestion(m_questions.size() + 1, question, m_pictureFolder);
        m_questions.append(widget);
        questions->addWidget(widget);
    }
    m_questionsBox->hide();
    column->addWidget(m_questionsBox);

    m_end = new BLoad(tr("End Exam"));
    m_end->hide();
    m_start = new BLoad(tr("Start Exam"));
    m_start->hide();
    column->addWidget(m_end);
    column->addWidget(m_start);
    column->addSpacing(5);
    m_connectionError = PageLabel(QStringLiteral("error"), ConnectionErrorLabel());
    m_timeOver = PageLabel(QStringLiteral("error"), TimeOverLabel());
    m_result = PageLabel(QStringLiteral("result"));
    m_wait = PageLabel(QStringLiteral("error"));
    for (QLabel *label : {m_connectionError, m_timeOver, m_result, m_wait})
        column->addWidget(label);
    column->addStretch();

    // As children of the page the timers end with it, while m_timerLabel, which the exam timer
    // writes to, outlives it.
    m_examTimer = new ExamTimer(m_clock, m_page);
    m_retake = new RetakeCountdown(m_clock, m_page);
    connect(m_examTimer, &ExamTimer::Label, m_timerLabel, &QLabel::setText);
    // Running out of time takes the same way as a press of the end button, so grading happens in
    // EndExam alone. EndExam leaves the time-over message up beside the result.
    connect(m_examTimer, &ExamTimer::TimeOver, this, [this] {
        m_timeOver->show();
        emit m_end->Clicked();
    });
    connect(m_retake, &RetakeCountdown::Label, m_wait, &QLabel::setText);
    connect(m_retake, &RetakeCountdown::Finished, this, [this] {
        for (QLabel *label : {m_result, m_timeOver, m_wait})
            label->hide();
        m_start->show();
    });
    connect(m_end, &BLoad::Clicked, this, &MExam::EndExam);
    connect(m_start, &BLoad::Clicked, this, &MExam::StartStep);
    // The rows go with their course; so does anything of this page that runs.
    disconnect(m_examGone);
    // The previous exam's connection is cut first; otherwise its destruction would halt the page
    // of the new one.
    m_examGone = connect(m_exam, &QObject::destroyed, this, &MExam::Abandon);
    setWidget(m_page);
}

void MExam::StartStep()
{
    // The rows of a closed course are gone; its page may linger unseen.
    if (!m_exam || m_running)
        return;
    // An exam that may run by what is known locally starts without asking; otherwise the button
    // turns busy until the answer comes.
    const ExamStanding standing = Standing(*m_exam);
    if (StateOnStart(standing) == ExamState::Running) {
        StartExam();
        return;
    }
    m_start->SetBusy(true);
    m_start->Ring()->SetProgress(0);
    m_connectionError->hide();
    // Leaving the page or showing another exam withdraws the question; an
    // answer that still comes is not this page's any more.
    const quint64 number = ++m_checkNumber;
    // With nobody to ask, the start is handled as a failed check: error 1, no wait.
    if (!m_check) {
        OnCheck(1, 0);
        return;
    }
    // The answer counts only while its number is current and the exam still exists. Raising the
    // number on arrival makes a second answer to the same question drop out.
    CheckCancel cancel = m_check(m_lid, m_exam->Id(), [this, number](int error, int wait) {
        if (number != m_checkNumber || !m_exam)
            return;
        ++m_checkNumber;
        m_cancelCheck = nullptr;
        OnCheck(error, wait);
    });
    // If the answer came within the call itself, the number has already moved on. Storing the
    // cancel function then would keep a way to withdraw a check that is over.
    if (number == m_checkNumber)
        m_cancelCheck = std::move(cancel);
}

void MExam::CancelCheck()
{
    // The number goes up before the cancel function runs, so an answer given during the cancelling
    // is already outdated.
    ++m_checkNumber;
    // The member is emptied before the call, so the function cannot be run twice, even if it leads
    // back here.
    if (CheckCancel cancel = std::exchange(m_cancelCheck, nullptr))
        cancel();
    // Before the first page there is no start button.
    if (m_start && m_start->Busy()) {
        m_start->SetBusy(false);
        m_start->Ring()->SetProgress(1);
    }
}

void MExam::Abandon()
{
    CancelCheck();
    m_running = false;
    m_examTimer->Stop();
    m_retake->Stop();
    m_timerLabel->hide();
}

// Needs a living m_exam, which StartStep and its answer handler have checked. An error other than
// 0 counts as no connection to the service; wait is in seconds.
void MExam::OnCheck(int error, int wait)
{
    m_start->SetBusy(false);
    m_start->Ring()->SetProgress(1);
    const CheckOutcome outcome = OnStartCheck(Standing(*m_exam), error != 0, wait, m_clock.NowSeconds());
    switch (outcome.state) {
    case ExamState::NoConnection:
        m_connectionError->show();
        break;
    case ExamState::Running:
        StartExam();
        break;
    case ExamState::Waiting:
        // Stored before the countdown starts, so that the wait is found again when the page is
        // rebuilt.
        StoreRetakeReference(m_exam->Id(), outcome.reference);
        RetakeWait(outcome.waitSeconds);
        break;
    default:
        break;
    }
}

void MExam::StartExam()
{
    ClearAnswers();
    m_running = true;
    // Removes the colour that a passed attempt put on the right options, or the new attempt would
    // show them.
    m_questionsBox->setStyleSheet(QString());
    m_questionsBox->show();
    m_result->hide();
    m_timeOver->hide();
    m_end->show();
    m_start->hide();
    // Without a time limit there is no countdown, and the timer label stays hidden.
    if (m_exam->Minutes() == 0)
        return;
    m_examTimer->Start(m_exam->Minutes());
    // Start has already sent the full time to the label, so the size is taken from the real text,
    // such as 01:30:00 for 90 minutes.
    m_timerLabel->adjustSize();
    m_timerLabel->show();
    m_timerLabel->raise();
}

void MExam::EndExam()
{
    // Both the end button and the timer lead here; once m_running is false a second call does
    // nothing, so an attempt is graded once.
    if (!m_exam || !m_running)
        return;
    m_running = false;
    m_examTimer->Stop();
    m_timerLabel->hide();
    m_questionsBox->hide();
    m_result->show();
    m_end->hide();

    // Takes the passed flag as it was before this attempt; SetPassed below changes it only after
    // grading.
    ExamAttempt attempt{m_exam->Id(), m_exam->Mark(), m_exam->WaitMinutes(), m_exam->Online(), m_exam->Passed(), {}};
    for (const WQuestion *question : qAsConst(m_questions))
        attempt.answers.append({question->Id(), question->Selected()});
    const ExamGrade grade = GradeAttempt(attempt);
    m_result->setText(grade.resultLabel);
    switch (grade.state) {
    // "answer" is the name WQuestion gives the text of option 0, wherever its cell lies, so one
    // rule colours it in all questions. The start button stays hidden.
    case ExamState::Passed:
        // Marks the right option of every question.
        m_questionsBox->setStyleSheet(QStringLiteral("#answer {color: %1}").arg(QLatin1String(Colors::Current().PaperAnswer)));
        m_questionsBox->show();
        break;
    case ExamState::Waiting:
        // The wait counts from the end of the attempt, and the stored moment lets a later Show
        // resume it.
        StoreRetakeReference(m_exam->Id(), m_clock.NowSeconds());
        RetakeWait(grade.waitSeconds);
        break;
    default:
        m_start->show();
        break;
    }
    if (!grade.record)
        return;
    m_exam->SetPassed(grade.passedAfter);
    emit AttemptRecorded(m_exam, m_lid, m_cid, grade.payload);
}

void MExam::RetakeWait(qint64 seconds)
{
    // The order matters: a wait below one second makes Start emit Finished at once, which hides
    // the wait label and shows the start button. Showing the label afterwards would leave it
    // standing beside the button.
    m_start->hide();
    m_wait->show();
    m_retake->Start(seconds);
}

void MExam::ClearAnswers()
{
    for (WQuestion *question : qAsConst(m_questions))
        question->ClearAnswer();
}
