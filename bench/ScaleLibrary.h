#pragma once

#include <QByteArray>
#include <QString>

// A large library made the way the program stores one, from a fixed seed:
// course packages imported through the library's own import, and one big
// course whose documents arrive as a course reply stored by the service's
// own function.

inline constexpr int kScaleCourses = 1000;
inline constexpr int kScaleGroups = 10;
inline constexpr int kScaleSegments = 100;
inline constexpr int kScaleItemsPerSegment = 20;

struct ScaleCourse
{
    QByteArray lid;
    QByteArray cid;
    QString folder;
};

// Creates the database in dataFolder (which must not hold one) with
// kScaleCourses courses, their folders under coursesFolder, and stores the
// big course's documents; writes a fresh reply for the big course (a newer
// sync stamp, same documents) to replyFile. False with a message on failure.
bool MakeScaleLibrary(const QString &dataFolder, const QString &coursesFolder, const QString &replyFile);

// An empty library in dataFolder. Both kinds have the language chosen and
// name a loopback port nobody listens on as the course service.
bool MakeEmptyLibrary(const QString &dataFolder);

// The big course of the library MakeScaleLibrary made in dataFolder.
ScaleCourse BigCourse(const QString &dataFolder);
