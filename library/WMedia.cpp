/*
 * Ties a video or audio row to its local file, its watched share and its bookmarks. Clicks and
 * holds come in through event, which opens the item or runs a menu built from what is on disk at
 * that moment. A bookmark change goes to BookmarkStore first; the stored list is then read back,
 * shown and announced to the window. Bookmarks may arrive before the row is made, so they are kept
 * and get their widgets in OnRowMade.
 */
#include "WMedia.h"

#include "BookmarkNote.h"
#include "Config.h"
#include "ContentText.h"
#include "CourseDocuments.h"
#include "MainWindow.h"
#include "SCourse.h"
#include "WAction.h"
#include "WBookmarkRow.h"
#include "WDialog.h"
#include "WatchedMark.h"
#include "WatchedUnits.h"

#include <QFileInfo>
#include <QGestureEvent>
#include <QMenu>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTapAndHoldGesture>
#include <QVBoxLayout>

// The entry's time is in milliseconds while WContent takes seconds: 90000 becomes 90. In the size
// and mask pairs index 0 is the normal quality and 1 the low one, the order Size and Mask rely on.
WMedia::WMedia(const ContentEntry &entry, int number, WSegment *segment, WExam *prerequisite, SCourse *course,
               QWidget *parent)
    : WContent(Kind::Media, entry, number, entry.time / 1000, segment, prerequisite, course, parent)
    , m_audio(entry.typeName == QLatin1String("aud"))
    , m_img(entry.img)
    , m_sizes{entry.size[0], entry.size[1]}
    , m_masks{entry.cdn[0], entry.cdn[1]}
{
    for (const ChapterMark &mark : entry.marks)
        m_chapters.append(Chapter{mark.name, mark.time});
    grabGesture(Qt::TapAndHoldGesture);
}

MediaItem WMedia::Item() const
{
    MediaItem item;
    item.id = Id();
    item.sizes[0] = m_sizes[0];
    item.sizes[1] = m_sizes[1];
    item.masks[0] = m_masks[0];
    item.masks[1] = m_masks[1];
    item.title = Title();
    item.duration = Seconds();
    item.audio = m_audio;
    item.picture = m_img;
    item.chapters = m_chapters;
    item.tag = this;
    return item;
}

// A low size of 0 means there is no low-quality file, so the menu falls back to the normal one
// even with "vlow" on.
bool WMedia::MenuLow() const
{
    return Config::Get().vlow && m_sizes[1] != 0;
}

QString WMedia::MenuFile() const
{
    return MediaFilePath(Course() ? Course()->CourseFolder() : QString(), Id(), MenuLow());
}

// QFileInfo gives size 0 for a missing file, so one test covers both cases. With 40 of 100 bytes
// on disk the menu offers download and delete together; an item whose listed size is 0 is not
// offered for download.
bool WMedia::MenuOffersDownload() const
{
    // Missing or incomplete on disk.
    return QFileInfo(MenuFile()).size() < Size(MenuLow());
}

bool WMedia::MenuOffersDelete() const
{
    return QFileInfo::exists(MenuFile());
}

// Keep the conditions, texts and order in step with FillMenu, which builds the real menu
// separately.
QStringList WMedia::MenuEntries() const
{
    QStringList entries;
    if (MenuOffersDownload())
        entries << tr("Add to Download List");
    if (MenuOffersDelete())
        entries << tr("Delete File");
    return entries;
}

void WMedia::FillMenu(QMenu *menu)
{
    const auto add = [this, menu](const QString &text, void (WMedia::*handler)()) {
        auto *action = new WAction(text, menu);
        connect(action, &QAction::triggered, this, handler);
        menu->addAction(action);
    };
    if (MenuOffersDownload())
        add(tr("Add to Download List"), &WMedia::AddToDownloads);
    if (MenuOffersDelete())
        add(tr("Delete File"), &WMedia::AskDelete);
}

void WMedia::Menu(const QPoint &pos)
{
    QMenu menu(this);
    FillMenu(&menu);
    // The menu is empty when the file is missing and its listed size is 0; then nothing pops up.
    if (!menu.isEmpty())
        menu.exec(pos);
}

void WMedia::AddToDownloads()
{
    SCourse *course = Course();
    // Without a download list (none built yet) the entry does nothing.
    if (!course || !course->Downloads() || !course->Window())
        return;
    // Read once, so that the quality flag and the size passed on belong to the same file.
    const bool low = MenuLow();
    course->Downloads()->AddDownload(course->Window()->Lid(), course->Window()->Cid(), Id(), low, Size(low),
                                     Title());
}

void WMedia::AskDelete()
{
    auto *dialog = new WDialog(window());
    dialog->AddButton(tr("Cancel"));
    // The course may be rebuilt while the dialog is open; then the row is gone.
    QPointer<WMedia> self(this);
    dialog->AddButton(tr("Delete File"), [self] {
        if (self && self->Course() && self->Course()->Window())
            self->Course()->Window()->DeleteMediaFiles(self);
    });
    // The title comes from the course document; the dialog text is rich text.
    dialog->SetText(tr("Delete %1 File?").arg(Title().toHtmlEscaped()), true);
}

// A disabled row leaves every event to WContent, so it neither opens nor shows a menu from here.
bool WMedia::event(QEvent *event)
{
    if (!isEnabled())
        return WContent::event(event);
    if (event->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton)
            Open();
        else if (mouse->button() == Qt::RightButton)
            Menu(mouse->globalPos());
        // Releases of other buttons are consumed too and do not reach WContent.
        return true;
    }
    if (event->type() == QEvent::Gesture) {
        auto *gestures = static_cast<QGestureEvent *>(event);
        if (QGesture *hold = gestures->gesture(Qt::TapAndHoldGesture)) {
            gestures->accept(hold);
            // A hold reports several states; acting on the start alone runs the menu once per
            // hold, while the later ones are just accepted.
            if (hold->state() == Qt::GestureStarted)
                Menu(static_cast<QTapAndHoldGesture *>(hold)->position().toPoint());
            return true;
        }
    }
    return WContent::event(event);
}

void WMedia::SetWatched(const QByteArray &units)
{
    // The same units and duration give the same fraction, so the exact comparison below is enough
    // to skip a needless repaint.
    const double watched = WatchedUnits::WatchedFraction(units, Seconds());
    if (watched == m_watched)
        return;
    m_watched = watched;
    update();
}

bool WMedia::FilteredOut() const
{
    return Course() && Course()->UnwatchedOnly() && m_watched >= kWatchedThrough;
}

void WMedia::paintEvent(QPaintEvent *event)
{
    // The base paints first, so that the mark lies on top of the row.
    WContent::paintEvent(event);
    QPainter painter(this);
    // The mark is laid out for left to right and mirrored across the row's width when the layout
    // runs the other way.
    const WatchedMark mark = LayoutWatchedMark(width(), height(), layout()->contentsMargins().left(), m_watched);
    PaintWatchedMark(painter, layoutDirection() == Qt::RightToLeft ? MirrorWatchedMark(mark, width()) : mark);
}

void WMedia::SetBookmarks(const QVector<Bookmark> &bookmarks)
{
    // Kept even when there is no row yet; OnRowMade shows the list later.
    m_bookmarks = bookmarks;
    if (HasRow())
        ShowBookmarkRows();
}

// Like the rename and delete below, this touches the shown list only if the store reports success,
// so the rows do not get ahead of what is stored.
void WMedia::AddBookmark(int second, const QString &note)
{
    if (BookmarkStore::Add(Id(), second, note))
        ReloadBookmarks();
}

void WMedia::RenameBookmark(qint64 key, const QString &note)
{
    if (BookmarkStore::Rename(key, note))
        ReloadBookmarks();
}

void WMedia::DeleteBookmark(qint64 key)
{
    if (BookmarkStore::Remove(key))
        ReloadBookmarks();
}

// Finds the current note by key to prefill the dialog; a key no longer in the list opens nothing.
// The callback keeps the key and not the bookmark, since the list may be replaced before the user
// answers.
void WMedia::AskRenameBookmark(qint64 key)
{
    for (const Bookmark &bookmark : qAsConst(m_bookmarks)) {
        if (bookmark.key != key)
            continue;
        // The course may be rebuilt while the dialog is open; then the row is gone.
        QPointer<WMedia> self(this);
        AskBookmarkNote(window(), tr("Rename Bookmark"), bookmark.note, [self, key](const QString &note) {
            if (self)
                self->RenameBookmark(key, note);
        });
        return;
    }
}

void WMedia::ReloadBookmarks()
{
    // The list is replaced before the window is told, so a listener calling Bookmarks() gets the
    // new one.
    SetBookmarks(BookmarkStore::Read(Id()));
    if (Course() && Course()->Window())
        Course()->Window()->BookmarksChanged(this);
}

void WMedia::OnRowMade()
{
    if (!m_bookmarks.isEmpty())
        ShowBookmarkRows();
}

// Rebuilds all bookmark rows from m_bookmarks. It needs the row's layout, so callers come here
// only once the row is made. The box is created with the first bookmark, and an item that never
// had one carries no extra widget.
void WMedia::ShowBookmarkRows()
{
    if (!m_bookmarkBox) {
        if (m_bookmarks.isEmpty())
            return;
        m_bookmarkBox = new QWidget(this);
        auto *box = new QVBoxLayout(m_bookmarkBox);
        box->setContentsMargins(0, 2, 0, 0);
        box->setSpacing(0);
        // Right under the row, above the description.
        static_cast<QVBoxLayout *>(layout())->insertWidget(1, m_bookmarkBox);
    }
    // A row may be the one whose menu is still running.
    for (WBookmarkRow *row : qAsConst(m_bookmarkRows)) {
        // Deletion waits for the event loop; hiding takes the old row out of view and out of the
        // layout's space at once.
        row->hide();
        row->deleteLater();
    }
    m_bookmarkRows.clear();
    for (const Bookmark &bookmark : qAsConst(m_bookmarks)) {
        auto *row = new WBookmarkRow(bookmark, m_bookmarkBox);
        connect(row, &WBookmarkRow::Jump, this, [this](int second) {
            if (Course() && Course()->Window())
                Course()->Window()->OpenMediaAt(this, second);
        });
        connect(row, &WBookmarkRow::RenameAsked, this, &WMedia::AskRenameBookmark);
        connect(row, &WBookmarkRow::DeleteAsked, this, &WMedia::DeleteBookmark);
        m_bookmarkBox->layout()->addWidget(row);
        m_bookmarkRows.append(row);
    }
    // An empty box is hidden, otherwise its top margin would still take 2 pixels.
    m_bookmarkBox->setVisible(!m_bookmarks.isEmpty());
}
