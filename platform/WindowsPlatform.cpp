#include "WindowsPlatform.h"

#include "InstanceChannel.h"
#include "PlatformLog.h"
#include "StaysOnTop.h"
#include "Successor.h"
#include "WinMediaKey.h"
#include "WinSleepWatch.h"
#include "WinVolume.h"

#include <QDir>
#include <QStandardPaths>
#include <QWidget>

#include <windows.h>

#include <knownfolders.h>
#include <shellapi.h>
#include <shlobj.h>

namespace {
constexpr const char *kProgramFolder = "Quillmoret";

// The per-user local application-data folder (%LOCALAPPDATA%): the library
// and its database stay on this machine and do not roam with the profile.
QString LocalAppData()
{
    PWSTR path = nullptr;
    QString folder;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_DEFAULT, nullptr, &path)))
        folder = QDir::fromNativeSeparators(QString::fromWCharArray(path));
    // Freed also on failure, as the shell asks.
    CoTaskMemFree(path);
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return folder;
}
}

WindowsPlatform::~WindowsPlatform()
{
    // Only a platform that ends before the window and the process (tests)
    // still holds a key or a request; the system drops the request with the
    // thread anyway.
    delete m_mediaKey;
    if (m_awake)
        SetThreadExecutionState(ES_CONTINUOUS);
}

QString WindowsPlatform::DataFolder() const
{
    return LocalAppData() + QLatin1Char('/') + QLatin1String(kProgramFolder);
}

qint64 WindowsPlatform::FreeSpace(const QString &path) const
{
    return WinFreeSpace(path);
}

QString WindowsPlatform::VolumeName(const QString &path) const
{
    return WinVolumeName(path);
}

bool WindowsPlatform::StartDetachedSelf()
{
    qint64 pid = 0;
    if (!StartSuccessor(&pid))
        return false;
    // The copy shows its window only once this program has ended, by when
    // the system would no longer let it come to the front by itself.
    if (!AllowSetForegroundWindow(DWORD(pid)))
        qCWarning(lcPlatform) << "restart: the new program may open behind other windows, error" << GetLastError();
    return true;
}

bool WindowsPlatform::StartedAsSuccessor()
{
    return TakeSuccessorMark();
}

// A plain name is a named pipe (\\.\pipe\...) to Qt's local sockets. Pipe
// names are shared by all users of the machine, but the data folder lies in
// the user's profile, so its hash differs between users; the server admits
// this user only.
QString WindowsPlatform::InstanceChannel(const QString &dataFolder) const
{
    return InstanceChannelName(dataFolder);
}

// argv holds the command line in the ANSI code page, which cannot spell a
// Persian file name on a Windows set up for English, say; the system keeps
// it in UTF-16 too. Qt reads it the same way for QCoreApplication::arguments.
QStringList WindowsPlatform::Arguments(int argc, char **argv) const
{
    int count = 0;
    LPWSTR *wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!wide)
        return Platform::Arguments(argc, argv);
    QStringList arguments;
    for (int i = 0; i < count; ++i)
        arguments << QString::fromWCharArray(wide[i]);
    LocalFree(wide);
    return arguments;
}

void WindowsPlatform::PrepareProcess()
{
    // The volume queries of the download and streaming checks reach card
    // readers and optical drives too; with no medium inside, the system would
    // stop the program with a "There is no disk in the drive" box instead of
    // failing the call.
    SetErrorMode(GetErrorMode() | SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
}

void WindowsPlatform::WatchPlayPauseKey(QWidget *window, std::function<void()> toggle)
{
    delete m_mediaKey;
    if (!window)
        return;
    m_mediaKey = new WinMediaKey(window->window(), std::move(toggle));
}

// The system stays awake from the first call on (downloads run while the
// program is in the background); the display stays on only while a video
// plays. Away mode lets a computer set up for it look asleep while playing
// sound instead of sleeping.
void WindowsPlatform::SetSleepPolicy(bool videoPlaying)
{
    EXECUTION_STATE state = ES_CONTINUOUS | ES_SYSTEM_REQUIRED | ES_AWAYMODE_REQUIRED;
    if (videoPlaying)
        state |= ES_DISPLAY_REQUIRED;
    if (SetThreadExecutionState(state) == 0) {
        qCWarning(lcPlatform) << "sleep policy: the system refused execution state" << Qt::hex << state;
        return;
    }
    m_awake = true;
}

// The program keeps the system awake, but a closed lid or the sleep button
// still suspends it.
void WindowsPlatform::WatchSleep(QObject *owner, std::function<void()> aboutToSleep)
{
    new WinSleepWatch(std::move(aboutToSleep), {}, owner);
}

void WindowsPlatform::WatchWake(QObject *owner, std::function<void()> woke)
{
    new WinSleepWatch({}, std::move(woke), owner);
}

// The native window moves in the system's z-order in place, neither moved,
// resized nor activated.
void WindowsPlatform::SetTopmost(QWidget *window, bool on)
{
    QWidget *shown = SetStaysOnTopFlag(window, on);
    if (!shown)
        return;
    const HWND hwnd = reinterpret_cast<HWND>(shown->winId());
    if (!SetWindowPos(hwnd, on ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                      SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER))
        qCWarning(lcPlatform) << "topmost: SetWindowPos failed, error" << GetLastError();
}

bool WindowsPlatform::SystemHighContrast() const
{
    HIGHCONTRASTW contrast{};
    contrast.cbSize = sizeof(contrast);
    return SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof(contrast), &contrast, 0)
           && (contrast.dwFlags & HCF_HIGHCONTRASTON);
}
