/*
 * Climbs parent by parent until a folder exists, stopping at the root at the latest.
 */
#include "ExistingFolder.h"

#include <QDir>
#include <QFileInfo>

QString NearestExistingFolder(const QString &path)
{
    QDir dir(QFileInfo(path).absoluteFilePath());
    while (!dir.exists() && !dir.isRoot())
        dir.setPath(QFileInfo(dir.absolutePath()).absolutePath());
    return dir.absolutePath();
}
