/*
 * Appends the missing tail of a media file, fetched from content servers by HTTP range requests.
 * Prepare settles the file's version and sizes in the caller's thread and queues FetchNext to the
 * downloader thread. There SendRequest picks a server, OnData writes what arrives, and OnFinished
 * chooses between done, another server, a retry and failure. The generation number ties a queued
 * step to the Prepare that caused it, so steps left over from an earlier item drop out. Where both
 * locks are held, m_requestLock is taken before the file lock.
 */
#include "Downloader.h"

#include "EX.h"
#include "MediaFile.h"
#include "Platform.h"
#include "SharedFile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

Q_LOGGING_CATEGORY(lcFetch, "quillmoret.engine.fetch", QtWarningMsg)

namespace {
constexpr qint64 kMiB = 1024 * 1024;
// Bytes moved from the reply to the file per write; the reply keeps at most
// a few of these buffered, so memory stays flat however fast the server is.
// Larger pieces mean fewer writes and wake-ups (see docs/performance.md).
constexpr int kChunkSize = 1024 * 1024;
// 8 MiB with the present chunk size. A full buffer holds back the transfer until OnData drains it.
constexpr qint64 kReplyBuffer = 8 * kChunkSize;
const QChar kLeftToRightMark(0x200E);
}

Downloader::Downloader(SharedFile &file, std::function<void()> chunkWritten)
    : m_file(file)
    , m_chunkWritten(std::move(chunkWritten))
{
    m_thread.setObjectName(QStringLiteral("Downloader"));
    // From here queued calls, timers and reply signals run in the downloader thread. Start creates
    // the network manager there because it must live in the thread that uses it.
    moveToThread(&m_thread);
    m_thread.start(QThread::InheritPriority);
    QMetaObject::invokeMethod(this, "Start", Qt::QueuedConnection);
}

Downloader::~Downloader()
{
    m_abort = true;
    // Makes a retry whose timer is still running drop out in SendRequest.
    m_generation++;
    // Blocks until the network objects are gone, so this must not run in the downloader thread
    // itself, and the event loop may quit only afterwards.
    QMetaObject::invokeMethod(this, "Shutdown", Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

void Downloader::Shutdown()
{
    AbortReply();
    delete m_network;
    m_network = nullptr;
}

void Downloader::Start()
{
    m_network = new QNetworkAccessManager;
    m_network->setAutoDeleteReplies(true);
    // Redirects are not followed: a 3xx status reaches OnFinished, which drops that server.
    m_network->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    m_chunk.resize(kChunkSize);
}

void Downloader::SetContentPath(const QString &contentPath)
{
    std::unique_lock<std::mutex> lock(m_requestLock);
    m_contentPath = contentPath;
}

QString Downloader::ErrorText() const
{
    std::lock_guard<std::mutex> lock(m_textLock);
    return m_errorText;
}

void Downloader::SetErrorText(const QString &text)
{
    std::lock_guard<std::mutex> lock(m_textLock);
    m_errorText = text;
}

bool Downloader::Prepare(const QString &fileName, qint64 mediaSize, int mask)
{
    std::unique_lock<std::mutex> lock(m_requestLock);
    // Taken under the lock, so a request is sent wholly before or wholly after the switch to the
    // new item.
    const quint64 generation = ++m_generation;
    m_abort = false;
    m_dataReady = false;
    m_error = 0;
    m_counter = 0;
    SetErrorText(QString());

    const qint64 length = m_file.file.size();
    int version = media::kCurrentVersion;
    // An empty file has no version byte yet; the current version is assumed until TakeVersion
    // reads the first byte received.
    if (length > 0) {
        std::unique_lock<std::mutex> fileLock(m_file.lock);
        char first = 0;
        if (!m_file.file.seek(0) || m_file.file.read(&first, 1) != 1)
            throw EX(12, int(m_file.file.error()));
        version = quint8(first);
    }
    if (media::HeaderLength(version) < 0)
        throw EX(581);
    m_version = version;
    m_bytesOnDisk = length;
    m_mediaSize = mediaSize;
    const qint64 total = mediaSize + media::HeaderLength(version);
    m_totalSize = total;
    if (length >= total) {
        m_dataReady = true;
        return true;
    }

    const QString path = QFileInfo(m_file.file).absoluteFilePath();
    const qint64 need = total - length;
    const qint64 free = Platform::Get().FreeSpace(path);
    // A negative free size skips the check. With 5 MiB needed and 2 MiB free, the error carries 3.
    if (free >= 0 && free - need < 0)
        throw EX(14, int((need - free) / kMiB), Platform::Get().VolumeName(path) + kLeftToRightMark);

    m_servers = media::ServersFromMask(mask);
    media::ShuffleServers(m_servers, media::ShuffleRandom());
    m_remotePath = m_contentPath + fileName;
    // Start was queued in the constructor, so it has run by then. FetchNext also waits for
    // m_requestLock until Prepare returns.
    QMetaObject::invokeMethod(this, "FetchNext", Qt::QueuedConnection, Q_ARG(quint64, generation));

    // The beginning is already on disk, so playing can start while the tail arrives. A file in
    // another version can still be emptied after a 500 and has to wait for a written chunk.
    if (version == media::kCurrentVersion && length >= media::kHeaderProbe) {
        m_dataReady = true;
        return true;
    }
    return false;
}

void Downloader::FetchNext(quint64 generation)
{
    std::unique_lock<std::mutex> lock(m_requestLock);
    SendRequest(generation);
}

void Downloader::SendRequest(quint64 generation)
{
    if (m_abort || generation != m_generation || !m_network)
        return;
    if (m_servers.isEmpty()) {
        Fail(580);
        return;
    }
    const int n = m_servers.size();
    const int counter = m_counter++;
    const int host = media::HostNumber(m_servers, counter);
    QNetworkRequest request(media::RangeRequestUrl(host, m_remotePath, m_bytesOnDisk, counter, m_version));
    request.setTransferTimeout(media::RequestTimeoutMs(counter, n));
    m_requestRunning = true;
    QNetworkReply *reply = m_network->get(request);
    reply->setReadBufferSize(kReplyBuffer);
    m_reply = reply;
    // Remembered at sending time, with n, for OnFinished: request number 4 among 3 servers has
    // position 1.
    const int position = counter % n;
    const QString prefix = media::HostPrefix(host);
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] { OnData(reply); });
    connect(reply, &QNetworkReply::finished, this, [=] { OnFinished(reply, generation, position, n, prefix); });
}

void Downloader::OnData(QNetworkReply *reply)
{
    if (m_abort) {
        reply->abort();
        return;
    }
    // The body of a redirect or an error answer is not media data and must stay out of the file.
    if (reply->error() != QNetworkReply::NoError
        || reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() > 299)
        return;

    SetErrorText(QString());
    qint64 written = 0;
    for (;;) {
        const qint64 got = reply->read(m_chunk.data(), m_chunk.size());
        if (got <= 0)
            break;
        // Released after each chunk, so a reader of the shared file waits for one write at most,
        // not for the whole loop.
        std::unique_lock<std::mutex> fileLock(m_file.lock);
        const qint64 at = m_bytesOnDisk;
        // A range from 0 is the whole file in whatever version the server
        // holds; the header length follows from its first byte.
        if (at == 0 && !TakeVersion(quint8(m_chunk.at(0)))) {
            // Set before the reply is aborted: abort() emits finished at once, and OnFinished
            // would otherwise schedule a retry.
            m_abort = true;
            // Unlocked before abort() leads into OnFinished, which takes m_requestLock. Prepare
            // takes the two locks in the opposite order, so keeping this one could deadlock.
            fileLock.unlock();
            Fail(581);
            reply->abort();
            return;
        }
        if (!m_file.file.seek(at) || m_file.file.write(m_chunk.constData(), got) != got) {
            qCWarning(lcFetch) << "writing the media file failed:" << m_file.file.errorString();
            // Keep what is on disk a prefix of the server's file.
            m_file.file.resize(at);
            m_abort = true;
            fileLock.unlock();
            Fail(13);
            reply->abort();
            return;
        }
        // Advanced only after a complete write, because the next range request starts at this
        // offset.
        m_bytesOnDisk = at + got;
        written += got;
    }
    if (written == 0)
        return;
    // Set before Notify, so that a woken reader finds it true.
    m_dataReady = true;
    if (m_chunkWritten)
        m_chunkWritten();
    m_file.Notify();
}

void Downloader::OnFinished(QNetworkReply *reply, quint64 generation, int position, int serverCount,
                            const QString &host)
{
    const QNetworkReply::NetworkError error = reply->error();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Bytes still buffered when the reply ends are written first.
    if (!m_abort && error == QNetworkReply::NoError && status < 300 && reply->bytesAvailable() > 0)
        OnData(reply);
    if (m_reply == reply)
        m_reply = nullptr;
    // Cleared before m_requestLock is taken: AbortAndWait holds that lock while it polls this
    // flag, and the other order would hang both threads.
    m_requestRunning = false;

    // Prepare and AbortAndWait take this lock before the decoder thread
    // switches the shared file to another item: holding it with the
    // generation unchanged and no abort, the file is still this request's.
    std::unique_lock<std::mutex> lock(m_requestLock);
    if (m_abort || generation != m_generation) {
        m_file.Notify();
        return;
    }

    if (error == QNetworkReply::NoError && status < 300 && status > 0) {
        // A server that ends its answer early without an error leaves the
        // file short; that is retried like a broken connection.
        if (m_bytesOnDisk >= m_totalSize) {
            m_file.Notify();
            return;
        }
    } else if (status >= 300 && status < 400) {
        // Takes the redirecting server out of the list. Once the list is empty, SendRequest fails
        // with 580.
        if (position < m_servers.size())
            m_servers.removeAt(position);
        SendRequest(generation);
        return;
    } else if (status == 500 && m_version != media::kCurrentVersion) {
        // The servers hold the file only in another version: start over in
        // the current one.
        if (!CutFile()) {
            Fail(13);
            return;
        }
        // Called directly because the lock is already held; FetchNext would lock the same mutex
        // again.
        SendRequest(generation);
        return;
    } else if (status > 500) {
        Fail(status);
        return;
    }

    // Reached by short answers, broken connections, 4xx answers and a 500 for the current version.
    // The next request continues from the bytes on disk.
    const int steps = media::RetryPauseSteps(m_counter, serverCount);
    if (media::RetryIsReported(steps))
        SetErrorText(QCoreApplication::translate("QObject", "Error %1 while downloading from %2")
                         .arg(int(error))
                         .arg(host));
    RetryLater(generation, steps);
}

bool Downloader::CutFile()
{
    std::lock_guard<std::mutex> fileLock(m_file.lock);
    m_version = media::kCurrentVersion;
    m_bytesOnDisk = 0;
    m_totalSize = m_mediaSize + media::HeaderLength(media::kCurrentVersion);
    return m_file.file.resize(0);
}

bool Downloader::TakeVersion(int version)
{
    const int headerLength = media::HeaderLength(version);
    if (headerLength < 0)
        return false;
    m_version = version;
    // The header length depends on the version, so the total that marks completion has to follow
    // it.
    m_totalSize = m_mediaSize + headerLength;
    return true;
}

void Downloader::RetryLater(quint64 generation, int steps)
{
    // With this object as context, the timer fires in the downloader thread, and a stale
    // generation is dropped there.
    QTimer::singleShot(steps * media::kPollMs, this, [this, generation] { FetchNext(generation); });
}

void Downloader::AbortReply()
{
    if (m_reply)
        m_reply->abort();
}

void Downloader::AbortAndWait()
{
    // Held during the whole wait, so no request can be sent meanwhile; a FetchNext blocked here
    // sees m_abort afterwards.
    std::unique_lock<std::mutex> lock(m_requestLock);
    m_abort = true;
    QMetaObject::invokeMethod(this, "AbortReply", Qt::QueuedConnection);
    while (m_requestRunning)
        QThread::msleep(media::kPollMs);
}

void Downloader::Fail(int code)
{
    m_error = code;
    m_file.Notify();
}
