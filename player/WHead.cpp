/*
 * Builds a fixed-height bar with a name button on the left and the window buttons on the right. A
 * click on a window button only emits the matching signal; nothing here changes the window itself.
 * The pin picture and the choice of visible buttons change only when the owner calls ShowPinned
 * and ShowWindowState.
 */
#include "WHead.h"

#include "BButton.h"
#include "Deployment.h"
#include "Platform.h"
#include "SVGIconEngine.h"

#include <QApplication>
#include <QFile>
#include <QHBoxLayout>

namespace {
constexpr int kHeight = 70;
constexpr int kNameIconSize = 32;
// Window buttons: icon size and box size.
constexpr int kButtonIcon = 16;
constexpr int kButtonSize = 26;

// The skin pictures are SVG without a file suffix; draw them as vectors at any size.
QIcon SkinIcon(const QString &file)
{
    QFile svg(file);
    svg.open(QIODevice::ReadOnly);
    // The icon takes ownership of the engine, so nothing here deletes it.
    return QIcon(new SVGIconEngine(svg.readAll()));
}
}

WHead::WHead(QWidget *parent)
    : QFrame(parent)
    , m_name(new QPushButton(SkinIcon(QStringLiteral(":/skin/icon")), QApplication::applicationName()))
{
    setObjectName(QStringLiteral("HEAD"));
    setFixedHeight(kHeight);
    // The #HEAD selector keeps the gradient on the bar; a rule without it would also reach the
    // child buttons.
    setStyleSheet(QStringLiteral("#HEAD {background: QLinearGradient(x1: 0, y1: 0, x2: 0, y2: 1, "
                                 "stop: 0 rgba(0, 0, 0, 0.8), stop: 1 rgba(0, 0, 0, 0));}"));

    m_name->setIconSize(QSize(kNameIconSize, kNameIconSize));
    m_name->setFlat(true);
    m_name->setFocusPolicy(Qt::NoFocus);
    m_name->setCursor(Qt::PointingHandCursor);
    m_name->setStyleSheet(QStringLiteral("color: #FFF; font-weight: bold; font-size: 16px; margin-right:5px;"));
    connect(m_name, &QPushButton::clicked, this, [] {
        Platform::Get().OpenUrl(QUrl(QStringLiteral("https://") + Deployment::Get().homeHost + QStringLiteral("/")));
    });

    // Forwards clicked to one of the head's own signals; the checked flag that clicked carries is
    // dropped, as these signals take no argument.
    auto button = [this](const char *icon, const QString &tip, void (WHead::*signal)()) {
        auto *b = new BButton(QLatin1String(icon), tip, kButtonIcon, kButtonSize, 0, 0, this);
        connect(b, &QPushButton::clicked, this, signal);
        return b;
    };
    m_pin = button("pin", tr("Always on Top"), &WHead::Pin);
    BButton *min = button("min", tr("Minimize"), &WHead::Minimize);
    m_max = button("max", tr("Maximize"), &WHead::Maximize);
    m_norm = button("norm", tr("Normalize"), &WHead::Normalize);
    m_norm->hide();
    m_full = button("full", tr("Full Screen"), &WHead::FullScreen);
    BButton *close = button("close", tr("Exit"), &WHead::Exit);

    auto *row = new QHBoxLayout(this);
    row->setSpacing(0);
    // Of the 70 pixels of height, 15 above and 23 below leave 32, the size of the name icon.
    row->setContentsMargins(18, 15, 15, 23);
    // m_name was made without a parent; adding it to the bar's layout makes the bar its owner.
    row->addWidget(m_name);
    row->addStretch();
    for (QWidget *b : {static_cast<QWidget *>(m_pin), static_cast<QWidget *>(min), static_cast<QWidget *>(m_max),
                       static_cast<QWidget *>(m_norm), static_cast<QWidget *>(m_full), static_cast<QWidget *>(close)})
        row->addWidget(b);
}

void WHead::ShowPinned(bool pinned)
{
    m_pin->SetIcon(pinned ? QStringLiteral("pin_on") : QStringLiteral("pin"));
}

// Both flags can be set at once: full screen over maximised leaves only m_norm of these three. A
// plain window shows m_max and m_full.
void WHead::ShowWindowState(Qt::WindowStates states)
{
    const bool maximized = states & Qt::WindowMaximized;
    const bool fullScreen = states & Qt::WindowFullScreen;
    m_norm->setVisible(maximized || fullScreen);
    m_max->setVisible(!maximized);
    m_full->setVisible(!fullScreen);
}
