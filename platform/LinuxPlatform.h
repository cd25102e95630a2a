#pragma once

#include "Platform.h"

#include <QPointer>

class MediaKeys;
class SleepInhibitor;

// Linux and other freedesktop systems: XDG folders, xdg-open, the X11/Wayland
// clipboard through Qt, desktop services on the session bus.
class LinuxPlatform : public Platform
{
public:
    ~LinuxPlatform() override;

    QString DataFolder() const override;
    qint64 FreeSpace(const QString &path) const override;
    QString VolumeName(const QString &path) const override;
    bool StartDetachedSelf() override;
    bool StartedAsSuccessor() override;
    QString InstanceChannel(const QString &dataFolder) const override;
    void PrepareProcess() override;
    QList<QByteArray> ToolkitArguments(const QList<QByteArray> &given) const override;

    void WatchPlayPauseKey(QWidget *window, std::function<void()> toggle) override;
    void SetPlaybackStatus(bool playing) override;
    void SetSleepPolicy(bool videoPlaying) override;
    void WatchSleep(QObject *owner, std::function<void()> aboutToSleep) override;
    void WatchWake(QObject *owner, std::function<void()> woke) override;
    void SetTopmost(QWidget *window, bool on) override;

protected:
    bool SystemHighContrast() const override;

private:
    // Interface thread only. Owned by the window and by the application
    // object, so that they leave the bus before the connection closes.
    QPointer<MediaKeys> m_mediaKeys;
    QPointer<SleepInhibitor> m_sleep;
    bool m_playing = false;
};
