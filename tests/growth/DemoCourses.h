#pragma once

#include "MediaItem.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The courses tools/make-demo.sh made, read from its devserver folder, where
// every media file is complete.
struct DemoCourse
{
    QString media;           // the folder of its media files
    QByteArray overlayBlock; // of its group
    QList<MediaItem> lessons;
};

struct DemoLesson
{
    int course; // index into the courses
    MediaItem item;
};

// Every complete full-quality media file ("<id>.quill") in a media folder.
QList<MediaItem> LessonsIn(const QString &mediaFolder);
// The courses below DEMO_DIR/server; empty when there are none.
QList<DemoCourse> DemoCoursesIn(const QString &demoDir);
// The lessons of all courses, course after course.
QList<DemoLesson> AllLessons(const QList<DemoCourse> &courses);
