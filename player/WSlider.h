#pragma once

#include <QColor>
#include <QSlider>
#include <QVector>

#include "BookmarkStore.h"
#include "MediaItem.h"

// One run of groove columns, first and last column included.
struct GrooveSegment
{
    int left;
    int right;
};

// Where the groove of a slider is painted: the runs between chapter gaps and
// the columns before which it counts as downloaded and as played.
struct GrooveLayout
{
    QVector<GrooveSegment> segments;
    int downloaded = 0;
    int played = 0;
};

GrooveLayout LayoutGroove(int width, int maximum, int value, double downloaded,
                          const QVector<Chapter> *chapters);

// The columns under watched units (WatchedUnits) of an item of `maximum`
// seconds, merged into runs.
QVector<GrooveSegment> LayoutWatched(int width, int maximum, const QByteArray &units);

// The first column of each bookmark's tick, in the list's order: the column
// where its second starts, as LayoutWatched maps seconds. A tick is
// kBookmarkTickWidth columns wide and stays inside the groove.
constexpr int kBookmarkTickWidth = 2;
QVector<int> LayoutBookmarks(int width, int maximum, const QVector<Bookmark> &bookmarks);
// Index of the bookmark whose tick lies within three columns of x (the
// nearest one), -1 when none does.
int BookmarkAt(int width, int maximum, const QVector<Bookmark> &bookmarks, int x);

// Index of the chapter whose mark lies at or before column x, -1 before the
// first mark or without chapters.
int ChapterAt(int width, int maximum, const QVector<Chapter> &chapters, int x);

// A horizontal slider that jumps to the clicked place, paints its groove
// with the downloaded and played parts and the chapter gaps, and keeps the
// user out of the part that is not downloaded yet.
class WSlider : public QSlider
{
    Q_OBJECT

public:
    WSlider(int minimum, int maximum, int value, QWidget *parent = nullptr);

    // t in the slider's units; the fraction of t over the maximum is on disk.
    void SetDownloaded(int t);
    double Downloaded() const { return m_downloaded; }

    // The watched units of the item, marked under the groove.
    void SetWatched(const QByteArray &units);
    QByteArray Watched() const { return m_watched; }

    // Ticks over the groove; a tick's tool tip is its note, or its time
    // when it has none.
    void SetBookmarks(const QVector<Bookmark> &bookmarks);
    QVector<Bookmark> Bookmarks() const { return m_bookmarks; }

    // The list must outlive the slider or be replaced first; nullptr: none.
    void SetChapters(const QVector<Chapter> *chapters);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    double DownloadedLimit() const { return width() * m_downloaded; }

    const QVector<Chapter> *m_chapters = nullptr;
    QColor m_track{"#555"};
    QColor m_downloadedColor{"#CCC"};
    QColor m_played;
    QColor m_watchedColor;
    double m_downloaded = 1.0;
    QByteArray m_watched;
    QVector<Bookmark> m_bookmarks;
};
