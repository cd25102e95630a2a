#include "MediaInput.h"

#include <QDir>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/mem.h>
}

#include <algorithm>
#include <mutex>

namespace {
constexpr qint64 kMiB = 1024 * 1024;
// The most FFmpeg may take in one piece. A media file is course data: its
// tables may claim counts that ask for gigabytes (a 13 KB MP4 asked the
// demuxer for 1.3 GB). An 8K picture in 16-bit RGBA takes 265 MB; the index
// of a lesson of many hours a few tens of MB.
constexpr size_t kMaxFfmpegAllocation = 320 * kMiB;

void LimitFfmpegAllocations()
{
    static std::once_flag once;
    std::call_once(once, [] { av_max_alloc(kMaxFfmpegAllocation); });
}
}

MediaInput::MediaInput(Hooks hooks)
    : m_hooks(std::move(hooks))
    , m_fetch(m_file, [this] { ReportDownloaded(); })
{
    // Every demuxer and decoder of a media item reads through an input.
    LimitFfmpegAllocations();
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
    m_reported = -1;
    {
        std::lock_guard<std::mutex> lock(m_indexLock);
        m_hasIndex = false;
        m_index.clear();
        m_timeBaseNum = 0;
        m_timeBaseDen = 0;
        m_duration = 0;
        m_indexStart = 0;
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
    const media::HeaderCheck check = media::CheckHeader(header);
    if (check == media::HeaderCheck::Short)
        throw EX(12, 99);
    if (check == media::HeaderCheck::UnknownVersion)
        throw EX(581);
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

int MediaInput::ReadFrame(AVFormatContext *format, AVPacket *packet)
{
    // The I/O context keeps a try-again answer as its error and end flag;
    // left there, a demuxer that meets the end of the file later (Matroska)
    // reports that error in place of the end.
    if (format->pb && format->pb->error == AVERROR(EAGAIN)) {
        format->pb->error = 0;
        format->pb->eof_reached = 0;
    }
    const int result = av_read_frame(format, packet);
    RaisePending();
    return result;
}

int MediaInput::Read(uint8_t *buffer, int size)
{
    for (;;) {
        ThrowIfStopped();
        const qint64 onDisk = m_fetch.BytesOnDisk();
        // A complete file has nothing to wait for.
        if (onDisk < TotalSize() && onDisk - (HeaderLength() + m_pos) < kBufferSize) {
            WaitWhileStarved();
            if (m_hooks.seekRequested())
                return AVERROR(EAGAIN);
        }

        qint64 got = 0;
        {
            std::lock_guard<std::mutex> lock(m_file.lock);
            // The fetch changes the file only under this lock: its length
            // and version are read here together with the bytes.
            const qint64 at = HeaderLength() + m_pos;
            const qint64 now = m_fetch.BytesOnDisk();
            if (at >= now && now < TotalSize())
                continue; // the file was cut to start over meanwhile
            if (!m_file.file.seek(at))
                throw EX(12, int(m_file.file.error()));
            got = m_file.file.read(reinterpret_cast<char *>(buffer), size);
            if (got < 0)
                throw EX(12, int(m_file.file.error()));
        }
        m_pos += got;
        return got > 0 ? int(got) : AVERROR_EOF;
    }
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
    qint64 start = -1, target = 0;
    for (;;) {
        if (m_hooks.stopRequested())
            throw EX(0, int(m_file.file.error()));
        if (m_hooks.seekRequested())
            break;
        const qint64 onDisk = m_fetch.BytesOnDisk();
        // Measured again when the file was cut to start over in another
        // version (with another header length).
        if (onDisk < start || start < 0) {
            start = onDisk;
            const qint64 at = HeaderLength() + m_pos;
            target = std::min(TotalSize() - start, m_hooks.cacheMiB() * kMiB + std::max<qint64>(at - start, 0));
        }
        const qint64 arrived = onDisk - start;
        if (arrived >= target || onDisk >= TotalSize())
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
        m_hasIndex = true;
    }
    ReportDownloaded();
}

void MediaInput::ReportDownloaded()
{
    int seconds = -1;
    {
        std::lock_guard<std::mutex> lock(m_indexLock);
        if (!m_hasIndex)
            return;
        const qint64 streamBytes = m_fetch.BytesOnDisk() - HeaderLength();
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
