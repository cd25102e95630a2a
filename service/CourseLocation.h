#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

// What the engine needs to fetch and play a course's media: the group, the
// course folder, the course's path on the content servers and the group's
// overlay block.
struct CourseLocation
{
    QByteArray lid;
    QString folder;
    QString contentPath;  // dom + hex lid + "/" + path + "/" + hex cid + "/"; empty when unusable
    QByteArray overlayBlock;
};

// Built from the group info document: "dom" (the content domain suffix,
// ".<host name>/"), "path" (32 hexadecimal digits) and "ovl" (base64). A
// "dom" or "path" that could point the content address elsewhere leaves the
// content path empty.
CourseLocation LocateCourse(const QByteArray &lid, const QByteArray &cid, const QString &folder,
                            const QJsonObject &groupInfo);
