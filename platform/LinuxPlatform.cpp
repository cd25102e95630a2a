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

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {
constexpr const char *kProgramFolder = "Quillmoret";
// Streaming moves media through buffers of a few hundred KiB in the network
// stack. With glibc's defaults each of those is its own mapping, and mapping,
// faulting in and trimming them cost more processor time than the data
// itself; keep such blocks on the heap instead.
constexpr int kMmapThreshold = 8 * 1024 * 1024;
constexpr int kTrimThreshold = 128 * 1024 * 1024;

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

void LinuxPlatform::PrepareProcess()
{
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, kMmapThreshold);
    mallopt(M_TRIM_THRESHOLD, kTrimThreshold);
#endif
}
