/*
 * Lays out a sidebar screen: a head with the back button and title, and under it a scroll area for
 * the content. Derived screens add to the head through the protected layouts and fill the body
 * through NewContent, which swaps one content widget for the next inside a lasting holder. Shown
 * tells listeners when the screen comes up.
 */
#include "WPane.h"

#include "BButton.h"
#include "RowLook.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScroller>
#include <QScrollerProperties>
#include <QVBoxLayout>

WPane::WPane(const QString &title, QWidget *parent) : QWidget(parent)
{
    // An explicit hide keeps the pane hidden when its parent is shown; it has to be shown itself.
    hide();
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);

    m_head = new QFrame(this);
    m_head->setObjectName("SHead");
    m_headLayout = new QVBoxLayout(m_head);
    m_headLayout->setContentsMargins(10, 14, 10, 16);
    m_layout->addWidget(m_head);

    // The title row is a widget of its own so that a derived screen can hide it whole, as WSPane
    // does while searching.
    m_titleRow = new QWidget(m_head);
    m_titleRowLayout = new QHBoxLayout(m_titleRow);
    m_titleRowLayout->setContentsMargins(0, 0, 0, 0);
    m_titleRowLayout->setSpacing(0);
    const bool leftToRight = InterfaceLeftToRight();
    m_back = new BButton(leftToRight ? "a1l" : "a1r", tr("Back to Courses"), 18, 30, 0, 0, m_titleRow);
    m_title = new QLabel(title, m_titleRow);
    m_title->setContentsMargins(0, 0, 0, 0);
    m_titleRowLayout->addWidget(m_back);
    m_titleRowLayout->addSpacing(3);
    m_titleRowLayout->addWidget(m_title);
    m_titleRowLayout->addStretch();
    m_headLayout->addWidget(m_titleRow);

    m_body = new QScrollArea(this);
    m_body->setFrameShape(QFrame::NoFrame);
    m_body->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_body->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_body->setWidgetResizable(true);
    QScroller::grabGesture(m_body->viewport(), QScroller::LeftMouseButtonGesture);
    QScrollerProperties flick = QScroller::scroller(m_body->viewport())->scrollerProperties();
    flick.setScrollMetric(QScrollerProperties::HorizontalOvershootPolicy,
                          QVariant::fromValue(QScrollerProperties::OvershootAlwaysOff));
    flick.setScrollMetric(QScrollerProperties::VerticalOvershootPolicy,
                          QVariant::fromValue(QScrollerProperties::OvershootAlwaysOff));
    // scrollerProperties() returned a copy, so the changes count only once it is set back.
    QScroller::scroller(m_body->viewport())->setScrollerProperties(flick);
    m_layout->addWidget(m_body);
    m_body->setAccessibleName(title);
}

void WPane::SetTitle(const QString &title)
{
    m_title->setText(title);
    m_body->setAccessibleName(title);
}

// The old content may still be handling the event that led here, so it is only hidden and taken
// out of the layout now, and deleted from the event loop. m_content is a QPointer and turns null
// if that widget is deleted elsewhere.
QWidget *WPane::NewContent()
{
    if (!m_holder) {
        m_holder = new QWidget;
        m_holderLayout = new QVBoxLayout(m_holder);
        m_holderLayout->setContentsMargins(0, 0, 0, 0);
        m_holderLayout->setSpacing(0);
        m_body->setWidget(m_holder);
    }
    if (m_content) {
        m_content->hide();
        m_holderLayout->removeWidget(m_content);
        m_content->deleteLater();
    }
    m_content = new QWidget(m_holder);
    m_holderLayout->addWidget(m_content);
    return m_content;
}

void WPane::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    emit Shown();
}
