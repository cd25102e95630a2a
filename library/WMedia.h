#pragma once

#include "WContent.h"

#include "BookmarkStore.h"
#include "MediaItem.h"

#include <QStringList>

class QMenu;
class WBookmarkRow;

// A video or audio item. Opens on a left click; a right click or a
// tap-and-hold brings up its menu (download, delete the local file).
class WMedia : public WContent
{
    Q_OBJECT

public:
    WMedia(const ContentEntry &entry, int number, WSegment *segment, WExam *prerequisite, SCourse *course,
           QWidget *parent = nullptr);

    bool Audio() const { return m_audio; }
    QString Picture() const { return m_img; }
    qint64 Size(bool low) const { return m_sizes[low ? 1 : 0]; }
    int Mask(bool low) const { return m_masks[low ? 1 : 0]; }
    QVector<Chapter> Chapters() const { return m_chapters; }
    // The item as the engine and the player area see it; tag is this row.
    MediaItem Item() const;

    // The quality the menu works on: low when "vlow" is on and the item
    // has a low-quality file.
    bool MenuLow() const;
    // The local file of that quality.
    QString MenuFile() const;
    // The entries Menu shows now, in order.
    QStringList MenuEntries() const;
    // Adds those entries to menu, wired to their actions.
    void FillMenu(QMenu *menu);
    // Runs the menu at pos (screen coordinates) until it closes.
    void Menu(const QPoint &pos);
    void OpenMenu(const QPoint &globalPos) override { Menu(globalPos); }

    // The watched units (WatchedUnits) of the item; the row shows their
    // share of its duration.
    void SetWatched(const QByteArray &units);
    double WatchedFraction() const { return m_watched; }

    // The item's bookmarks, listed under the row once the row is made.
    void SetBookmarks(const QVector<Bookmark> &bookmarks);
    QVector<Bookmark> Bookmarks() const { return m_bookmarks; }
    QList<WBookmarkRow *> BookmarkRows() const { return m_bookmarkRows; }
    // Store a change and show the stored list again; the window hears of it.
    void AddBookmark(int second, const QString &note);
    void RenameBookmark(qint64 key, const QString &note);
    void DeleteBookmark(qint64 key);

protected:
    bool event(QEvent *event) override;
    void OnRowMade() override;
    // Watched through while the course shows unwatched lessons only.
    bool FilteredOut() const override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool MenuOffersDownload() const;
    bool MenuOffersDelete() const;
    void AddToDownloads();
    void AskDelete();
    void AskRenameBookmark(qint64 key);
    void ReloadBookmarks();
    void ShowBookmarkRows();

    bool m_audio;
    QString m_img;
    qint64 m_sizes[2];
    int m_masks[2];
    QVector<Chapter> m_chapters;
    double m_watched = 0;
    QVector<Bookmark> m_bookmarks;
    QWidget *m_bookmarkBox = nullptr;
    QList<WBookmarkRow *> m_bookmarkRows; // those shown; older ones wait for deletion
};
