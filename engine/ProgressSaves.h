#pragma once

#include <QByteArray>
#include <QObject>
#include <QTimer>

class PlaybackPositions;

// Keeps the current media item's resume point and watched units on disk
// while it plays, so that a kill, a crash or a power cut loses at most one
// save interval: a save every kSaveEveryMs of playing, one more when the
// system is about to sleep, and the units once more when the item stops
// (the resume point is then written by PlaybackPositions::SaveAndStop).
//
// Interface thread only. The interval is replaceable (SetInterval), and
// tests call Save themselves instead of waiting for the timer.
class ProgressSaves : public QObject
{
    Q_OBJECT

public:
    // One small statement every ten seconds: a few hundred commits an hour.
    static constexpr int kSaveEveryMs = 10000;

    explicit ProgressSaves(const PlaybackPositions &positions, QObject *parent = nullptr);

    // id becomes the current media item; its stored units are read and
    // reported. An empty id: none.
    void Begin(const QByteArray &id);
    // The timer runs while the current item plays.
    void SetPlaying(bool playing);
    // Writes the position and the units played so far, when a position was
    // reported; the timer and the system's sleep call it.
    void Save();
    // Writes the units played so far and forgets the item.
    void Finish();

    QByteArray Units() const { return m_units; }
    void SetInterval(int ms) { m_timer.setInterval(ms); }
    const QTimer &Timer() const { return m_timer; }

signals:
    // The units of id now, after a save added some or Begin read them.
    void WatchedChanged(const QByteArray &id, const QByteArray &units);

private:
    // Adds what was played to the units; true when that added any.
    bool TakePlayed();

    const PlaybackPositions &m_positions;
    QTimer m_timer;
    QByteArray m_id;
    QByteArray m_units;
};
