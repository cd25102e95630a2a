#include "Win.h"

#include "BButton.h"
#include "Config.h"
#include "CourseDocuments.h"
#include "CourseImport.h"
#include "Database.h"
#include "FocusMark.h"
#include "Decoder.h"
#include "ErrorCodes.h"
#include "ExamClock.h"
#include "MError.h"
#include "MExam.h"
#include "MText.h"
#include "Platform.h"
#include "ProgramEnd.h"
#include "RowLook.h"
#include "SCourse.h"
#include "SCourses.h"
#include "SDownloader.h"
#include "SDownloads.h"
#include "SSettings.h"
#include "ServiceNetwork.h"
#include "UpdateCheck.h"
#include "WContent.h"
#include "WDialog.h"
#include "WFoot.h"
#include "WGain.h"
#include "WHead.h"
#include "WMain.h"
#include "WMedia.h"
#include "WRate.h"
#include "WSide.h"
#include "WSlider.h"
#include "WinKeys.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QJsonArray>
#include <QJsonObject>
#include <QSizeGrip>
#include <QSqlError>

#include <cmath>
#include <utility>

namespace {
Win *g_win = nullptr;
// Above this width the sidebar sits beside the player, else below it.
constexpr int kWideWidth = 650;
constexpr int kSidebarMaxWidth = 350;
constexpr int kGripSize = 16;
}

Win::Win(ExamClock *examClock)
    : QFrame(nullptr, Qt::Window | Qt::FramelessWindowHint)
    , m_course(m_network)
    , m_pictures(m_network)
    , m_uploads(m_network)
{
    g_win = this;
    setWindowTitle(QApplication::applicationName());
    setFocusPolicy(Qt::ClickFocus);
    setLayoutDirection(Qt::LeftToRight);
    setMinimumSize(352, 198);
    resize(900, 600);

    ElisionMetrics();
    m_layout = new QGridLayout(this);
    m_layout->setContentsMargins(1, 1, 1, 1);
    m_layout->setSpacing(1);
    m_main = new WMain(this);
    m_layout->addWidget(m_main, 0, 0);
    m_layout->setRowStretch(0, 1);
    m_layout->setColumnStretch(0, 1);
    m_downloads = new SDownloads(this);
    // Applies the stored night window to the list.
    m_settings = new SSettings(m_downloads, this);
    m_side = new WSide(this, this, m_downloads, m_downloads, m_settings);
    PlaceSidebar();
    m_grip = new QSizeGrip(this);
    m_grip->resize(kGripSize, kGripSize);
    show();
    setCursor(Qt::WaitCursor);
    QCoreApplication::processEvents();

    ItemIcon(QStringLiteral("vid"));
    m_text = new MText(m_main);
    if (!examClock) {
        m_systemClock = std::make_unique<SystemExamClock>();
        examClock = m_systemClock.get();
    }
    m_examPage = new MExam(
        *examClock,
        [this](const QByteArray &lid, const QByteArray &examId, MExam::CheckDone done) {
            return m_course.CheckExam(lid, examId, std::move(done));
        },
        m_main);
    connect(m_examPage, &MExam::AttemptRecorded, this, &Win::ExamResult);
    m_main->SetViews(m_text, m_examPage);

    m_decoder = std::make_unique<Decoder>();
    ConnectEngine();
    // Pointer movement over the player area counts as activity.
    m_main->setAttribute(Qt::WA_Hover);
    m_main->installEventFilter(this);
    m_focusMark = std::make_unique<FocusMark>(this);
    FollowScreensByKeys();
    m_keys = std::make_unique<KeyRouter>(this, [this](QWidget *focus, QKeyEvent *event) {
        m_main->Activity(true);
        return RouteFocusedKey(focus, event);
    });
    ConnectControls();
    ApplyStoredControls();

    ConfigureServiceNetwork(m_network);
    ConnectCourseSession();
    m_side->Courses()->WatchUploads(m_uploads);
    m_uploads.ResendAll();
    CheckForUpdate(m_network, this, [this](int code) { ShowUpdateNotice(code); });

    Platform::Get().WatchPlayPauseKey(this, [this] {
        if (SetPlaying(-1))
            activateWindow();
    });
    Platform::Get().SetSleepPolicy(false);
    connect(&m_progress, &ProgressSaves::WatchedChanged, this, &Win::ShowWatched);
    Platform::Get().WatchSleep(this, [this] { m_progress.Save(); });
    // Every ending on purpose (the restarts too) leaves as closing does.
    ProgramEnd::SetOrderlyEnd([this] { EndOrderly(); });
    startTimer(1000);
    // The window itself holds the focus until a key or a click moves it, so
    // that the first Tab starts at the sidebar.
    setFocus(Qt::OtherFocusReason);
    unsetCursor();
}

Win::~Win()
{
    if (g_win == this)
        ProgramEnd::SetOrderlyEnd(nullptr);
    // The engine's queued signals name widgets that go first.
    if (m_decoder)
        m_decoder->disconnect(this);
    m_decoder.reset();
    // Pictures the engine sent last may still be queued for the player area,
    // which owns them: deliver them before it goes.
    QCoreApplication::sendPostedEvents(m_main, QEvent::MetaCall);
    if (g_win == this)
        g_win = nullptr;
}

Win *Win::Instance()
{
    return g_win;
}

MError *Win::ErrorOverlay() const
{
    return m_main->ErrorOverlay();
}

void Win::ConnectEngine()
{
    Decoder *engine = m_decoder.get();
    connect(engine, &Decoder::Paint, m_main, &WMain::Paint);
    connect(engine, &Decoder::Loading, this, &Win::OnLoading);
    connect(engine, &Decoder::Started, this, &Win::OnStarted);
    connect(engine, &Decoder::Downloading, m_main->Foot()->Position(), &WSlider::SetDownloaded);
    connect(engine, &Decoder::Playing, this, &Win::OnPlaying);
    connect(engine, &Decoder::Error, this, &Win::OnEngineError);
    connect(engine, &Decoder::Closed, this, &Win::ResumeDownloadsWhenIdle);
    const qreal ratio = m_main->devicePixelRatioF();
    engine->SetSize(int(std::lround(m_main->width() * ratio)), int(std::lround(m_main->height() * ratio)));
}

void Win::ConnectControls()
{
    WHead *head = m_main->Head();
    connect(head, &WHead::Pin, this, &Win::ToggleTopmost);
    connect(head, &WHead::Minimize, this, &QWidget::showMinimized);
    connect(head, &WHead::Maximize, this, &QWidget::showMaximized);
    connect(head, &WHead::Normalize, this, &QWidget::showNormal);
    connect(head, &WHead::FullScreen, this, &QWidget::showFullScreen);
    connect(head, &WHead::Exit, this, &QWidget::close);

    WFoot *foot = m_main->Foot();
    connect(foot->PlayButton(), &QPushButton::clicked, this, [this] { SetPlaying(-1); });
    connect(foot->Position(), &QSlider::valueChanged, this, [this](int value) { m_decoder->Seek(value); });
    connect(foot->Gain()->Slider(), &QSlider::valueChanged, this, &Win::ApplyGain);
    connect(foot->Rate()->Slider(), &QSlider::valueChanged, this, &Win::Rate);
    connect(foot->SideButton(), &QPushButton::clicked, this, &Win::ToggleSidebar);
    connect(foot->BookmarkButton(), &QPushButton::clicked, this, &Win::AddBookmark);
    connect(m_main->SideButton(), &QPushButton::clicked, this, &Win::ToggleSidebar);

    MError *error = m_main->ErrorOverlay();
    connect(error, &MError::Retry, this, [this] { OpenItem(m_currentMedia); });
    connect(error, &MError::Redownload, this, [this] {
        QPointer<WMedia> media = m_currentMedia;
        if (!media)
            return;
        DeleteMediaFiles(media);
        OpenItem(media);
    });
    connect(error, &MError::GoToExam, this, [this] { OpenItem(m_currentExam); });
}

void Win::ApplyGain(int volume)
{
    Config::Get().pgain = volume;
    m_decoder->SetGain(volume / 100.0);
}

// The stored volume and rate go through the controls, so a stored value is
// applied exactly like the user's own change.
void Win::ApplyStoredControls()
{
    const Config &config = Config::Get();
    m_main->Foot()->Gain()->SetValue(config.pgain, false);
    // The engine starts at its own gain, not the control's: a stored volume
    // equal to the control's first value changes nothing and would never
    // reach it, so the level would jump at the first step.
    ApplyGain(m_main->Foot()->Gain()->Slider()->value());
    m_main->Foot()->Rate()->SetValue(config.prate, false);
}

void Win::ConnectCourseSession()
{
    connect(&m_course, &CourseSession::Opening, this, [this] {
        m_side->SetCourseState(WSide::CourseState::Opening);
        setCursor(Qt::WaitCursor);
        m_side->setEnabled(false);
        m_main->ShowLoading(0, QString());
        QCoreApplication::processEvents();
    });
    connect(&m_course, &CourseSession::DatabaseFailed, this, &Win::DbError);
    connect(&m_course, &CourseSession::Vanished, this, [this] {
        QCoreApplication::processEvents();
        m_main->ShowStartView();
        unsetCursor();
        m_side->setEnabled(true);
        m_side->SetCourseState(WSide::CourseState::None);
        m_side->ShowCourses();
    });
    connect(&m_course, &CourseSession::Refused, this, [this](int status) { FinishOpen(status, 0, QString()); });
    connect(&m_course, &CourseSession::Opened, this, &Win::ShowCourse);
}

void Win::Course(const QByteArray &lid, const QByteArray &cid)
{
    m_course.Open(lid, cid);
}

void Win::ShowCourse(const OpenedCourse &course)
{
    SetEngineCourse(course.location);
    QCoreApplication::processEvents();
    const CourseInfo info = ReadCourseInfo(course.info);
    m_courseName = info.name;
    m_main->PrepareCourse(m_course.PictureFolder(), info.img);
    m_examPage->SetCourse(course.lid, course.cid, m_course.PictureFolder());
    m_side->OpenCourse(course.folder, course.info, course.data, course.user);
    FinishOpen(kNoError, 0, QString());
    // On a first opening the picture is not on disk yet: the area shows it
    // once it has arrived, unless the user has moved on.
    m_pictures.Fetch(m_course.PictureFolder(), info.img, [this, lid = course.lid, cid = course.cid] {
        if (m_course.IsOpen() && m_course.Lid() == lid && m_course.Cid() == cid && !m_currentItem)
            m_main->CoursePictureArrived();
    });
    Images(course.data);
}

// The one place where the open course is handed to the engine.
void Win::SetEngineCourse(const CourseLocation &location)
{
    m_engineCourse = location;
    m_decoder->SetCourse(location.folder, location.contentPath, location.overlayBlock);
}

void Win::FinishOpen(int code, int detail, const QString &text)
{
    QCoreApplication::processEvents();
    if (code != kNoError) {
        m_main->ShowError(code, detail, text);
        m_course.Close();
        m_side->SetCourseState(WSide::CourseState::None);
    }
    unsetCursor();
    m_side->setEnabled(true);
    QCoreApplication::processEvents();
}

void Win::CloseCourse(int code, int detail, const QString &text)
{
    if (!m_course.IsOpen())
        return;
    if (code == kNoError && ExamRunning()) {
        ShowExamActive();
        return;
    }
    SaveAndStop(true, false);
    m_course.Close();
    m_side->SetCourseState(WSide::CourseState::None);
    // A course closed while it opened: its late reply is dropped.
    unsetCursor();
    m_side->setEnabled(true);
    if (code != kNoError)
        m_main->ShowError(code, detail, text);
    else
        m_main->ShowStartView();
    m_side->ShowCourses();
}

void Win::ShowStartView()
{
    m_main->ShowStartView();
}

void Win::ShowLibrary()
{
    // The courses list is for a library with no course open: the open one
    // closes first, unless an exam runs in it.
    if (m_course.IsOpen())
        CloseCourse(kNoError, 0, QString());
    else
        m_side->ShowCourses();
}

void Win::AddCourses(const QString &package)
{
    // The import asks for a folder and may rewrite the open course's
    // documents: not while an exam runs.
    if (ExamRunning()) {
        ShowExamActive();
        return;
    }
    if (ImportCourseFile(this, package) > 0)
        ShowLibrary();
}

void Win::Upload(int kind, const QByteArray &payload, bool queueOnly)
{
    if (kind < 0)
        m_uploads.Add(kind, m_course.Lid(), m_course.Cid(), payload, queueOnly);
    else
        m_uploads.Send(kind, payload);
}

void Win::Images(const QJsonArray &data)
{
    // A question picture that arrives after its page was built shows then.
    m_pictures.FetchAll(m_course.PictureFolder(), data, [this](const QString &folder, const QString &name) {
        m_examPage->PictureArrived(folder, name);
    });
}

void Win::ExamResult(WExam *exam, const QByteArray &lid, const QByteArray &cid, const QByteArray &payload)
{
    m_uploads.Add(-2, lid, cid, payload, false);
    // The lessons behind the exam read its passed flag when they are opened.
    if (exam->Passed())
        m_course.AddPassedExam(lid, exam->Id());
}

void Win::ShowUpdateNotice(int code)
{
    if (code == kNoError)
        return;
    // A build the service no longer supports keeps the library closed.
    if (code == kUpdateRequired)
        m_side->hide();
    // The overlay would cover the open item: a running exam could then
    // neither be seen nor ended. It waits until no item is open.
    if (m_currentItem) {
        m_heldUpdateNotice = code;
        return;
    }
    m_main->ShowError(code, 0, QString());
}

void Win::ShowHeldUpdateNotice()
{
    if (m_heldUpdateNotice == kNoError || m_currentItem || m_currentExam || m_closing)
        return;
    const int code = std::exchange(m_heldUpdateNotice, kNoError);
    ShowUpdateNotice(code);
}

bool Win::DbError(const QSqlError &error)
{
    if (error.type() == QSqlError::NoError)
        return false;
    auto *dialog = new WDialog(this);
    dialog->AddButton(tr("Reset APP"), [] { ResetDatabase(); });
    dialog->SetText(tr("DB %1 Error.").arg(int(error.type())) + QStringLiteral("</div><div>")
                        + error.text().toHtmlEscaped(),
                    true);
    return true;
}

void Win::PlaceSidebar()
{
    const int narrow = width() > kWideWidth ? 0 : 1;
    if (narrow == m_narrow)
        return;
    m_narrow = narrow;
    m_layout->removeWidget(m_side);
    if (narrow) {
        m_side->setMaximumWidth(QWIDGETSIZE_MAX);
        m_side->setMinimumWidth(0);
        m_layout->addWidget(m_side, 1, 0);
    } else {
        m_side->setMaximumWidth(kSidebarMaxWidth);
        m_layout->addWidget(m_side, 0, 1);
    }
    m_main->SetSidebarBelow(narrow == 1);
}

void Win::ToggleSidebar()
{
    m_side->setVisible(!m_side->isVisible());
    m_main->SetSidebarOpen(m_side->isVisible());
}

void Win::ShowSidebar()
{
    m_side->show();
    m_main->SetSidebarOpen(true);
}

void Win::ToggleTopmost()
{
    m_topmost = !m_topmost;
    Platform::Get().SetTopmost(this, m_topmost);
    m_main->Head()->ShowPinned(m_topmost);
}

void Win::ToggleFullScreen()
{
    if (isFullScreen())
        showNormal();
    else
        showFullScreen();
}

void Win::ShowExamActive()
{
    auto *dialog = new WDialog(this);
    dialog->AddButton(tr("Close"));
    dialog->SetText(tr("Exam Active."), true);
}

void Win::closeEvent(QCloseEvent *event)
{
    event->ignore();
    if (ExamRunning()) {
        ShowExamActive();
        return;
    }
    Quit();
}

void Win::Quit()
{
    ProgramEnd::Quit();
}

void Win::EndOrderly()
{
    if (m_closing)
        return;
    m_closing = true;
    hide();
    QCoreApplication::processEvents();
    SaveAndStop(true, true);
    Config &config = Config::Get();
    config.SaveInt(QStringLiteral("prate"), config.prate);
    config.SaveInt(QStringLiteral("pgain"), config.pgain);
}
