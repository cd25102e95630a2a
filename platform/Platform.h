#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

class QWidget;

// The operating-system services the program uses. Everything the program asks
// of the system goes through here, so that each system has one implementation
// (LinuxPlatform, WindowsPlatform; Platform.cpp picks one) and tests can
// install their own.
class Platform
{
public:
    virtual ~Platform() = default;

    // Per-user local application-data folder of the program (not created here).
    virtual QString DataFolder() const = 0;
    // Bytes that may still be written on the volume holding path; -1 if unknown.
    virtual qint64 FreeSpace(const QString &path) const = 0;
    // Name under which the user knows the volume holding path.
    virtual QString VolumeName(const QString &path) const = 0;
    // Qt serves these three on every system (QtServices.cpp).
    // Opens an address in the system browser.
    virtual bool OpenUrl(const QUrl &url);
    // Lets the user pick a folder; empty when cancelled.
    virtual QString ChooseFolder(QWidget *parent, const QString &title, const QString &start);
    virtual void CopyToClipboard(const QString &text);
    // Starts a new, independent instance of this program with no arguments.
    // It takes over the library once this instance has ended.
    virtual bool StartDetachedSelf() = 0;
    // Whether this process was started by StartDetachedSelf. Asked once at start.
    virtual bool StartedAsSuccessor() { return false; }
    // Name of the channel on which the instance working on the library in
    // dataFolder takes requests from later starts; reachable by this user only.
    virtual QString InstanceChannel(const QString & /*dataFolder*/) const { return {}; }
    // The program's command line, program first, as the user gave it; asked
    // before the application object exists.
    virtual QStringList Arguments(int argc, char **argv) const;
    // Process-wide settings, once at start before any thread is started.
    virtual void PrepareProcess() {}
    // Options for the GUI toolkit, as name and value pairs, to add to the
    // command line (given) before the application object is made.
    virtual QList<QByteArray> ToolkitArguments(const QList<QByteArray> & /*given*/) const { return {}; }

    // Desktop integration; each does nothing where the system offers no such
    // service, and the program runs on without it.
    // Calls toggle when the keyboard's media play/pause key is pressed, also
    // while another program has the focus. Once, for the main window.
    virtual void WatchPlayPauseKey(QWidget * /*window*/, std::function<void()> /*toggle*/) {}
    // Tells the desktop whether playback is running (the media key's routing
    // and the desktop's player controls follow it).
    virtual void SetPlaybackStatus(bool /*playing*/) {}
    // Keeps the system awake from the first call for the rest of the run, and
    // the display on as long as videoPlaying.
    virtual void SetSleepPolicy(bool /*videoPlaying*/) {}
    // Calls aboutToSleep when the system is about to be suspended, while
    // there is still time to write a few bytes. Once, for the main window.
    virtual void WatchSleep(QObject * /*owner*/, std::function<void()> /*aboutToSleep*/) {}
    // Calls woke when the system has resumed from a suspend, for as long as
    // owner lives (timers stood still meanwhile).
    virtual void WatchWake(QObject * /*owner*/, std::function<void()> /*woke*/) {}
    // Keeps window above all other windows, or releases it, without moving or
    // resizing it.
    virtual void SetTopmost(QWidget * /*window*/, bool /*on*/) {}
    // Whether the learner asked the system for high contrast; QL_HIGH_CONTRAST
    // (1 or 0) decides instead when set.
    bool PrefersHighContrast() const;

    // The implementation in force. Tests may install their own (not owned).
    static Platform &Get();
    static void Install(Platform *platform);

protected:
    virtual bool SystemHighContrast() const { return false; }
};
