#include "CourseFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {
constexpr char kPictureFolder[] = "data";

// Removes the plain files of dir that keep(name) accepts, then dir itself
// when nothing else is left in it.
template <typename Keep>
void RemoveFilesThenFolder(const QString &path, Keep keep)
{
    QDir dir(path);
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &entry : entries) {
        if (!entry.isSymLink() && keep(entry.fileName()))
            dir.remove(entry.fileName());
    }
    // rmdir refuses a folder that is not empty.
    QDir().rmdir(path);
}
}

bool IsMediaFileName(const QString &name)
{
    static const QRegularExpression pattern(QStringLiteral("^[0-9a-f]{24}L?\\.quill$"));
    return pattern.match(name).hasMatch();
}

void DeleteCourseFiles(const QString &folder)
{
    if (!QDir::isAbsolutePath(folder) || !QFileInfo(folder).isDir())
        return;
    // The program only ever writes plain files into "data", never folders.
    const QString pictures = QDir(folder).filePath(QLatin1String(kPictureFolder));
    if (QFileInfo(pictures).isDir() && !QFileInfo(pictures).isSymLink())
        RemoveFilesThenFolder(pictures, [](const QString &) { return true; });
    RemoveFilesThenFolder(folder, IsMediaFileName);
}
