#pragma once

#include "Downloader.h"
#include "EX.h"
#include "MediaFile.h"
#include "SharedFile.h"

#include <QList>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>

struct AVFormatContext;
struct AVPacket;

// The byte source of the demuxer: the media file of the open item, continued
// from the content servers while it is read. Used by the decoder thread; the
// fetch runs in the Downloader's thread.
class MediaInput
{
public:
    // How the input learns about the rest of the engine. All are called in
    // the decoder thread, except downloading, which may come from the
    // Downloader's thread.
    struct Hooks
    {
        std::function<bool()> stopRequested;
        std::function<bool()> seekRequested;
        // The player has played everything queued, or has stopped.
        std::function<bool()> playerDrained;
        std::function<void(double fraction, const QString &text)> loading;
        std::function<void(int seconds)> downloading;
        // Read-ahead after a stall, in MiB.
        std::function<int()> cacheMiB;
    };

    explicit MediaInput(Hooks hooks);
    ~MediaInput();
    MediaInput(const MediaInput &) = delete;
    MediaInput &operator=(const MediaInput &) = delete;

    void SetContentPath(const QString &contentPath) { m_fetch.SetContentPath(contentPath); }

    // Opens (creating it if needed) the variant's file in folder, starts the
    // fetch when it is incomplete and waits until its header can be read.
    // Throws EX.
    void Open(const QString &folder, const media::Variant &variant);
    // Ends the fetch and closes the file.
    void Close();

    // Follows the file: a file fetched again in another version gets
    // another header length while it plays.
    int HeaderLength() const { return m_fetch.HeaderLength(); }
    qint64 MediaSize() const { return m_mediaSize; }
    qint64 TotalSize() const { return HeaderLength() + m_mediaSize; }
    const Downloader &Fetch() const { return m_fetch; }

    // Callbacks of the demuxer's custom I/O (opaque = this). They never
    // throw: a failure is kept and RaisePending() throws it once the
    // demuxer call has returned.
    static int ReadPacket(void *opaque, uint8_t *buffer, int size);
    static int64_t SeekPacket(void *opaque, int64_t offset, int whence);
    void RaisePending();
    bool HasPending() const { return m_pending.has_value(); }
    // The demuxer's next packet, read through these callbacks; throws the
    // failure of a callback.
    int ReadFrame(AVFormatContext *format, AVPacket *packet);

    // The audio stream's index, for the downloaded-up-to time (decoder thread).
    void SetIndex(const QList<media::IndexEntry> &entries, int timeBaseNum, int timeBaseDen, int durationSeconds);

    // Demuxer I/O buffer and the low-water mark of the reader.
    static constexpr int kBufferSize = 131072;

private:
    int Read(uint8_t *buffer, int size);
    void WaitWhileStarved();
    void ThrowIfStopped() const;
    void ReportDownloaded();

    Hooks m_hooks;
    SharedFile m_file;
    Downloader m_fetch;

    // Written by the decoder thread between items, read by both.
    std::atomic<qint64> m_mediaSize{0};
    // Decoder thread only.
    qint64 m_pos = 0;
    std::optional<EX> m_pending;

    // The index snapshot, read by the Downloader's thread after each chunk.
    std::mutex m_indexLock;
    // Guarded by m_indexLock; nothing is reported before the item's index is set.
    bool m_hasIndex = false;
    QList<media::IndexEntry> m_index;
    int m_timeBaseNum = 0, m_timeBaseDen = 0, m_duration = 0, m_indexStart = 0;
    std::atomic<int> m_reported{-1};
};
