#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Where a listed media file goes and where it comes from.
struct DownloadTarget
{
    // The course folder + the media file's name.
    QString filePath;
    // "http%1://dl%2" + the course's content path + the file name: %1 is the
    // scheme's "s" or nothing, %2 the content server's host number.
    QString addressTemplate;
};

// Reads the course folder and the group's content path from the library.
// Nothing when the course is no longer in the library, its folder is not
// set, or its group gives no usable content path. Interface thread (the
// database).
std::optional<DownloadTarget> LocateDownload(const QByteArray &lid, const QByteArray &cid, const QByteArray &mid,
                                             bool low);
