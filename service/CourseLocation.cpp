/*
 * Turns a group's info document and a course's identifiers into the place of its media. The two
 * text parts are checked against patterns before they are joined, and a failed check empties only
 * the content path, while the other fields are still filled.
 */
#include "CourseLocation.h"

#include <QRegularExpression>

namespace {

// ".cdn.example.test/": a leading dot, host name characters, a closing slash.
bool IsDomainSuffix(const QString &dom)
{
    static const QRegularExpression pattern(QStringLiteral("^\\.[A-Za-z0-9-]+(\\.[A-Za-z0-9-]+)*/$"));
    return pattern.match(dom).hasMatch();
}

bool IsPathSegment(const QString &path)
{
    static const QRegularExpression pattern(QStringLiteral("^[0-9a-fA-F]{32}$"));
    return pattern.match(path).hasMatch();
}

} // namespace

CourseLocation LocateCourse(const QByteArray &lid, const QByteArray &cid, const QString &folder,
                            const QJsonObject &groupInfo)
{
    CourseLocation location;
    location.lid = lid;
    location.folder = folder;
    const QString dom = groupInfo.value(QLatin1String("dom")).toString();
    const QString path = groupInfo.value(QLatin1String("path")).toString();
    // With dom ".a.test/", lid bytes 01 AB and cid byte 02, the result is ".a.test/01ab/", then
    // path, then "/02/".
    if (IsDomainSuffix(dom) && IsPathSegment(path) && !lid.isEmpty() && !cid.isEmpty())
        location.contentPath = dom + QString::fromLatin1(lid.toHex()) + QLatin1Char('/') + path + QLatin1Char('/')
                               + QString::fromLatin1(cid.toHex()) + QLatin1Char('/');
    location.overlayBlock = QByteArray::fromBase64(groupInfo.value(QLatin1String("ovl")).toString().toLatin1());
    return location;
}
