/*
 * Presents the program on D-Bus as a media player through two adaptors that share one MediaKeys
 * object as both parent and target. Qt's meta-object system publishes the declared properties and
 * public slots under the interface name in each class's Q_CLASSINFO. Fixed answers are given
 * inline, while the playback status and the slots that act go through m_keys. A desktop can reach
 * them only once the parent object is registered on a bus connection with its adaptors exported.
 */
#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusObjectPath>
#include <QStringList>
#include <QVariantMap>

class MediaKeys;

// The two interfaces of the freedesktop media player protocol (MPRIS) that
// desktops use to route the media keys. They only describe the program;
// every action goes to MediaKeys. Interface thread only.

class MprisRoot : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ CanQuit)
    Q_PROPERTY(bool CanRaise READ CanRaise)
    Q_PROPERTY(bool HasTrackList READ HasTrackList)
    Q_PROPERTY(QString Identity READ Identity)
    Q_PROPERTY(QStringList SupportedUriSchemes READ SupportedUriSchemes)
    Q_PROPERTY(QStringList SupportedMimeTypes READ SupportedMimeTypes)

public:
    explicit MprisRoot(MediaKeys *keys);

    bool CanQuit() const { return false; }
    bool CanRaise() const { return true; }
    bool HasTrackList() const { return false; }
    QString Identity() const;
    QStringList SupportedUriSchemes() const { return {}; }
    QStringList SupportedMimeTypes() const { return {}; }

public slots:
    void Raise();
    // CanQuit answers false, so a caller is told beforehand that this has no effect.
    void Quit() {}

private:
    // Also the QObject parent, which deletes the adaptor with itself, so the adaptor does not own
    // it.
    MediaKeys *m_keys;
};

class MprisPlayer : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ PlaybackStatus)
    Q_PROPERTY(double Rate READ Rate)
    Q_PROPERTY(double MinimumRate READ Rate)
    Q_PROPERTY(double MaximumRate READ Rate)
    Q_PROPERTY(QVariantMap Metadata READ Metadata)
    Q_PROPERTY(double Volume READ Volume)
    Q_PROPERTY(qlonglong Position READ Position)
    Q_PROPERTY(bool CanGoNext READ No)
    Q_PROPERTY(bool CanGoPrevious READ No)
    Q_PROPERTY(bool CanPlay READ Yes)
    Q_PROPERTY(bool CanPause READ Yes)
    Q_PROPERTY(bool CanSeek READ No)
    Q_PROPERTY(bool CanControl READ Yes)

public:
    explicit MprisPlayer(MediaKeys *keys);

    QString PlaybackStatus() const;
    // The program keeps rate, volume and position to itself; the desktop only
    // starts and pauses.
    double Rate() const { return 1.0; }
    QVariantMap Metadata() const { return {}; }
    double Volume() const { return 1.0; }
    qlonglong Position() const { return 0; }
    bool Yes() const { return true; }
    bool No() const { return false; }

public slots:
    void PlayPause();
    void Play();
    void Pause();
    void Stop();
    // Accepted without effect, in step with CanGoNext, CanGoPrevious and CanSeek, which read No().
    void Next() {}
    void Previous() {}
    void Seek(qlonglong) {}
    void SetPosition(const QDBusObjectPath &, qlonglong) {}
    void OpenUri(const QString &) {}

signals:
    void Seeked(qlonglong position);

private:
    MediaKeys *m_keys;
};
