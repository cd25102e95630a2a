#pragma once

#include "Platform.h"

#include <QPointer>

class WinMediaKey;

// 64-bit Windows: the known folders of the shell, the volume queries of the
// file system, a registered hot key for the media key, the thread execution
// state for sleep and the suspend broadcast, SetWindowPos for topmost; the
// browser, the folder chooser and the clipboard through Qt, which calls the
// shell for them.
class WindowsPlatform : public Platform
{
public:
    ~WindowsPlatform() override;

    QString DataFolder() const override;
    qint64 FreeSpace(const QString &path) const override;
    QString VolumeName(const QString &path) const override;
    bool StartDetachedSelf() override;
    bool StartedAsSuccessor() override;
    QString InstanceChannel(const QString &dataFolder) const override;
    QStringList Arguments(int argc, char **argv) const override;
    void PrepareProcess() override;

    void WatchPlayPauseKey(QWidget *window, std::function<void()> toggle) override;
    void SetSleepPolicy(bool videoPlaying) override;
    void WatchSleep(QObject *owner, std::function<void()> aboutToSleep) override;
    void WatchWake(QObject *owner, std::function<void()> woke) override;
    void SetTopmost(QWidget *window, bool on) override;

protected:
    bool SystemHighContrast() const override;

private:
    // Interface thread only. The execution state belongs to the thread that
    // asks for it, so every request comes from that one thread.
    QPointer<WinMediaKey> m_mediaKey;  // owned by the window
    bool m_awake = false;              // a request is in force
};
