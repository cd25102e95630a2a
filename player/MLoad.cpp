/*
 * Stacks a ring, a message and a help button in a size-capped panel and shows or hides them as
 * loading goes on. Show takes each progress report and passes to Hide once the fraction reaches 1;
 * the two share m_hidden, which makes a repeated Hide do nothing.
 */
#include "MLoad.h"

#include "AccessibleRole.h"
#include "Colors.h"
#include "Deployment.h"
#include "Platform.h"
#include "WLoad.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr QSize kPanelMaximum{350, 210};
constexpr int kPanelMargin = 8;
constexpr int kPanelSpacing = 15;
// Ring: diameter, pen width, percentage font size.
constexpr int kRingDiameter = 80;
constexpr int kRingPen = 9;
constexpr int kRingFont = 14;
}

MLoad::MLoad(QWidget *parent)
    : QFrame(parent)
    , m_ring(new WLoad(nullptr, kRingDiameter, kRingPen, kRingFont, QColor(Colors::Current().Mark)))
    , m_message(new QLabel)
    , m_help(new QPushButton(tr("Network Help")))
{
    auto *panel = new QWidget;
    panel->setMaximumSize(kPanelMaximum);
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(panel);

    m_message->setStyleSheet(QStringLiteral("font-size: 14px"));
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    m_message->hide();
    m_help->setCursor(Qt::PointingHandCursor);
    m_help->hide();
    connect(m_help, &QPushButton::clicked, this, [] {
        // The host is read at the click, not when the overlay is built.
        Platform::Get().OpenUrl(
            QUrl(QStringLiteral("https://") + Deployment::Get().service.host() + QStringLiteral("/player/")));
    });

    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(kPanelMargin, kPanelMargin, kPanelMargin, kPanelMargin);
    column->setSpacing(kPanelSpacing);
    column->addStretch();
    column->addWidget(m_ring, 0, Qt::AlignHCenter);
    column->addWidget(m_message);
    column->addWidget(m_help, 0, Qt::AlignHCenter);
    column->addStretch();
    // The function reads the label when it is called, so the spoken text follows the latest Show.
    SetAccessibleRole(this, QAccessible::ProgressBar, [this] {
        return m_message->text().isEmpty() ? tr("Loading.") : SpokenText(m_message->text());
    });
    hide();
}

void MLoad::Show(double fraction, const QString &text)
{
    // The text is ignored here. Below 1 it decides what joins the ring: 0.4 with no text shows the
    // ring alone, 0.4 with a text shows all three.
    if (fraction >= 1) {
        Hide();
        return;
    }
    m_hidden = false;
    m_ring->SetProgress(fraction);
    m_message->setText(text);
    m_message->setVisible(!text.isEmpty());
    m_help->setVisible(!text.isEmpty());
    show();
}

void MLoad::Hide()
{
    // The flag starts true, so a Hide before the first Show changes nothing.
    if (m_hidden)
        return;
    m_hidden = true;
    // Hiding the overlay alone would leave the ring at its last fraction.
    m_ring->SetProgress(1);
    hide();
}
