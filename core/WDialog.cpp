/*
 * Stacks a title, a content widget and a button row in a frameless dialog, which the user can drag
 * by the mouse because there is no title bar to hold. The constructor puts in an empty content
 * widget that SetWidget swaps for the caller's; SetText does so with a label and then fixes the
 * height. The mouse handlers share m_dragging and m_anchor.
 */
#include "WDialog.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Title line and button row around a message: the dialog's height beyond the text.
constexpr int kMessageChrome = 41;
constexpr int kMinimumWidth = 330;
constexpr int kMinimumHeight = 100;
}

WDialog::WDialog(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , m_content(new QWidget(this))
    , m_title(new QLabel(this))
    , m_layout(new QVBoxLayout(this))
{
    setWindowModality(Qt::ApplicationModal);
    setMinimumSize(kMinimumWidth, kMinimumHeight);

    m_title->setObjectName(QStringLiteral("head"));
    m_title->hide();

    auto *buttonRow = new QFrame(this);
    buttonRow->setObjectName(QStringLiteral("btns"));
    m_buttons = new QHBoxLayout(buttonRow);
    m_buttons->setContentsMargins(0, 0, 0, 0);
    m_buttons->setSpacing(1);

    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addWidget(m_title);
    m_layout->addWidget(m_content);
    m_layout->addWidget(buttonRow);

    if (parent) {
        const QWidget *top = parent->window();
        // Comes before rect() is read, so the centring uses the laid-out size of the still empty
        // dialog.
        adjustSize();
        move(top->frameGeometry().center() - rect().center());
    }
}

void WDialog::SetTitle(const QString &text)
{
    m_title->setText(text);
    m_title->show();
    setWindowTitle(text); // what task bars and window lists show
}

void WDialog::SetWidget(QWidget *widget)
{
    // replaceWidget hands back the old layout item, which the caller owns, but leaves the old
    // widget alive; hence the two separate deletions.
    delete m_layout->replaceWidget(m_content, widget);
    m_content->deleteLater();
    m_content = widget;
}

void WDialog::SetText(const QString &text, bool open)
{
    // The text goes into the markup as it is, so a literal < or & has to arrive escaped.
    auto *label = new QLabel(QStringLiteral("<div>") + text + QStringLiteral("</div>"), this);
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("font-size: 14px; margin: 0; padding: 20px; line-height: 2.5"));
    label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    SetWidget(label);
    if (open) {
        // Set before show(), since a change of modality has no effect on a window already visible.
        setWindowModality(Qt::WindowModal);
        show();
    } else {
        // Not laid out yet: take the width it will be shown at.
        adjustSize();
    }
    // The wrapped text's height at the width it is shown at.
    const int textHeight = label->heightForWidth(open ? label->width() : width());
    // A text 100 px high gives 141; up to 59 px the minimum of 100 holds.
    setFixedHeight(qMax(kMinimumHeight, textHeight + kMessageChrome));
}

QPushButton *WDialog::AddButton(const QString &text, std::function<void()> action)
{
    auto *button = new QPushButton(text, this);
    m_buttons->addWidget(button);
    // deleteLater only queues the deletion, so the captured action can still run after close().
    connect(button, &QPushButton::clicked, this, [this, action = std::move(action)] {
        deleteLater();
        close();
        if (action)
            action();
    });
    return button;
}

void WDialog::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_dragging = true;
        m_anchor = event->globalPos();
    }
    QDialog::mousePressEvent(event);
}

void WDialog::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging) {
        // Global positions are used because the dialog moves under the pointer. Going from
        // (100,100) to (110,105) shifts it by (10,5), and the anchor then moves along.
        move(pos() + event->globalPos() - m_anchor);
        m_anchor = event->globalPos();
    }
    QDialog::mouseMoveEvent(event);
}

void WDialog::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
    QDialog::mouseReleaseEvent(event);
}
