// Bookmarks: adding one at the current second, and jumping to one.

#include "Win.h"

#include "BookmarkNote.h"
#include "Decoder.h"
#include "WFoot.h"
#include "WMain.h"
#include "WMedia.h"
#include "WSlider.h"

#include <QPointer>

void Win::AddBookmark()
{
    if (!MediaCurrent())
        return;
    // The second the user asked for, not the one when the dialog closes.
    const int second = m_positions.Position();
    QPointer<WMedia> media = m_currentMedia;
    AskBookmarkNote(this, tr("Add Bookmark"), QString(), [media, second](const QString &note) {
        if (media)
            media->AddBookmark(second, note);
    });
}

void Win::OpenMediaAt(WMedia *media, int second)
{
    if (!media)
        return;
    if (media == m_currentItem) {
        // The engine takes seeks once the item has started.
        if (m_mediaStarted)
            m_decoder->Seek(second);
        else
            m_seekOnStart = second;
        return;
    }
    m_openAt = second;
    OpenItem(media);
    m_openAt = -1;
}

void Win::BookmarksChanged(WMedia *media)
{
    if (media == m_currentMedia && MediaCurrent())
        m_main->Foot()->Position()->SetBookmarks(media->Bookmarks());
}
