/*
 * Overrides three interfaces so that a call either appends its arguments to a public list, does
 * nothing or returns a fixed value; a test drives the course screen and then reads the lists. Two
 * overrides feed back into the caller: ChangeCourseFiles runs the change it is given, and
 * ListingOf answers from what AddDownload stored. The lists are not cleared here, so they grow for
 * as long as the object lives.
 */
#pragma once

// The main window, download list and system services as the course screen
// sees them, recording what the rows ask of them.

#include "MainWindow.h"
#include "Platform.h"

#include <QList>
#include <QUrl>
#include <QVector>

class RecordingWindow : public MainWindow
{
public:
    void Course(const QByteArray &, const QByteArray &) override {}
    void OpenItem(WContent *item) override { opened.append(item); }
    void OpenMediaAt(WMedia *media, int second) override { jumps.append({media, second}); }
    void BookmarksChanged(WMedia *media) override { changed.append(media); }
    void DeleteMediaFiles(WMedia *media) override { deleted.append(media); }
    void ChangeCourseFiles(const QByteArray &, const QByteArray &, const std::function<void()> &change) override
    {
        // Runs before the call returns, so the caller sees its change done; the two ids are
        // ignored. An empty function would throw here.
        change();
    }
    void CloseCourse(int, int, const QString &) override {}
    bool DbError(const QSqlError &) override { return false; }
    QByteArray Lid() const override { return "lid-1"; }
    QByteArray Cid() const override { return "cid-1"; }
    void ShowStartView() override {}

    // These lists hold bare pointers and own nothing, so they may be followed only while the
    // course that made the items lives.
    QList<WContent *> opened;
    QList<WMedia *> deleted;
    QList<QPair<WMedia *, int>> jumps;
    QList<WMedia *> changed;
};

class RecordingDownloads : public DownloadList
{
public:
    struct Request
    {
        QByteArray lid, cid, mid;
        bool low;
        qint64 size;
        QString title;
    };
    void AddDownload(const QByteArray &lid, const QByteArray &cid, const QByteArray &mid, bool low, qint64 size,
                     const QString &title) override
    {
        requests.append({lid, cid, mid, low, size, title});
    }
    // Every requested file waits.
    Listing ListingOf(const QByteArray &lid, const QByteArray &cid, const QByteArray &mid, bool low) const override
    {
        // All four key fields must match, so the same file with the other low flag still gives
        // None. Size and title play no part.
        for (const Request &request : requests)
            if (request.lid == lid && request.cid == cid && request.mid == mid && request.low == low)
                return Listing::Waiting;
        return Listing::None;
    }
    QVector<Request> requests;
};

class RecordingPlatform : public Platform
{
public:
    QString DataFolder() const override { return QString(); }
    qint64 FreeSpace(const QString &) const override { return -1; }
    QString VolumeName(const QString &) const override { return QString(); }
    bool OpenUrl(const QUrl &url) override
    {
        opened.append(url);
        return true;
    }
    QString ChooseFolder(QWidget *, const QString &, const QString &) override { return QString(); }
    void CopyToClipboard(const QString &) override {}
    bool StartDetachedSelf() override { return false; }

    QList<QUrl> opened;
};
