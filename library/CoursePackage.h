#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

// A course package: the file the course service issues when a user obtains
// courses. It names the group entry with its documents and each course with
// its info document; the course data arrives on first open. Format in
// docs/course-package.md.
struct CoursePackage
{
    struct Course
    {
        QByteArray cid;
        QJsonObject info;
    };
    QByteArray lid;
    QJsonObject user;
    QJsonObject info;
    QList<Course> courses;
};

enum class PackageError {
    None,
    Unreadable, // the file cannot be read
    Damaged,    // not a course package, or not valid JSON
    Incomplete, // a required part is missing or malformed
    Folder,     // a course folder cannot be created
    Exists,     // every course of the package is already in the library
    Database,   // the library could not be written
};

// Reads and checks a package; on any fault returns false and says why.
bool ReadCoursePackage(const QByteArray &bytes, CoursePackage &package, PackageError &error);

// Adds the package's group and courses to the library, each course in its
// own folder "<folder>/<cid in hex>". Courses already in the library are left
// as they are. Either everything new is added or nothing is.
struct ImportResult
{
    PackageError error = PackageError::None;
    int added = 0;
};
ImportResult ImportCoursePackage(const CoursePackage &package, const QString &folder, qint64 nowMs);

inline constexpr const char *kPackageSuffix = "qlcourse";
