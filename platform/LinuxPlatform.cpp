#include "LinuxPlatform.h"

#include "ExistingFolder.h"
#include "InstanceChannel.h"
#include "MediaKeys.h"
#include "PortalContrast.h"
#include "SessionBus.h"
#include "SleepInhibitor.h"
#include "SleepWatch.h"
#include "StaysOnTop.h"
#include "Successor.h"
#include "X11KeepAbove.h"
#include "X11Visual.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QWidget>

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
// A heap gives back its free top only when that is at least this large. The
// heaps of threads other than the main one never exceed 64 MiB, so a larger
// value would keep every picture a decoder thread ever freed for good: the
// process grew lesson by lesson as the decoders' threads came upon heaps that
// had not yet held a large picture pool.
constexpr int kTrimThreshold = 8 * 1024 * 1024;

QStorageInfo StorageOf(const QString &path)
{
    return QStorageInfo(NearestExistingFolder(path));
}
}

LinuxPlatform::~LinuxPlatform()
{
    // Only a platform that ends before the application (tests) still owns
    // anything here.
    delete m_mediaKeys;
    delete m_sleep;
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

bool LinuxPlatform::StartDetachedSelf()
{
    return StartSuccessor();
}

bool LinuxPlatform::StartedAsSuccessor()
{
    return TakeSuccessorMark();
}

QString LinuxPlatform::InstanceChannel(const QString &dataFolder) const
{
    // A socket in the user's runtime folder (mode 0700), one per library.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder + QLatin1Char('/') + InstanceChannelName(dataFolder);
}

void LinuxPlatform::PrepareProcess()
{
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, kMmapThreshold);
    mallopt(M_TRIM_THRESHOLD, kTrimThreshold);
#endif
}

// Qt's X11 plugin asks the OpenGL driver for a visual for every window it
// makes, which loads the whole driver (about 50 MiB resident with Mesa) even
// when nothing is drawn with OpenGL. The windows are plain raster windows,
// and the OpenGL video output draws into its own framebuffer that Qt then
// copies into the window, so the screen's own visual serves them all; the
// driver is then loaded only when an OpenGL output is made.
QList<QByteArray> LinuxPlatform::ToolkitArguments(const QList<QByteArray> &given) const
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (given.contains("-platform") || given.contains("-visual") || !(platform.isEmpty() || platform.startsWith("xcb")))
        return {};
    const std::optional<uint32_t> visual = DefaultX11Visual();
    if (!visual)
        return {};
    return {QByteArrayLiteral("-visual"), "0x" + QByteArray::number(*visual, 16)};
}

void LinuxPlatform::WatchPlayPauseKey(QWidget *window, std::function<void()> toggle)
{
    delete m_mediaKeys;
    const std::optional<QDBusConnection> bus = SessionBus();
    if (!bus || !window)
        return;
    m_mediaKeys = new MediaKeys(*bus, window, std::move(toggle));
    m_mediaKeys->SetPlaying(m_playing);
}

void LinuxPlatform::SetPlaybackStatus(bool playing)
{
    m_playing = playing;
    if (m_mediaKeys)
        m_mediaKeys->SetPlaying(playing);
}

void LinuxPlatform::SetSleepPolicy(bool videoPlaying)
{
    if (!m_sleep) {
        const std::optional<QDBusConnection> bus = SessionBus();
        if (!bus || !QCoreApplication::instance())
            return;
        m_sleep = new SleepInhibitor(*bus, QCoreApplication::instance());
    }
    m_sleep->SetVideoPlaying(videoPlaying);
}

void LinuxPlatform::WatchSleep(QObject *owner, std::function<void()> aboutToSleep)
{
    new SleepWatch(std::move(aboutToSleep), {}, owner);
}

void LinuxPlatform::WatchWake(QObject *owner, std::function<void()> woke)
{
    new SleepWatch({}, std::move(woke), owner);
}

// A window already on screen needs the request to the window manager as
// well: Qt 5.15 writes the "keep above" state only when it maps a window.
void LinuxPlatform::SetTopmost(QWidget *window, bool on)
{
    QWidget *shown = SetStaysOnTopFlag(window, on);
    if (shown && QGuiApplication::platformName() == QLatin1String("xcb"))
        RequestKeepAbove(shown->winId(), on);
}

bool LinuxPlatform::SystemHighContrast() const
{
    return PortalHighContrast().value_or(false);
}
