#pragma once

#include <QByteArray>
#include <QPair>
#include <QVector>

// Where playback of the current media item stands, and the stretches of it
// that were actually played (the playback log), in 5-second units. The saved
// position of every item is the "metas" row (id, key 0). The window feeds the
// engine's position reports in and, when the item stops being current, hands
// the returned payload to the upload queue.
//
// Interface thread only (it uses the default database connection).
class PlaybackPositions
{
public:
    // One finished stretch: (start ÷ 5, end ÷ 5), rounded to nearest.
    using Stretch = QPair<qint16, qint16>;

    // Where to resume `id`: its saved position when "pcont" is on, else 0.
    // A failed read counts as 0.
    static int ReadPosition(const QByteArray &id);

    // The engine's report of second `seconds`. kItemStarts begins a new item:
    // whatever came before belongs to another item and is dropped.
    // kEndOfMedia changes nothing; any other negative second counts as 0.
    // After a seek the stretch played so far is closed and a new one starts
    // at `seconds`.
    void OnPosition(int seconds, bool afterSeek);

    // Saves the position of `id` (whatever "pcont" says) when one was reported
    // since the item started, so a stop before playing keeps the resume
    // point. Closes the running stretch and resets for the next item. Returns
    // the playback log payload (the 12 id bytes, then each stretch as two
    // big-endian signed 16-bit numbers), or an empty array when nothing was
    // logged. The log is emptied.
    QByteArray SaveAndStop(const QByteArray &id);

    int Position() const { return m_position; }
    // Whether a position was reported since the item started.
    bool Reported() const { return m_reported; }
    // What was shown since the item started, in seconds: every stretch,
    // however short, the last one reaching the end once the item ended.
    QVector<QPair<int, int>> Shown() const;
    // Where the item ended while playing (the second after the last one
    // reported), or -1.
    int EndSecond() const { return m_endSecond; }
    const QVector<Stretch> &Log() const { return m_log; }

    static constexpr int kItemStarts = -1;
    static constexpr int kEndOfMedia = -2;

private:
    void CloseStretch();
    void AppendRunningStretch(QVector<Stretch> &stretches) const;
    void Reset();

    int m_position = 0;
    int m_stretchStart = 0;
    bool m_reported = false;
    QVector<Stretch> m_log;
    QVector<QPair<int, int>> m_shown;
    int m_endSecond = -1;
};
