#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QVector>

#include <functional>

class QNetworkAccessManager;

// Records for the course service (playback logs, exam results) go through
// the "uploads" table: stored first, then sent, and deleted only when the
// service has accepted them. Whatever is left is sent again at the next
// start. No timer and no back-off. Interface thread only.
class UploadQueue : public QObject
{
    Q_OBJECT

public:
    // Milliseconds since the epoch; tests replace it to age the records.
    using Clock = std::function<qint64()>;

    // What waits in the table: its count and since when the oldest record
    // has waited. Rows found at start count from then, as the table keeps no
    // times of its own.
    struct Waiting
    {
        int count = 0;
        qint64 oldestSince = 0;
        bool oldestFromEarlierRun = false;
    };

    // clock: null for the system clock.
    explicit UploadQueue(QNetworkAccessManager &network, Clock clock = nullptr, QObject *parent = nullptr);

    // Stores a new record of kind number `kind` (-1 playback log, -2 exam
    // result) for the course (lid, cid) and, unless queueOnly, sends it.
    // Returns the row id; 0 when the insert failed (the record is still sent,
    // and its delivery then deletes nothing).
    qint64 Add(int kind, const QByteArray &lid, const QByteArray &cid, const QByteArray &payload, bool queueOnly);
    // Sends a stored record; its row is deleted once the service accepts it.
    void Send(qint64 id, const QByteArray &record);
    // Sends every stored record, all at once; returns how many.
    int ResendAll();
    // Sends at once every stored record that is not on its way already, the
    // same bytes the next start would send; returns the ids of every stored
    // record now on its way, so that the caller can wait for their ends.
    QVector<qint64> SendWaiting();

    // Reads the table; false when it cannot be read.
    bool ReadWaiting(Waiting &waiting) const;
    qint64 Now() const { return m_clock(); }

signals:
    // A send has ended; delivered records have had their row deleted.
    void Finished(qint64 id, bool delivered);
    // A record was stored, or a send of one ended.
    void Changed();

private:
    QNetworkAccessManager &m_network;
    Clock m_clock;
    qint64 m_startedAt;
    // When each record of this run was stored.
    QHash<qint64, qint64> m_storedAt;
    // Sends not yet ended, per row id.
    QHash<qint64, int> m_onTheWay;
};
