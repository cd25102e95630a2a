#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class QSqlError;
class WContent;
class WMedia;

// What the course screens ask of the main window. The window sits above
// this library, so the screens reach it through this interface.
class MainWindow
{
public:
    virtual ~MainWindow() = default;

    // Opens or refreshes a course of the library.
    virtual void Course(const QByteArray &lid, const QByteArray &cid) = 0;
    // Opens a content item of the open course (media, text or exam).
    virtual void OpenItem(WContent *item) = 0;
    // Opens a media item (unless it is open) and seeks to second.
    virtual void OpenMediaAt(WMedia *media, int second) = 0;
    // The stored bookmarks of a media item changed.
    virtual void BookmarksChanged(WMedia *media) = 0;
    // Deletes both local files of a media item.
    virtual void DeleteMediaFiles(WMedia *media) = 0;
    // Runs change, which deletes or moves the files of the course (lid,
    // cid), once no download writes into them; every such change goes
    // through here.
    virtual void ChangeCourseFiles(const QByteArray &lid, const QByteArray &cid,
                                   const std::function<void()> &change) = 0;
    // Closes the open course; code 0 returns to the courses list quietly.
    virtual void CloseCourse(int code, int detail, const QString &text) = 0;
    // Reports a failed query; true when there was an error.
    virtual bool DbError(const QSqlError &error) = 0;
    // The open course's identifiers (empty when none is open).
    virtual QByteArray Lid() const = 0;
    virtual QByteArray Cid() const = 0;
    // The player area goes back to its start view.
    virtual void ShowStartView() = 0;
};

// Where a media file stands on the download list.
enum class Listing { None, Waiting, Downloading };

// The offline download list, as the course screen uses it.
class DownloadList
{
public:
    virtual ~DownloadList() = default;
    virtual void AddDownload(const QByteArray &lid, const QByteArray &cid, const QByteArray &mid,
                             bool low, qint64 size, const QString &title) = 0;
    // low: the low-complexity file of the media rather than the normal one.
    virtual Listing ListingOf(const QByteArray &lid, const QByteArray &cid, const QByteArray &mid,
                              bool low) const = 0;
};
