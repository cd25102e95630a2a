#pragma once

#include <QByteArray>
#include <QObject>

class QNetworkAccessManager;

// Records for the course service (playback logs, exam results) go through
// the "uploads" table: stored first, then sent, and deleted only when the
// service has accepted them. Whatever is left is sent again at the next
// start. No timer and no back-off. Interface thread only.
class UploadQueue : public QObject
{
    Q_OBJECT

public:
    explicit UploadQueue(QNetworkAccessManager &network, QObject *parent = nullptr);

    // Stores a new record of kind number `kind` (-1 playback log, -2 exam
    // result) for the course (lid, cid) and, unless queueOnly, sends it.
    // Returns the row id; 0 when the insert failed (the record is still sent,
    // and its delivery then deletes nothing).
    qint64 Add(int kind, const QByteArray &lid, const QByteArray &cid, const QByteArray &payload, bool queueOnly);
    // Sends a stored record; its row is deleted once the service accepts it.
    void Send(qint64 id, const QByteArray &record);
    // Sends every stored record, all at once; returns how many.
    int ResendAll();

signals:
    // A send has ended; delivered records have had their row deleted.
    void Finished(qint64 id, bool delivered);

private:
    QNetworkAccessManager &m_network;
};
