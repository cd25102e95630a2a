/*
 * Reads the folder tree of a demo server into plain lists. DemoCoursesIn walks
 * server/groups/<group>/courses/<course>/media and has LessonsIn turn each media folder into
 * MediaItems, then AllLessons flattens the courses while keeping each lesson's course index. Files
 * that can't be opened or have no usable header are left out without a report, so a caller has to
 * check for empty lists itself.
 */
#include "DemoCourses.h"

#include "MediaFile.h"

#include <QDir>
#include <QFile>

QList<MediaItem> LessonsIn(const QString &mediaFolder)
{
    QList<MediaItem> lessons;
    const QDir folder(mediaFolder);
    for (const QString &name : folder.entryList({QStringLiteral("*.quill")}, QDir::Files, QDir::Name)) {
        const QString stem = name.chopped(6);
        if (stem.size() != 24) // "<id>L.quill" is the low-quality variant
            continue;
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // The first byte is enough to learn the header's length; an empty file gets -1, the same
        // path as a version HeaderLength answers with a negative number.
        const QByteArray version = file.read(1);
        const int header = version.isEmpty() ? -1 : media::HeaderLength(quint8(version[0]));
        if (header < 0)
            continue;
        MediaItem item;
        item.id = QByteArray::fromHex(stem.toLatin1());
        // The size is that of the content alone: a 1000-byte file with a 16-byte header would give
        // 984.
        item.sizes[0] = file.size() - header;
        item.masks[0] = 1;
        item.title = stem;
        lessons.append(item);
    }
    return lessons;
}

QList<DemoCourse> DemoCoursesIn(const QString &demoDir)
{
    QList<DemoCourse> found;
    const QDir groups(demoDir + QStringLiteral("/server/groups"));
    for (const QString &lid : groups.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile overlay(groups.filePath(lid + QStringLiteral("/overlay.bin")));
        const QByteArray block = overlay.open(QIODevice::ReadOnly) ? overlay.readAll() : QByteArray();
        const QDir courses(groups.filePath(lid + QStringLiteral("/courses")));
        for (const QString &cid : courses.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            const QString media = courses.filePath(cid + QStringLiteral("/media"));
            found.append({media, block, LessonsIn(media)});
        }
    }
    return found;
}

QList<DemoLesson> AllLessons(const QList<DemoCourse> &courses)
{
    QList<DemoLesson> lessons;
    for (int c = 0; c < courses.size(); ++c)
        for (const MediaItem &item : courses[c].lessons)
            lessons.append({c, item});
    return lessons;
}
