#pragma once

#include "MediaFile.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QThread>

#include <atomic>
#include <functional>
#include <mutex>

class QNetworkAccessManager;
class QNetworkReply;
struct SharedFile;

// Continues an incomplete media file from the numbered content servers by
// byte ranges while it plays. Lives in its own thread with its own network
// access manager; the decoder thread prepares and aborts it and polls its
// state.
class Downloader : public QObject
{
    Q_OBJECT

public:
    // chunkWritten is called in the downloader thread after every chunk.
    Downloader(SharedFile &file, std::function<void()> chunkWritten);
    ~Downloader() override;

    // Decoder thread. The server-side folder of the course, ending with "/".
    void SetContentPath(const QString &contentPath);
    // Decoder thread, with the shared file open read-write. Starts fetching
    // when the file is incomplete; true when reading may begin at once.
    // Throws EX 581 (unknown version) and 14 (not enough free space).
    bool Prepare(const QString &fileName, qint64 mediaSize, int mask);
    // Decoder thread: ends the fetch; no request starts after it returns.
    void AbortAndWait();

    // Any thread.
    bool DataReady() const { return m_dataReady.load(); }
    int Error() const { return m_error.load(); }
    qint64 BytesOnDisk() const { return m_bytesOnDisk.load(); }
    // The version of the bytes on disk; it changes when the file starts over.
    int Version() const { return m_version.load(); }
    int HeaderLength() const { return media::HeaderLength(m_version.load()); }
    QString ErrorText() const;

private:
    // Downloader thread only.
    Q_INVOKABLE void Start();
    Q_INVOKABLE void FetchNext(quint64 generation);
    // With m_requestLock held.
    void SendRequest(quint64 generation);
    // With m_requestLock held: empties the file to fetch it again in the
    // current version; false when the file cannot be cut.
    bool CutFile();
    // With the file lock held: the version of the file's first byte.
    bool TakeVersion(int version);
    Q_INVOKABLE void AbortReply();
    Q_INVOKABLE void Shutdown();
    void OnData(QNetworkReply *reply);
    void OnFinished(QNetworkReply *reply, quint64 generation, int position, int serverCount, const QString &host);
    void RetryLater(quint64 generation, int steps);
    void Fail(int code);
    void SetErrorText(const QString &text);

    SharedFile &m_file;
    QThread m_thread;

    // Any thread (atomic).
    std::atomic<bool> m_requestRunning{false};
    std::atomic<bool> m_abort{false};
    std::atomic<bool> m_dataReady{false};
    std::atomic<int> m_error{0};
    std::atomic<int> m_version{3};
    std::atomic<qint64> m_bytesOnDisk{0};
    std::atomic<qint64> m_totalSize{0};
    std::atomic<qint64> m_mediaSize{0};
    // Bumped by every Prepare so that retries of an earlier item are dropped.
    std::atomic<quint64> m_generation{0};

    // Guarded by m_requestLock: a request is built and sent, or an abort
    // waits for the running one, never both.
    std::mutex m_requestLock;
    QList<int> m_servers;
    int m_counter = 0;
    QString m_contentPath;
    QString m_remotePath;

    mutable std::mutex m_textLock;
    QString m_errorText; // guarded by m_textLock

    // Downloader thread only.
    QNetworkAccessManager *m_network = nullptr;
    QNetworkReply *m_reply = nullptr;
    QByteArray m_chunk;
    const std::function<void()> m_chunkWritten;
};
