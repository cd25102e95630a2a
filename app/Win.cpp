#include "Win.h"

#include "Colors.h"
#include "Config.h"
#include "CourseDocuments.h"
#include "Database.h"
#include "ErrorCodes.h"
#include "MError.h"
#include "ServiceNetwork.h"
#include "UpdateCheck.h"
#include "WDialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QIcon>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListWidget>
#include <QSqlQuery>
#include <QVBoxLayout>
#include <QSizeGrip>
#include <QSqlError>

namespace {
Win *g_win = nullptr;
// Above this width the sidebar sits beside the player, else below it.
constexpr int kWideWidth = 650;
constexpr int kSidebarMaxWidth = 350;
constexpr int kSidebarMinWidth = 280;
constexpr int kGripSize = 16;
constexpr int kLogoSize = 110;
constexpr int kLidRole = Qt::UserRole;
constexpr int kCidRole = Qt::UserRole + 1;
}

Win::Win()
    : QFrame(nullptr, Qt::Window | Qt::FramelessWindowHint)
    , m_layout(new QGridLayout(this))
    , m_main(new QWidget(this))
    , m_side(new QWidget(this))
    , m_error(nullptr)
    , m_grip(new QSizeGrip(this))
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

    BuildPlayerArea();
    BuildSidebar();

    m_layout->setContentsMargins(1, 1, 1, 1);
    m_layout->setSpacing(1);
    m_layout->addWidget(m_main, 0, 0);
    m_layout->setRowStretch(0, 1);
    m_layout->setColumnStretch(0, 1);
    PlaceSidebar();
    m_grip->resize(kGripSize, kGripSize);
    show();

    ConfigureServiceNetwork(m_network);
    ConnectCourseSession();
    m_uploads.ResendAll();
    CheckForUpdate(m_network, this, [this](int code) { ShowUpdateNotice(code); });
}

// The start view of the player area: the logo and the program's name.
void Win::BuildPlayerArea()
{
    m_main->setObjectName(QStringLiteral("main"));
    auto *logo = new QLabel(m_main);
    logo->setPixmap(QIcon(QStringLiteral(":/skin/logo")).pixmap(kLogoSize, kLogoSize));
    logo->setAlignment(Qt::AlignCenter);
    auto *name = new QLabel(QApplication::applicationName(), m_main);
    name->setAlignment(Qt::AlignCenter);
    name->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: bold;"));
    auto *layout = new QVBoxLayout(m_main);
    layout->addStretch();
    layout->addWidget(logo);
    layout->addWidget(name);
    layout->addStretch();

    m_error = new MError(m_main);
}

// The sidebar with its head line; the screens it hosts are added later.
void Win::BuildSidebar()
{
    m_side->setObjectName(QStringLiteral("WSide"));
    m_side->setAttribute(Qt::WA_StyledBackground);
    m_side->setStyleSheet(QStringLiteral("#WSide{background:%1;}").arg(QLatin1String(Colors::SideBackground)));
    m_side->setLayoutDirection(Config::Get().ltr ? Qt::LeftToRight : Qt::RightToLeft);
    m_side->setMinimumWidth(kSidebarMinWidth);

    auto *head = new QWidget(m_side);
    head->setObjectName(QStringLiteral("SHead"));
    head->setAttribute(Qt::WA_StyledBackground);
    auto *headLayout = new QHBoxLayout(head);
    headLayout->addWidget(new QLabel(QCoreApplication::translate("SCourses", "Courses List"), head));
    auto *layout = new QVBoxLayout(m_side);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(head);
    // A plain list of the library until the courses screen takes its place.
    m_library = new QListWidget(m_side);
    m_library->setObjectName(QStringLiteral("library"));
    layout->addWidget(m_library, 1);
    connect(m_library, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        if (m_course.IsOpen())
            CloseCourse(kNoError, 0, QString());
        Course(item->data(kLidRole).toByteArray(), item->data(kCidRole).toByteArray());
    });
    ShowLibrary();
}

// Fills the list with the library's courses, the most recently opened first.
void Win::ShowLibrary()
{
    m_library->clear();
    QSqlQuery query;
    if (!query.exec(QStringLiteral("SELECT lid, cid, info FROM courses ORDER BY last DESC"))) {
        DbError(query.lastError());
        return;
    }
    const QChar mark(Config::Get().ltr ? 0x200E : 0x200F);
    while (query.next()) {
        const QJsonObject info = QJsonDocument::fromJson(query.value(2).toByteArray()).object();
        auto *item = new QListWidgetItem(mark + info.value(QStringLiteral("name")).toString(), m_library);
        item->setData(kLidRole, query.value(0).toByteArray());
        item->setData(kCidRole, query.value(1).toByteArray());
    }
}

Win::~Win()
{
    if (g_win == this)
        g_win = nullptr;
}

Win *Win::Instance()
{
    return g_win;
}

void Win::ConnectCourseSession()
{
    connect(&m_course, &CourseSession::Opening, this, [this] {
        setCursor(Qt::WaitCursor);
        m_side->setEnabled(false);
        m_error->Show(kNoError);
        QCoreApplication::processEvents();
    });
    connect(&m_course, &CourseSession::DatabaseFailed, this, &Win::DbError);
    connect(&m_course, &CourseSession::Vanished, this, [this] {
        unsetCursor();
        m_side->setEnabled(true);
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
    FinishOpen(kNoError, 0, QString());
    ShowLibrary(); // the opened course moves to the top
    // The course picture, for the player area's start view.
    m_pictures.Fetch(m_course.PictureFolder(), info.img);
    Images(course.data);
}

// The one place where the open course is handed to the engine: the
// decoder's set-course call goes here once the engine has its decoder.
void Win::SetEngineCourse(const CourseLocation &location)
{
    m_engineCourse = location;
}

void Win::FinishOpen(int code, int detail, const QString &text)
{
    QCoreApplication::processEvents();
    if (code != kNoError) {
        m_error->Show(code, detail, text);
        m_course.Close();
    }
    unsetCursor();
    m_side->setEnabled(true);
    QCoreApplication::processEvents();
}

void Win::CloseCourse(int code, int detail, const QString &text)
{
    if (!m_course.IsOpen())
        return;
    m_course.Close();
    m_error->Show(code, detail, text);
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
    m_pictures.FetchAll(m_course.PictureFolder(), data);
}

void Win::CheckExam(const QByteArray &payload, std::function<void(int error, int wait)> done)
{
    m_course.CheckExam(payload, std::move(done));
}

void Win::AddPassedExam(const QByteArray &examId)
{
    m_course.AddPassedExam(examId);
}

void Win::ShowUpdateNotice(int code)
{
    if (code == kNoError)
        return;
    m_error->Show(code);
    // A build the service no longer supports keeps the library closed.
    if (code == kUpdateRequired)
        m_side->hide();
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
        m_layout->addWidget(m_side, 1, 0);
    } else {
        m_side->setMaximumWidth(kSidebarMaxWidth);
        m_layout->addWidget(m_side, 0, 1);
    }
}

void Win::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    m_grip->move(width() - kGripSize, height() - kGripSize);
    m_grip->raise();
    PlaceSidebar();
}

void Win::closeEvent(QCloseEvent *event)
{
    Config &config = Config::Get();
    config.SaveInt(QStringLiteral("prate"), config.prate);
    config.SaveInt(QStringLiteral("pgain"), config.pgain);
    event->accept();
    QApplication::quit();
}
