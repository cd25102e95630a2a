/*
 * Draws one bookmark as a time and a shortened note, and turns input into signals: a left release
 * jumps to the bookmark's second, a right one opens a menu whose entries emit its key. The row
 * works on its own copy of the bookmark and changes no stored data; that is left to the receivers
 * of the signals.
 */
#include "WBookmarkRow.h"

#include "Colors.h"
#include "WAction.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>

WBookmarkRow::WBookmarkRow(const Bookmark &bookmark, QWidget *parent)
    : QWidget(parent), m_bookmark(bookmark)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setToolTip(bookmark.note);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(18, 2, 0, 2);
    layout->setSpacing(8);
    auto *time = new QLabel(BookmarkTime(bookmark.second), this);
    time->setObjectName(QStringLiteral("bookmarkTime"));
    time->setStyleSheet(QStringLiteral("color: %1; font-size: 12px").arg(QLatin1String(Colors::Current().Bookmark)));
    auto *note = new QLabel(this);
    note->setObjectName(QStringLiteral("bookmarkNote"));
    note->setTextFormat(Qt::PlainText);
    note->setStyleSheet(QStringLiteral("font-size: 12px"));
    // A note wider than 240 pixels ends in an ellipsis; the tooltip and Text() keep it whole.
    note->setText(note->fontMetrics().elidedText(bookmark.note, Qt::ElideRight, 240));
    layout->addWidget(time);
    layout->addWidget(note, 1);
}

QString WBookmarkRow::Text() const
{
    return BookmarkTime(m_bookmark.second) + QLatin1Char(' ') + m_bookmark.note;
}

void WBookmarkRow::FillMenu(QMenu *menu)
{
    auto *rename = new WAction(tr("Rename Bookmark"), menu);
    connect(rename, &QAction::triggered, this, [this] { emit RenameAsked(m_bookmark.key); });
    menu->addAction(rename);
    auto *remove = new WAction(tr("Delete Bookmark"), menu);
    connect(remove, &QAction::triggered, this, [this] { emit DeleteAsked(m_bookmark.key); });
    menu->addAction(remove);
}

void WBookmarkRow::mouseReleaseEvent(QMouseEvent *event)
{
    // Accepted whatever the button, so the release does not travel on to the parent widgets.
    event->accept();
    if (event->button() == Qt::LeftButton)
        Activate();
    else if (event->button() == Qt::RightButton)
        OpenMenu(event->globalPos());
}

void WBookmarkRow::OpenMenu(const QPoint &globalPos)
{
    // exec blocks until the menu closes, so the menu can live on the stack.
    QMenu menu(this);
    FillMenu(&menu);
    menu.exec(globalPos);
}
