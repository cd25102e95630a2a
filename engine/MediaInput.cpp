#include "MediaInput.h"

#include <QDir>

extern "C" {
#include <libavformat/avio.h>
#include <libavutil/error.h>
}

#include <algorithm>

namespace {
constexpr qint64 kMiB = 1024 * 1024;
}

MediaInput::MediaInput(Hooks hooks)
    : m_hooks(std::move(hooks))
    , m_fetch(m_file, [this] { ReportDownloaded(); })
{
}

MediaInput::~MediaInput()
{
    Close();
}

void MediaInput::ThrowIfStopped() const
{
    if (m_hooks.stopRequested())
        throw EX(0);
}

void MediaInput::Open(const QString &folder, const media::Variant &variant)
{
    Close();
    m_pending.reset();
    m_pos = 0;
    m_mediaSize = variant.mediaSize;
    m_headerLength = media::HeaderLength(media::kCurrentVersion);
    m_reported = -1;
    {
        std::lock_guard<std::mutex> lock(m_indexLock);
        m_index.clear();
        m_indexStart = 0;
        m_duration = 0;
    }

    m_file.file.setFileName(QDir(folder).filePath(variant.fileName));
    // Unbuffered: the fetch writes and the demuxer reads through one object.
    if (!m_file.file.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
        throw EX(11, int(m_file.file.error()));

    if (!m_fetch.Prepare(variant.fileName, variant.mediaSize, variant.mask)) {
        // Wait for the whole header, not just the first chunk: a short first
        // chunk would otherwise read as a damaged file.
        const qint64 complete = variant.mediaSize + media::HeaderLength(media::kCurrentVersion);
        while (!m_fetch.DataReady()
               || (m_fetch.BytesOnDisk() < media::kHeaderProbe && m_fetch.BytesOnDisk() < complete)) {
            if (m_hooks.stopRequested())
                throw EX(0, int(m_file.file.error()));
            if (m_fetch.Error())
                throw EX(m_fetch.Error(), int(m_file.file.error()));
            m_hooks.loading(0, m_fetch.ErrorText());
            m_file.WaitForChange(media::kPollMs);
        }
    }

    QByteArray header;
    {
        std::lock_guard<std::mutex> lock(m_file.lock);
        if (!m_file.file.seek(0))
            throw EX(12, int(m_file.file.error()));
        header = m_file.file.read(media::kHeaderProbe);
    }
    if (header.size() < media::kShortestHeader)
        throw EX(12, 99);
    const int length = media::HeaderLength(quint8(header.at(0)));
    if (length < 0)
        throw EX(581);
    m_headerLength = length;
}

void MediaInput::Close()
{
    m_fetch.AbortAndWait();
    std::lock_guard<std::mutex> lock(m_file.lock);
    if (m_file.file.isOpen())
        m_file.file.close();
}

int MediaInput::ReadPacket(void *opaque, uint8_t *buffer, int size)
{
    auto *self = static_cast<MediaInput *>(opaque);
    try {
        return self->Read(buffer, size);
    } catch (const EX &error) {
        self->m_pending = error;
        return AVERROR_EXIT;
    }
}

int64_t MediaInput::SeekPacket(void *opaque, int64_t offset, int whence)
{
    auto *self = static_cast<MediaInput *>(opaque);
    if (self->m_hooks.stopRequested()) {
        self->m_pending = EX(0);
        return AVERROR_EXIT;
    }
    if (whence & AVSEEK_SIZE)
        return self->m_mediaSize;
    self->m_pos = offset;
    return 0;
}

void MediaInput::RaisePending()
{
    if (!m_pending)
        return;
    const EX error = *m_pending;
    m_pending.reset();
    throw error;
}

int MediaInput::Read(uint8_t *buffer, int size)
{
    ThrowIfStopped();
    const qint64 at = m_headerLength + m_pos;
    const qint64 onDisk = m_fetch.BytesOnDisk();
    // A complete file has nothing to wait for.
    if (onDisk < TotalSize() && onDisk - at < kBufferSize) {
        WaitWhileStarved();
        if (m_hooks.seekRequested())
            return AVERROR(EAGAIN);
    }

    qint64 got = 0;
    {
        std::lock_guard<std::mutex> lock(m_file.lock);
        if (!m_file.file.seek(at))
            throw EX(12, int(m_file.file.error()));
        got = m_file.file.read(reinterpret_cast<char *>(buffer), size);
        if (got < 0)
            throw EX(12, int(m_file.file.error()));
    }
    m_pos += got;
    return got > 0 ? int(got) : AVERROR_EOF;
}

// The reader has less than one buffer ahead: let the player use up what it
// has, then wait for the read-ahead (or the rest of the file) to arrive, so
// playback resumes without stuttering chunk by chunk.
void MediaInput::WaitWhileStarved()
{
    while (!m_hooks.playerDrained()) {
        ThrowIfStopped();
        if (m_hooks.seekRequested())
            return;
        m_file.WaitForChange(media::kPollMs);
    }
    const qint64 start = m_fetch.BytesOnDisk();
    const qint64 at = m_headerLength + m_pos;
    const qint64 target =
        std::min(TotalSize() - start, m_hooks.cacheMiB() * kMiB + std::max<qint64>(at - start, 0));
    for (;;) {
        if (m_hooks.stopRequested())
            throw EX(0, int(m_file.file.error()));
        if (m_hooks.seekRequested())
            break;
        const qint64 arrived = m_fetch.BytesOnDisk() - start;
        if (arrived >= target)
            break;
        if (m_fetch.Error())
            throw EX(m_fetch.Error(), int(m_file.file.error()));
        m_hooks.loading(double(arrived) / double(target), m_fetch.ErrorText());
        m_file.WaitForChange(media::kPollMs);
    }
    m_hooks.loading(1, QString());
}

void MediaInput::SetIndex(const QList<media::IndexEntry> &entries, int timeBaseNum, int timeBaseDen,
                          int durationSeconds)
{
    {
        std::lock_guard<std::mutex> lock(m_indexLock);
        m_index = entries;
        m_timeBaseNum = timeBaseNum;
        m_timeBaseDen = timeBaseDen;
        m_duration = durationSeconds;
        m_indexStart = 0;
    }
    ReportDownloaded();
}

void MediaInput::ReportDownloaded()
{
    int seconds = -1;
    {
        std::lock_guard<std::mutex> lock(m_indexLock);
        if (m_timeBaseDen == 0 && m_duration == 0)
            return; // not open yet
        const qint64 streamBytes = m_fetch.BytesOnDisk() - m_headerLength;
        seconds = media::DownloadedUpTo(m_index, m_timeBaseNum, m_timeBaseDen, streamBytes, m_mediaSize, m_duration,
                                        m_indexStart);
    }
    int last = m_reported.load();
    while (seconds > last) {
        if (m_reported.compare_exchange_weak(last, seconds)) {
            if (m_hooks.downloading)
                m_hooks.downloading(seconds);
            break;
        }
    }
}
