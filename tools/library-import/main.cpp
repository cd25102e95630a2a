// quillmoret-import PACKAGE FOLDER
//
// Adds the courses of a course package to the library in the user's data
// folder, each in FOLDER/<cid in hex>, as opening the package in the player
// does once a folder has been chosen. Exit status: 0 when the courses are in
// the library (added now or before), 1 when the package or the library fails,
// 2 for a wrong command line.

#include "CoursePackage.h"
#include "Database.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QTextStream>

namespace {
const char *Describe(PackageError error)
{
    switch (error) {
    case PackageError::None: return "imported";
    case PackageError::Unreadable: return "the package cannot be read";
    case PackageError::Damaged: return "the package is damaged (not a course package)";
    case PackageError::Incomplete: return "the package is incomplete";
    case PackageError::Folder: return "a course folder cannot be created";
    case PackageError::Exists: return "every course of the package is already in the library";
    case PackageError::Database: return "the library cannot be written";
    }
    return "unknown failure";
}

PackageError ReadPackage(const QString &path, CoursePackage &package)
{
    QFile file(path);
    PackageError error = PackageError::Unreadable;
    if (file.open(QIODevice::ReadOnly))
        ReadCoursePackage(file.readAll(), package, error);
    return error;
}
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout), err(stderr);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3) {
        err << "usage: quillmoret-import PACKAGE FOLDER\n";
        return 2;
    }

    CoursePackage package;
    if (const PackageError error = ReadPackage(args[1], package); error != PackageError::None) {
        err << "quillmoret-import: " << args[1] << ": " << Describe(error) << "\n";
        return 1;
    }
    if (!OpenDatabase()) {
        err << "quillmoret-import: cannot open the library " << DatabasePath() << "\n";
        return 1;
    }
    const ImportResult result = ImportCoursePackage(package, args[2], QDateTime::currentMSecsSinceEpoch());
    if (result.error == PackageError::None) {
        out << "quillmoret-import: added " << result.added << " of " << package.courses.size()
            << " courses to " << DatabasePath() << "\n";
        return 0;
    }
    if (result.error == PackageError::Exists) {
        out << "quillmoret-import: " << Describe(result.error) << "\n";
        return 0;
    }
    err << "quillmoret-import: " << Describe(result.error) << "\n";
    return 1;
}
