/*
 * Turns a media file's ids into the local path to write and the address template to fetch, using
 * one library query and the group's stored JSON. Each failed lookup returns nothing, which the
 * download list shows as a missing course.
 */
#include "DownloadTarget.h"

#include "CourseLocation.h"
#include "JsonText.h"
#include "MediaFile.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>

std::optional<DownloadTarget> LocateDownload(const QByteArray &lid, const QByteArray &cid, const QByteArray &mid,
                                             bool low)
{
    QSqlQuery query;
    // The left join keeps a course that has no licence row: its info is then null, and
    // LocateCourse works from an empty object.
    query.prepare(QStringLiteral("SELECT courses.path, licenses.info FROM courses "
                                 "LEFT JOIN licenses ON courses.lid = licenses.lid "
                                 "WHERE courses.lid = ? AND courses.cid = ?"));
    query.addBindValue(lid);
    query.addBindValue(cid);
    if (!query.exec() || !query.next())
        return std::nullopt;
    const QString folder = query.value(0).toString();
    // An empty folder would put the file beside the program's working directory.
    if (folder.isEmpty() || mid.isEmpty())
        return std::nullopt;
    const QJsonObject groupInfo = ParseJson(query.value(1).toByteArray()).object();
    const CourseLocation location = LocateCourse(lid, cid, folder, groupInfo);
    if (location.contentPath.isEmpty())
        return std::nullopt;
    const QString fileName = media::FileName(mid, low);
    // The placeholders %1 and %2 stay unfilled here, because scheme and host change with each
    // request.
    return DownloadTarget{QDir(folder).filePath(fileName),
                          QStringLiteral("http%1://dl%2") + location.contentPath + fileName};
}
