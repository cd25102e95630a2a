#include "LinuxPlatform.h"

#include "MediaKeys.h"
#include "SessionBus.h"
#include "SleepInhibitor.h"
#include "X11KeepAbove.h"
#include "X11Visual.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QWidget>
#include <QWindow>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {
constexpr const char *kProgramFolder = "Quillmoret";
// Marks a copy started by StartDetachedSelf.
constexpr const char *kSuccessorVariable = "QUILLMORET_SUCCESSOR";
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

// QStorageInfo needs an existing path: walk up to the nearest existing folder.
QStorageInfo StorageOf(const QString &path)
{
    QDir dir(QFileInfo(path).absoluteFilePath());
    while (!dir.exists() && !dir.isRoot())
        dir.setPath(QFileInfo(dir.absolutePath()).absolutePath());
    return QStorageInfo(dir.absolutePath());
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
    QProcess process;
    process.setProgram(QCoreApplication::applicationFilePath());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(kSuccessorVariable), QStringLiteral("1"));
    process.setProcessEnvironment(environment);
    return process.startDetached();
}

bool LinuxPlatform::StartedAsSuccessor()
{
    // Read once and dropped, so that programs started from here (the
    // browser, a later restart) do not inherit it.
    const bool successor = qEnvironmentVariableIsSet(kSuccessorVariable);
    qunsetenv(kSuccessorVariable);
    return successor;
}

QString LinuxPlatform::InstanceChannel(const QString &dataFolder) const
{
    // A socket in the user's runtime folder (mode 0700), one per library.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    const QByteArray key = QCryptographicHash::hash(QDir(dataFolder).absolutePath().toUtf8(), QCryptographicHash::Sha1);
    return folder + QStringLiteral("/quillmoret-") + QString::fromLatin1(key.toHex().left(16));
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

// QWidget::setWindowFlag would hide a shown window to recreate it. The
// native window takes the hint in place, and the widget's own flags are
// brought along so that they stay true; a window already on screen needs the
// request to the window manager as well.
void LinuxPlatform::SetTopmost(QWidget *window, bool on)
{
    if (!window)
        return;
    window = window->window();
    const Qt::WindowFlags flags = on ? window->windowFlags() | Qt::WindowStaysOnTopHint
                                     : window->windowFlags() & ~Qt::WindowStaysOnTopHint;
    if (!window->isVisible() || !window->windowHandle()) {
        window->setWindowFlags(flags);
        return;
    }
    window->windowHandle()->setFlag(Qt::WindowStaysOnTopHint, on);
    window->overrideWindowFlags(flags);
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        RequestKeepAbove(window->winId(), on);
}
