#include "SDownloader.h"

#include "DownloadCodes.h"
#include "DownloadRequest.h"
#include "MediaFile.h"
#include "Platform.h"

#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <algorithm>

namespace {
// Bytes moved from the reply to the file per write; the reply holds at most
// two such pieces, so memory stays flat whatever the file size.
constexpr int kChunkSize = 1024 * 1024;
constexpr qint64 kReplyBuffer = 2 * kChunkSize;
// Media files are limited to 2 GiB - 1 bytes.
constexpr qint64 kMediaSizeLimit = qint64(1) << 31;
// Progress goes to the interface in steps of a permille, so that a fast
// loopback download does not flood the interface thread with reports.
constexpr int kProgressSteps = 1000;
}

SDownloader::SDownloader()
{
    setObjectName(QStringLiteral("SDownloader"));
    moveToThread(this);
    start();
    QMetaObject::invokeMethod(this, "SetUp", Qt::QueuedConnection);
}

SDownloader::~SDownloader()
{
    m_running = false;
    QMetaObject::invokeMethod(this, "Stop", Qt::QueuedConnection);
    QMetaObject::invokeMethod(this, "TearDown", Qt::BlockingQueuedConnection);
    quit();
    wait();
}

void SDownloader::SetUp()
{
    m_network = new QNetworkAccessManager;
    m_network->setAutoDeleteReplies(true);
    m_network->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    m_file = new QFile;
    m_chunk.resize(kChunkSize);
}

void SDownloader::TearDown()
{
    delete m_network; // and with it any reply not yet deleted
    m_network = nullptr;
    m_reply = nullptr;
    delete m_file;
    m_file = nullptr;
}

void SDownloader::SetRetryWait(int steps, int stepMs)
{
    m_retrySteps = steps;
    m_retryStepMs = stepMs;
}

void SDownloader::SetTransferTimeout(int ms)
{
    m_transferTimeoutMs = ms;
}

void SDownloader::StartJob(qint64 rowId, const QString &addressTemplate, const QString &filePath, qint64 mediaSize)
{
    // Busy before the job is queued, so that no second job can start.
    m_busy = true;
    m_running = true;
    QMetaObject::invokeMethod(this, "RunJob", Qt::QueuedConnection, Q_ARG(qint64, rowId),
                              Q_ARG(QString, addressTemplate), Q_ARG(QString, filePath), Q_ARG(qint64, mediaSize));
}

void SDownloader::StopJob()
{
    m_running = false;
    QMetaObject::invokeMethod(this, "Stop", Qt::QueuedConnection);
}

void SDownloader::Stop()
{
    if (m_reply)
        m_reply->abort(); // its end, with running cleared, ends the job
}

void SDownloader::RunJob(qint64 rowId, const QString &addressTemplate, const QString &filePath, qint64 mediaSize)
{
    m_rowId = rowId;
    m_template = addressTemplate;
    m_mediaSize = mediaSize;
    m_total = 0;
    m_code = downloads::kIncomplete;
    m_emptyAnswers = 0;
    m_fruitlessAnswers = 0;
    m_writeFailures = 0;
    m_reportedPermille = -1;

    if (mediaSize < 0 || mediaSize >= kMediaSizeLimit) {
        m_busy = false;
        emit Report(rowId, 0.0, downloads::kSizeInvalid, 0);
        return;
    }
    m_file->setFileName(filePath);
    if (!m_file->open(QIODevice::ReadWrite | QIODevice::Unbuffered)) {
        m_code = downloads::kFileOpen;
        EndJob(0.0);
        return;
    }

    qint64 size = m_file->size();
    int version = media::kCurrentVersion;
    if (size > 0) {
        char first = 0;
        version = m_file->read(&first, 1) == 1 ? quint8(first) : 0;
    }
    // A first byte of no known version gives no header length: the file
    // cannot be continued, only fetched again.
    if (media::HeaderLength(version) < 0) {
        if (!StartOver()) {
            m_code = downloads::kFileOpen;
            EndJob(0.0);
            return;
        }
        size = 0;
        version = media::kCurrentVersion;
    }
    m_version = version;
    m_total = media::HeaderLength(version) + mediaSize;
    if (size >= m_total) {
        m_code = downloads::kNoError;
        EndJob(1.0);
        return;
    }
    if (!m_file->seek(size)) {
        m_code = downloads::kFileOpen;
        EndJob(Progress());
        return;
    }
    if (!RoomForTheRest()) {
        m_code = downloads::kNoSpace;
        EndJob(Progress());
        return;
    }

    ReportProgress();
    m_host = 0;
    m_retry = 0;
    SendRequest();
}

void SDownloader::SendRequest()
{
    if (!m_running) {
        EndJob(Progress());
        return;
    }
    // The volume may have filled up since the last attempt.
    if (!RoomForTheRest()) {
        m_code = downloads::kNoSpace;
        EndJob(Progress());
        return;
    }
    QNetworkRequest request(downloads::RangeAddress(m_template, m_host, m_retry, m_version, m_file->pos()));
    request.setTransferTimeout(m_transferTimeoutMs);
    m_replyWrote = false;
    m_replyWriteFailed = false;
    QNetworkReply *reply = m_network->get(request);
    reply->setReadBufferSize(kReplyBuffer);
    m_reply = reply;
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] { OnData(reply); });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { OnFinished(reply); });
}

void SDownloader::OnData(QNetworkReply *reply)
{
    // Left unread: a stop aborts the reply, an error or a 3xx is decided at its end.
    if (!m_running || reply->error() != QNetworkReply::NoError
        || reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() >= 300)
        return;
    for (;;) {
        const qint64 got = reply->read(m_chunk.data(), m_chunk.size());
        if (got <= 0)
            break;
        const qint64 at = m_file->pos();
        // From offset 0 the server sends its whole file in its own version,
        // whatever was asked: the header length follows from its first byte.
        if (at == 0) {
            const int version = quint8(m_chunk.at(0));
            if (media::HeaderLength(version) >= 0) {
                m_version = version;
                m_total = media::HeaderLength(version) + m_mediaSize;
            }
        }
        if (m_file->write(m_chunk.constData(), got) != got) {
            m_code = downloads::kFileWrite;
            m_replyWriteFailed = true;
            // The file stays a prefix of the server's file.
            m_file->resize(at);
            m_file->seek(at);
            reply->abort();
            return;
        }
        m_replyWrote = true;
        m_emptyAnswers = 0;
        m_fruitlessAnswers = 0;
    }
    ReportProgress();
}

void SDownloader::OnFinished(QNetworkReply *reply)
{
    // Bytes still buffered when the reply ends belong to the file too.
    if (reply->bytesAvailable() > 0)
        OnData(reply);
    const QNetworkReply::NetworkError error = reply->error();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (m_reply == reply)
        m_reply = nullptr;

    if (m_file->size() >= m_total) {
        m_code = downloads::kNoError;
        EndJob(1.0);
        return;
    }
    if (!m_running) {
        EndJob(Progress());
        return;
    }
    // A full volume fails every attempt alike: code 3 stays for the end.
    if (m_replyWriteFailed && ++m_writeFailures >= downloads::kMaxWriteFailures) {
        EndJob(Progress());
        return;
    }
    // Read from the status itself: with manual redirects a 3xx arrives
    // without an error. It names the host to ask next.
    if (status >= 300 && status < 400) {
        if (!CountFruitless(false)) {
            m_code = downloads::kNoData;
            EndJob(Progress());
            return;
        }
        m_host = status - 300;
        m_retry = 0;
        SendRequest();
        return;
    }
    if (status >= 400) {
        // The server cannot continue this file: fetch it again from the
        // start.
        if (status == 400 && m_file->size() > 0 && StartOver()) {
            m_host = 0;
            m_retry = 0;
            SendRequest();
            return;
        }
        // An empty file has nothing to start over: asked again after the
        // wait, as for an answer without data, until those are too many.
        if (status != 400 || m_file->size() > 0 || !CountFruitless(true)) {
            m_code = status;
            EndJob(Progress());
            return;
        }
        RetryAfterWait();
        return;
    }
    if (error == QNetworkReply::NoError && m_replyWrote) {
        // Ended early but brought data: the list starts the row again.
        EndJob(Progress());
        return;
    }
    // A failed transfer, or an answer without a byte that would otherwise
    // make the list restart the row at once: both wait and retry.
    if (error == QNetworkReply::NoError && !CountFruitless(true)) {
        m_code = downloads::kNoData;
        EndJob(Progress());
        return;
    }
    RetryAfterWait();
}

bool SDownloader::StartOver()
{
    if (!m_file->resize(0) || !m_file->seek(0))
        return false;
    m_version = media::kCurrentVersion;
    m_total = media::HeaderLength(m_version) + m_mediaSize;
    return true;
}

void SDownloader::RetryAfterWait()
{
    // Read at every step: a wait already under way follows a new setting.
    for (int i = 0; i < m_retrySteps && m_running; ++i)
        m_sleep(m_retryStepMs);
    if (!m_running) {
        EndJob(Progress());
        return;
    }
    ++m_retry;
    SendRequest();
}

bool SDownloader::RoomForTheRest() const
{
    const qint64 free = Platform::Get().FreeSpace(QFileInfo(*m_file).absoluteFilePath());
    return free < 0 || free - (m_total - m_file->size()) >= 0;
}

bool SDownloader::CountFruitless(bool empty)
{
    ++m_fruitlessAnswers;
    if (empty)
        ++m_emptyAnswers;
    return m_fruitlessAnswers < downloads::kMaxFruitlessAnswers && m_emptyAnswers < downloads::kMaxEmptyAnswers;
}

double SDownloader::Progress() const
{
    return m_total > 0 ? std::min(1.0, double(m_file->size()) / double(m_total)) : 0.0;
}

void SDownloader::ReportProgress()
{
    const double progress = Progress();
    const int permille = int(progress * kProgressSteps);
    // A share of 1 is said only by the final report, which the list takes as done.
    if (permille == m_reportedPermille || progress >= 1.0)
        return;
    m_reportedPermille = permille;
    emit Report(m_rowId, progress, downloads::kNoError, 0);
}

void SDownloader::EndJob(double progress)
{
    const int value = int(m_file->error());
    m_file->close();
    // Clear before the report, so that the list sees the worker idle when it
    // starts the next row from it.
    m_busy = false;
    emit Report(m_rowId, progress, m_code, value);
}
