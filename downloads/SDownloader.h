#pragma once

#include <QFile>
#include <QString>
#include <QThread>

#include <atomic>
#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

// The offline download worker: fetches one media file at a time from the
// numbered content servers by byte ranges, appending to the file already in
// the course folder, so that a download continues where it or streaming
// playback stopped. The object lives in its own thread; the download list
// talks to it only through StartJob/StopJob and the two flags, and hears
// back through Report.
class SDownloader : public QThread
{
    Q_OBJECT

public:
    // Moves itself to its own thread, starts it and queues its set-up.
    SDownloader();
    ~SDownloader() override;

    // Interface thread. Sets busy and running, then queues the job. rowId
    // comes back with every report of the job. addressTemplate is
    // "http%1://dl%2" + the course's content path + the file name.
    void StartJob(qint64 rowId, const QString &addressTemplate, const QString &filePath, qint64 mediaSize);
    // Interface thread: clears running and queues a stop; the job ends with
    // its final report.
    void StopJob();

    // Any thread.
    bool Busy() const { return m_busy.load(); }
    bool Running() const { return m_running.load(); }

    // Before the first job (tests): the retry wait is steps x stepMs
    // (150 x 100 ms), the transfer time-out applies to new requests.
    void SetRetryWait(int steps, int stepMs);
    void SetTransferTimeout(int ms);
    // Before the first job (tests): how the retry wait passes one step of
    // ms milliseconds; called in the worker thread. The thread's sleep by
    // default.
    void SetSleep(std::function<void(int ms)> sleep) { m_sleep = std::move(sleep); }

signals:
    // Worker thread; connect queued. progress is the file's share of its
    // final size (1 when complete); code and value as in DownloadCodes.h.
    // busy is already clear when a job's final report is emitted.
    void Report(qint64 rowId, double progress, int code, int value);

private:
    Q_INVOKABLE void SetUp();
    Q_INVOKABLE void RunJob(qint64 rowId, const QString &addressTemplate, const QString &filePath,
                            qint64 mediaSize);
    Q_INVOKABLE void Stop();
    Q_INVOKABLE void TearDown();

    // Worker thread only.
    void SendRequest();
    void OnData(QNetworkReply *reply);
    void OnFinished(QNetworkReply *reply);
    // Empties the file so that it is fetched whole in the newest version.
    bool StartOver();
    // Sleeps through the retry wait, then asks again on the same host; the
    // job ends instead when it was stopped meanwhile.
    void RetryAfterWait();
    // The volume still has room for the rest of the file (or says nothing).
    bool RoomForTheRest() const;
    // An answer that brought no byte; false once such answers are too many.
    bool CountFruitless(bool empty);
    void ReportProgress();
    // Closes the file, clears busy, then the final report with the file's error.
    void EndJob(double progress);
    double Progress() const;

    std::atomic<bool> m_busy{false};
    std::atomic<bool> m_running{false};
    std::atomic<int> m_retrySteps{150};
    std::atomic<int> m_retryStepMs{100};
    std::atomic<int> m_transferTimeoutMs{30000};
    std::function<void(int ms)> m_sleep = [](int ms) { QThread::msleep(ulong(ms)); };

    // Worker thread only.
    QNetworkAccessManager *m_network = nullptr;
    QNetworkReply *m_reply = nullptr;
    QFile *m_file = nullptr;
    QByteArray m_chunk;

    // The current job, worker thread only.
    qint64 m_rowId = 0;
    QString m_template;
    qint64 m_mediaSize = 0;
    qint64 m_total = 0;
    int m_code = -1;
    // The request in flight: version byte, host and retry count.
    int m_version = 3;
    int m_host = 0;
    int m_retry = 0;
    bool m_replyWrote = false;
    bool m_replyWriteFailed = false;
    int m_writeFailures = 0;
    int m_emptyAnswers = 0;
    int m_fruitlessAnswers = 0;
    int m_reportedPermille = -1;
};
