/*
 * Leads the user through importing a package file: read and check it, ask for a folder, add the
 * courses, report the outcome. ReadCoursePackage and ImportCoursePackage do the work and return a
 * PackageError, which PackageErrorText turns into the message shown.
 */
#include "CourseImport.h"

#include "Platform.h"
#include "WDialog.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>

namespace {
// Packages are small JSON files; anything far larger is not one.
constexpr qint64 kMaxPackageSize = 16 * 1024 * 1024;

void ShowMessage(QWidget *parent, const QString &text)
{
    auto *dialog = new WDialog(parent);
    dialog->AddButton(QCoreApplication::translate("WDialog", "Close"));
    dialog->SetText(text, true);
}
}

QString PackageErrorText(PackageError error)
{
    switch (error) {
    case PackageError::None: return {};
    case PackageError::Unreadable: return QCoreApplication::translate("CourseImport", "Package Unreadable.");
    case PackageError::Damaged: return QCoreApplication::translate("CourseImport", "Package Damaged.");
    case PackageError::Incomplete: return QCoreApplication::translate("CourseImport", "Package Incomplete.");
    case PackageError::Folder: return QCoreApplication::translate("CourseImport", "Package Folder.");
    case PackageError::Exists: return QCoreApplication::translate("CourseImport", "Package Exists.");
    case PackageError::Database: return QCoreApplication::translate("CourseImport", "Package Database.");
    }
    // Reached only by a value outside the enumerators; the switch has no default.
    return {};
}

int ImportCourseFile(QWidget *parent, const QString &file)
{
    QFile input(file);
    // Stands for a file that does not open or is larger than 16 MiB, as the reader is not called
    // then. Once called, the reader sets the error on each of its paths, including None on
    // success.
    PackageError error = PackageError::Unreadable;
    CoursePackage package;
    if (input.open(QIODevice::ReadOnly) && input.size() <= kMaxPackageSize)
        ReadCoursePackage(input.readAll(), package, error);
    if (error != PackageError::None) {
        ShowMessage(parent, PackageErrorText(error));
        return 0;
    }

    // The folder is asked for only after the package has passed its checks, so a bad file costs
    // the user no choice.
    const QString folder = Platform::Get().ChooseFolder(
        parent, QCoreApplication::translate("CourseImport", "Course Folder"), QDir::homePath());
    // An empty path ends the import without a message; nothing has been written yet.
    if (folder.isEmpty())
        return 0;
    const ImportResult result = ImportCoursePackage(package, folder, QDateTime::currentMSecsSinceEpoch());
    ShowMessage(parent, result.error == PackageError::None
                            ? QCoreApplication::translate("CourseImport", "Courses Added %1.").arg(result.added)
                            : PackageErrorText(result.error));
    return result.added;
}
