/*
 * Turns the course documents into a tree of segment and item widgets and filters it. Build() reads
 * an outline whose items refer to segments and prerequisites by index, then creates the widgets in
 * course order. Top-level rows go to m_rows, which searching walks, while m_items holds every item
 * for lookup by id. The unwatched filter and the search text are kept here and applied together
 * through Search().
 */
#include "SCourse.h"

#include "BButton.h"
#include "BookmarkStore.h"
#include "CourseDocuments.h"
#include "RowLook.h"
#include "WExam.h"
#include "WMedia.h"
#include "WatchedStore.h"
#include "WSegment.h"
#include "WText.h"

#include <QDir>
#include <QScrollArea>
#include <QVBoxLayout>

SCourse::SCourse(MainWindow *win, DownloadList *downloads, QWidget *parent)
    : WSPane(QString(), parent)
    , m_win(win)
    , m_downloads(downloads)
{
    m_unwatchedButton = new BButton(QStringLiteral("unwatched"), tr("Unwatched Only"), 18, 30);
    m_unwatchedButton->setCheckable(true);
    TitleRow()->insertWidget(TitleRow()->indexOf(SearchButton()) + 1, m_unwatchedButton);
    connect(m_unwatchedButton, &BButton::toggled, this, &SCourse::SetUnwatchedOnly);
}

void SCourse::SetUnwatchedOnly(bool on)
{
    m_unwatchedOnly = on;
    // When the call did not come from the button, this emits toggled and runs the method a second
    // time with the same value; the nested call finds the button already set, so it goes no
    // further.
    m_unwatchedButton->setChecked(on);
    m_unwatchedButton->SetIcon(on ? QStringLiteral("unwatched_on") : QStringLiteral("unwatched"));
    for (WSearch *row : qAsConst(m_rows))
        if (auto *segment = qobject_cast<WSegment *>(row))
            segment->SetUnwatchedOnly(on);
    // Runs the current search again so that row visibility takes the new filter into account.
    Search(m_searchText);
}

void SCourse::Build(const QString &courseFolder, const QJsonObject &info, const QJsonArray &data,
                    const QJsonObject &user)
{
    // The new rows are unfiltered: a search of the previous course must not stay.
    CloseSearch();
    SetTitle(ElideName(ReadCourseInfo(info).name));

    // Both lists hold plain pointers into the previous tree, so they are emptied before
    // NewContent() replaces it.
    m_items.clear();
    m_rows.clear();
    m_folder = courseFolder;
    // In place before the rows are made: moving a finished tree into the
    // scroll area would restyle every widget in it once more.
    m_content = NewContent();
    auto *layout = new QVBoxLayout(m_content);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 10);

    const CourseOutline outline = BuildOutline(data, ReadUserDocument(user));
    QVector<WSegment *> segments;
    for (const ContentEntry &entry : outline.segments) {
        auto *segment = new WSegment(entry, m_content);
        segment->SetUnwatchedOnly(m_unwatchedOnly);
        segments.append(segment);
    }
    // Segments go into the layout where they stand in the course, between
    // the items that precede and follow them.
    int nextSegment = 0;
    // nextSegment is shared between calls, so each segment is placed once. If the first item
    // belongs to segment 2, segments 0, 1 and 2 are added; a second item of segment 2 adds none,
    // and neither does an item outside segments, whose index is negative.
    const auto addSegmentsUpTo = [&](int last) {
        for (; nextSegment <= last; ++nextSegment) {
            layout->addWidget(segments[nextSegment]);
            m_rows.append(segments[nextSegment]);
        }
    };

    const QString dataFolder = QDir(courseFolder).filePath(QStringLiteral("data"));
    // Read once for the whole course; an item without a stored record gets an empty value below.
    const QHash<QByteArray, QByteArray> watched = WatchedStore::ReadAll();
    const QHash<QByteArray, QVector<Bookmark>> bookmarks = BookmarkStore::ReadAll();
    for (const OutlineItem &outlined : outline.items) {
        addSegmentsUpTo(outlined.segment);
        WSegment *segment = outlined.segment >= 0 ? segments[outlined.segment] : nullptr;
        // The index refers to m_items, so each outlined item must append exactly one entry there,
        // in order. The unchecked cast relies on the outline naming an exam that was already
        // built.
        auto *prerequisite = outlined.prerequisite >= 0 ? static_cast<WExam *>(m_items[outlined.prerequisite]) : nullptr;
        const ContentEntry &entry = outlined.entry;
        // Made in its final place: moving a row later restyles all of its widgets.
        QWidget *parent = segment ? segment->Body() : m_content;
        WContent *item = nullptr;
        if (entry.IsMedia()) {
            auto *media = new WMedia(entry, outlined.number, segment, prerequisite, this, parent);
            media->SetWatched(watched.value(media->Id()));
            media->SetBookmarks(bookmarks.value(media->Id()));
            item = media;
        }
        else if (entry.type == EntryType::Exam)
            item = new WExam(entry, outlined.number, segment, prerequisite, this, outlined.passed, parent);
        else
            item = new WText(entry, outlined.number, segment, prerequisite, this, dataFolder, parent);
        m_items.append(item);
        // An item inside a segment is left out of m_rows, so Search() here calls its segment and
        // not the item itself.
        if (segment) {
            segment->AddItem(item);
        } else {
            layout->addWidget(item);
            m_rows.append(item);
        }
    }
    // Segments after the last item, such as empty ones at the end, have not been placed by the
    // loop.
    addSegmentsUpTo(segments.size() - 1);
    layout->addStretch();
    m_searchText.clear();
    // Fresh rows need a pass only when the unwatched filter is on, as the search text has just
    // been cleared.
    if (m_unwatchedOnly)
        Search(m_searchText);
    show();
}

void SCourse::Search(const QString &text)
{
    m_searchText = text;
    for (WSearch *row : qAsConst(m_rows))
        row->Search(text);
}

WContent *SCourse::FindItem(const QByteArray &id) const
{
    for (WContent *item : m_items) {
        if (item->Id() == id)
            return item;
    }
    return nullptr;
}
