#include "LinuxPlatform.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QStorageInfo>

namespace {
constexpr const char *kProgramFolder = "Quillmoret";

// QStorageInfo needs an existing path: walk up to the nearest existing folder.
QStorageInfo StorageOf(const QString &path)
{
    QDir dir(QFileInfo(path).absoluteFilePath());
    while (!dir.exists() && !dir.isRoot())
        dir.setPath(QFileInfo(dir.absolutePath()).absolutePath());
    return QStorageInfo(dir.absolutePath());
}
}

QString LinuxPlatform::DataFolder() const
{
    // $XDG_DATA_HOME (~/.local/share) + program name, independent of any
    // organisation name set on the application object.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
           + QLatin1Char('/') + QLatin1String(kProgramFolder);
}

qint64 LinuxPlatform::FreeSpace(const QString &path) const
{
    const QStorageInfo info = StorageOf(path);
    return info.isValid() ? info.bytesAvailable() : -1;
}

QString LinuxPlatform::VolumeName(const QString &path) const
{
    const QStorageInfo info = StorageOf(path);
    return info.isValid() ? info.displayName() : QString();
}

bool LinuxPlatform::OpenUrl(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

QString LinuxPlatform::ChooseFolder(QWidget *parent, const QString &title, const QString &start)
{
    return QFileDialog::getExistingDirectory(parent, title, start);
}

void LinuxPlatform::CopyToClipboard(const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
}

bool LinuxPlatform::StartDetachedSelf()
{
    return QProcess::startDetached(QCoreApplication::applicationFilePath(), {});
}
