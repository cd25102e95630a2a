#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

// The keyboard's media play/pause key on freedesktop systems. Desktops route
// media keys to the players that publish the MPRIS interfaces on the session
// bus, so the program publishes itself as a player while its window lives.
// Interface thread only.
class MediaKeys : public QObject
{
    Q_OBJECT

public:
    // A child of window: the player disappears from the bus with it.
    MediaKeys(const QDBusConnection &bus, QWidget *window, std::function<void()> toggle);
    ~MediaKeys() override;

    void SetPlaying(bool playing);
    bool Playing() const { return m_playing; }
    // The MPRIS name of the state: "Playing" or "Paused".
    QString PlaybackStatus() const;

    // Called by the bus interfaces.
    void Toggle();
    void RaiseWindow();

private:
    void RequestName(const QString &name, bool fallBack);

    QDBusConnection m_bus;
    QPointer<QWidget> m_window;
    std::function<void()> m_toggle;
    bool m_playing = false;
    QString m_name;  // last bus name asked for
};
