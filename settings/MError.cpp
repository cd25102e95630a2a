/*
 * Builds a card with icon, message and buttons over the parent widget and fills it from
 * DescribeError. The constructor makes the children once and leaves the overlay hidden; Show then
 * only sets texts, the icon and visibility, so it has to settle each button anew on every call.
 * Clicks on three of the buttons go out as signals, while the help button opens a page from the
 * anchor that Show stored last. An event filter on the parent keeps the overlay at the parent's
 * size.
 */
#include "MError.h"

#include "AccessibleRole.h"
#include "Deployment.h"
#include "ErrorCodes.h"
#include "Platform.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kIconSize = 80;
constexpr QSize kCardMaximum{350, 210};
constexpr int kCardMargin = 8;
constexpr int kCardSpacing = 15;
constexpr int kFootSideMargin = 5;
constexpr char kHelpPath[] = "/player/help/";

// Drawn from the SVG at the screen's device pixel ratio, so that it stays sharp.
QPixmap RenderIcon(const QString &file)
{
    return QIcon(file).pixmap(kIconSize, kIconSize);
}
}

// The children are made without a parent and join this widget's tree as the layouts take them in,
// so Qt deletes them together with the overlay.
MError::MError(QWidget *parent)
    : QFrame(parent)
    , m_errorIcon(RenderIcon(QStringLiteral(":/img/error.svg")))
    , m_noticeIcon(RenderIcon(QStringLiteral(":/img/errory.svg")))
    , m_icon(new QLabel)
    , m_message(new QLabel)
    , m_foot(new QWidget)
    , m_redownload(new QPushButton(tr("Redownload")))
    , m_retry(new QPushButton(tr("Retry")))
    , m_exam(new QPushButton(tr("Go to Exam")))
    , m_help(new QPushButton)
{
    // The card keeps its maximum size and stays centred whatever the panel's size.
    auto *card = new QWidget;
    // Ignoring the size hints lets the card take the room there is up to its maximum, and shrink
    // with a small panel, however long the message is.
    card->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    card->setMaximumSize(kCardMaximum);
    auto *panelLayout = new QHBoxLayout(this);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->setSpacing(0);
    panelLayout->addWidget(card);

    m_icon->setObjectName(QStringLiteral("Icon"));
    m_message->setObjectName(QStringLiteral("Message"));
    m_message->setWordWrap(true);
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setStyleSheet(QStringLiteral("font-size: 14px"));
    // Texts may come from a server or a volume label; never read them as markup.
    m_message->setTextFormat(Qt::PlainText);
    auto *cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(kCardMargin, kCardMargin, kCardMargin, kCardMargin);
    cardLayout->setSpacing(kCardSpacing);
    cardLayout->addStretch();
    cardLayout->addWidget(m_icon, 0, Qt::AlignHCenter);
    cardLayout->addWidget(m_message);
    cardLayout->addWidget(m_foot);
    cardLayout->addStretch();

    m_foot->setObjectName(QStringLiteral("Foot"));
    m_foot->setAttribute(Qt::WA_StyledBackground);
    auto *strip = new QWidget;
    strip->setObjectName(QStringLiteral("Btns"));
    strip->setAttribute(Qt::WA_StyledBackground);
    for (QPushButton *button : {m_redownload, m_retry, m_exam, m_help})
        button->setCursor(Qt::PointingHandCursor);
    auto *footLayout = new QHBoxLayout(m_foot);
    footLayout->setContentsMargins(kFootSideMargin, 0, kFootSideMargin, 0);
    footLayout->addWidget(strip);
    auto *stripLayout = new QHBoxLayout(strip);
    stripLayout->setContentsMargins(0, 0, 0, 0);
    stripLayout->setSpacing(1);
    for (QPushButton *button : {m_redownload, m_retry, m_exam, m_help})
        stripLayout->addWidget(button);

    connect(m_redownload, &QPushButton::clicked, this, &MError::Redownload);
    connect(m_retry, &QPushButton::clicked, this, &MError::Retry);
    connect(m_exam, &QPushButton::clicked, this, &MError::GoToExam);
    connect(m_help, &QPushButton::clicked, this, &MError::OpenHelp);

    // A reader announces the overlay by its message.
    SetAccessibleRole(this, QAccessible::AlertMessage, [this] { return SpokenText(m_message->text()); });
    // Without a parent there is no size to follow, and the overlay keeps its own geometry.
    if (parent) {
        parent->installEventFilter(this);
        setGeometry(parent->rect());
    }
    hide();
}

void MError::Show(int code, int value, const QString &text)
{
    if (code == kNoError) {
        hide();
        return;
    }
    const ErrorView view = DescribeError(code, value, text);
    m_icon->setPixmap(view.notice ? m_noticeIcon : m_errorIcon);
    m_message->setText(view.message);
    // A playback failure carries the bits 1 and 2, which shows Redownload and Retry and hides the
    // exam button.
    m_redownload->setVisible(view.buttons & kRedownloadButton);
    m_retry->setVisible(view.buttons & kRetryButton);
    m_exam->setVisible(view.buttons & kExamButton);
    m_help->setVisible(!view.helpCaption.isEmpty());
    // When there is no help the previous anchor stays in m_helpAnchor, but the button that would
    // use it is hidden.
    if (!view.helpCaption.isEmpty()) {
        m_help->setText(view.helpCaption);
        m_helpAnchor = view.helpAnchor;
    }
    // Code 580 has neither buttons nor help, so the whole foot disappears instead of leaving an
    // empty strip under the message.
    m_foot->setVisible(view.buttons != 0 || !view.helpCaption.isEmpty());
    if (parentWidget())
        setGeometry(parentWidget()->rect());
    // Siblings added to the parent after the overlay lie above it until it is raised.
    show();
    raise();
}

void MError::OpenHelp()
{
    // The anchor "errors#fopen" gives the path "/player/help/errors#fopen".
    Platform::Get().OpenUrl(Deployment::Get().HelpPage(QLatin1String(kHelpPath) + m_helpAnchor));
}

bool MError::eventFilter(QObject *watched, QEvent *event)
{
    // The resize is only observed; the event still goes on to the base class, so the parent
    // handles it as usual.
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QFrame::eventFilter(watched, event);
}
