/*
 * Maps seconds or slider units to pixel columns, and uses that for painting, tool tips and mouse
 * limits. The free functions hold the arithmetic and depend only on their arguments; the widget
 * feeds them its current width, range and stored data on each paint or tool tip. The setters store
 * their data and ask for a repaint. Mouse presses and moves are checked against the downloaded
 * fraction before QSlider sees them.
 */
#include "WSlider.h"

#include <QApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyleOptionSlider>
#include <QToolTip>
#include <QtMath>

#include "Colors.h"
#include "SClickable.h"
#include "WatchedUnits.h"

// With width 100, maximum 100 and chapters at 0 and 50, the runs are 1 to 48 and 51 to 99.
GrooveLayout LayoutGroove(int width, int maximum, int value, double downloaded, const QVector<Chapter> *chapters)
{
    GrooveLayout layout;
    // A maximum of 0 counts as 1, which avoids a division by zero.
    const double perUnit = double(width) / qMax(maximum, 1);
    layout.downloaded = qRound(width * downloaded);
    layout.played = qRound(value * perUnit);
    int left = 0;
    if (chapters) {
        // Two columns before each chapter mark stay empty.
        for (const Chapter &chapter : *chapters) {
            const int mark = qRound(chapter.start * perUnit);
            // A mark at the very start, or too close to the previous one, leaves no column for a
            // run and adds none.
            if (mark - 2 >= left)
                layout.segments.append({left, mark - 2});
            left = qMax(left, mark + 1);
        }
    }
    if (width - 1 >= left)
        layout.segments.append({left, width - 1});
    return layout;
}

QVector<GrooveSegment> LayoutWatched(int width, int maximum, const QByteArray &units)
{
    QVector<GrooveSegment> runs;
    const double perSecond = double(width) / qMax(maximum, 1);
    // The product is taken in 64 bits so that it cannot overflow, then cut to the item's length,
    // so bits past the end are ignored.
    const int stored = int(qMin<qint64>(qint64(units.size()) * 8 * WatchedUnits::kUnitSeconds, maximum));
    for (int start = 0; start < stored; start += WatchedUnits::kUnitSeconds) {
        if (!WatchedUnits::Has(units, start / WatchedUnits::kUnitSeconds))
            continue;
        const int left = qRound(start * perSecond);
        // One column before the next unit's start, so neighbouring units touch without
        // overlapping.
        const int right = qRound(qMin(start + WatchedUnits::kUnitSeconds, maximum) * perSecond) - 1;
        // On a narrow groove a unit can fall between columns: 10.2 and 10.4 both round to 10,
        // giving left 10 and right 9.
        if (right < left)
            continue;
        if (!runs.isEmpty() && runs.last().right + 1 >= left)
            runs.last().right = right;
        else
            runs.append({left, right});
    }
    return runs;
}

QVector<int> LayoutBookmarks(int width, int maximum, const QVector<Bookmark> &bookmarks)
{
    QVector<int> columns;
    const double perSecond = double(width) / qMax(maximum, 1);
    for (const Bookmark &bookmark : bookmarks)
        columns.append(qBound(0, qRound(bookmark.second * perSecond), qMax(0, width - kBookmarkTickWidth)));
    return columns;
}

int BookmarkAt(int width, int maximum, const QVector<Bookmark> &bookmarks, int x)
{
    constexpr int kReach = 3;
    const QVector<int> columns = LayoutBookmarks(width, maximum, bookmarks);
    int found = -1;
    int nearest = kReach + 1;
    for (int i = 0; i < columns.size(); ++i) {
        const int distance = qAbs(columns[i] + kBookmarkTickWidth / 2 - x);
        // Strictly less, so of two equally near ticks the first in the list wins. A tick at column
        // 50 has its centre at 51 and answers to 48 through 54.
        if (distance < nearest) {
            nearest = distance;
            found = i;
        }
    }
    return found;
}

int ChapterAt(int width, int maximum, const QVector<Chapter> &chapters, int x)
{
    if (maximum <= 0)
        return -1;
    int found = -1;
    for (int i = 0; i < chapters.size(); ++i) {
        // The last match in the list wins, so the chapters must be in order of their start.
        if (qRound(double(width - 2) * chapters[i].start / maximum) <= x)
            found = i;
    }
    return found;
}

// One style for all sliders, owned by the application so that it outlives
// every widget that uses it.
static QStyle *ClickableStyle()
{
    // The pointer turns null when the application deletes the style, so it is made anew instead of
    // being used after deletion.
    static QPointer<SClickable> style;
    if (!style) {
        style = new SClickable;
        style->setParent(qApp);
    }
    return style;
}

WSlider::WSlider(int minimum, int maximum, int value, QWidget *parent)
    : QSlider(Qt::Horizontal, parent), m_played(Colors::Current().Mark), m_watchedColor(Colors::Current().Mark)
{
    // Subtle: a faint line under the groove, not a second played bar.
    m_watchedColor.setAlpha(150);
    setStyle(ClickableStyle());
    setFocusPolicy(Qt::TabFocus);
    // The range has to come before the value, because setValue clamps to the range in force.
    setRange(minimum, maximum);
    setValue(value);
}

void WSlider::SetDownloaded(int t)
{
    // The fraction is taken against the maximum of this moment, so a later change of range needs a
    // new call. Until the first call it is 1.0 and the whole groove is open.
    m_downloaded = maximum() == 0 ? 0.0 : double(t) / maximum();
    update();
}

void WSlider::SetWatched(const QByteArray &units)
{
    m_watched = units;
    update();
}

void WSlider::SetBookmarks(const QVector<Bookmark> &bookmarks)
{
    m_bookmarks = bookmarks;
    update();
}

void WSlider::SetChapters(const QVector<Chapter> *chapters)
{
    m_chapters = chapters;
    update();
}

bool WSlider::event(QEvent *event)
{
    // Bookmarks come first; only a miss falls through to the chapter names.
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const int index = BookmarkAt(width(), maximum(), m_bookmarks, help->x());
        if (index >= 0) {
            const Bookmark &bookmark = m_bookmarks[index];
            QToolTip::showText(help->globalPos(), bookmark.note.isEmpty() ? BookmarkTime(bookmark.second) : bookmark.note,
                               this);
            return true;
        }
    }
    if (event->type() == QEvent::ToolTip && m_chapters && !m_chapters->isEmpty()) {
        auto *help = static_cast<QHelpEvent *>(event);
        const int index = ChapterAt(width(), maximum(), *m_chapters, help->x());
        // An empty text hides the tip before the first mark.
        QToolTip::showText(help->globalPos(), index < 0 ? QString() : m_chapters->at(index).name, this);
        return true;
    }
    return QSlider::event(event);
}

void WSlider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const GrooveLayout layout = LayoutGroove(width(), maximum(), value(), m_downloaded, m_chapters);
    const int top = height() / 2 - 1;
    // The end column is exclusive. The check drops layers that stop before the segment begins.
    auto fill = [&](int left, int end, const QColor &color) {
        if (end > left)
            painter.fillRect(QRect(left, top, end - left, 2), color);
    };
    // Each layer covers the one before. For a segment from 51 to 99 with 80 downloaded and 30
    // played, the track fills it all, the downloaded colour 51 to 79, and the played colour
    // nothing.
    for (const GrooveSegment &segment : layout.segments) {
        const int end = segment.right + 1;
        fill(segment.left, end, m_track);
        fill(segment.left, qMin(end, layout.downloaded), m_downloadedColor);
        fill(segment.left, qMin(end, layout.played), m_played);
    }
    for (const GrooveSegment &run : LayoutWatched(width(), maximum(), m_watched))
        painter.fillRect(QRect(run.left, top + 2, run.right - run.left + 1, 1), m_watchedColor);
    for (int column : LayoutBookmarks(width(), maximum(), m_bookmarks))
        painter.fillRect(QRect(column, top - 4, kBookmarkTickWidth, 10), QColor(Colors::Current().Bookmark));

    QStyleOptionSlider option;
    initStyleOption(&option);
    // Asks the style for the handle alone, as the groove is already painted; drawn last, the
    // handle lies on top.
    option.subControls = QStyle::SC_SliderHandle;
    style()->drawComplexControl(QStyle::CC_Slider, &option, &painter, this);
}

void WSlider::mousePressEvent(QMouseEvent *event)
{
    // Seeking into the part that is not on disk yet would only stall.
    if (event->x() >= DownloadedLimit()) {
        event->accept();
        return;
    }
    QSlider::mousePressEvent(event);
}

void WSlider::mouseMoveEvent(QMouseEvent *event)
{
    const int limit = qFloor(DownloadedLimit());
    if (event->x() <= limit) {
        QSlider::mouseMoveEvent(event);
        return;
    }
    // A drag past the limit is held there instead of ignored, so the handle can still follow up to
    // the edge. With a limit of 50, a move to 120 shifts all three positions left by 70, which
    // keeps them consistent.
    const QPointF local(limit, event->localPos().y());
    QMouseEvent held(event->type(), local, event->windowPos() + (local - event->localPos()),
                     event->screenPos() + (local - event->localPos()), event->button(), event->buttons(),
                     event->modifiers(), event->source());
    QSlider::mouseMoveEvent(&held);
    // The base class saw only the copy, so its answer is carried back to the real event.
    event->setAccepted(held.isAccepted());
}
