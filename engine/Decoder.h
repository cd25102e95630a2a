#pragma once

#include "AudioFormatChoice.h"
#include "ClipBuffer.h"
#include "FFmpegPtr.h"
#include "FilterGraphs.h"
#include "MediaInput.h"
#include "MediaItem.h"
#include "OverlayBlock.h"
#include "Player.h"

#include <QObject>
#include <QThread>

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

// The playback engine: one media item at a time, from opening its file to
// the last frame, as one job in its own thread. Driven by the interface
// thread through the calls below; reports only through its signals.
class Decoder : public QObject
{
    Q_OBJECT

public:
    Decoder();
    ~Decoder() override;

    // Interface thread.
    void Open(const MediaItem &item, int resumeSeconds);
    int PendingOpens() const { return m_pendingOpens.load(); }
    // An item is being opened: queued, or started but not yet playing.
    bool Opening() const { return m_opening.load() > 0; }
    void Seek(int seconds, int flags = 0);
    // The course whose items play next; -1 when an overlay picture failed.
    int SetCourse(const QString &mediaFolder, const QString &contentPath, const QByteArray &overlayBlock);
    void SetRate(double rate);
    void SetGain(double gain);
    void SetSize(int width, int height);
    // Sees every sound byte handed to the device (player thread). Set while no
    // item plays; for tests and measurements.
    void SetSoundTap(std::function<void(const char *bytes, int size)> tap);
    bool TogglePause(int mode);
    void Stop(bool join);

    // Any thread: what the open item uses, for the interface and for tests.
    int Duration() const { return m_duration.load(); }
    int DownloadedUpTo() const { return m_downloaded.load(); }
    bool IsOpen() const { return m_opened.load(); }
    // The whole item is read; the last frames are still playing.
    bool Draining() const { return m_draining.load(); }
    bool Paused() const { return m_player.Running() && !m_player.Playing(); }
    QString AudioFormatArgs() const;
    QString AudioSourceArgs() const;
    QString ScaleArgs() const;
    int GraphBuilds() const { return m_graphBuilds.load(); }
    int TempoCommands() const { return m_tempoCommands.load(); }
    int DroppedFrames() const { return m_droppedFrames.load(); }

signals:
    void Started(MediaItem item, int width, int height);
    void Downloading(int seconds);
    void Loading(double fraction, QString text = QString());
    void Playing(int seconds, bool afterSeek = false);
    void Paint(AVFrame *frame); // the receiver owns the frame
    void Error(int code, int value = 0, QString text = QString());
    // An open job has ended and let go of its media file; with no other job
    // pending the engine is idle.
    void Closed();

private:
    // Decoder thread only.
    Q_INVOKABLE void OpenJob(MediaItem item, int resumeSeconds, int stopGeneration);
    void OpenInput();
    void BuildGraphs();
    void DemuxLoop();
    void PerformSeek();
    void ApplyChanges();
    void EndOfMedia();
    void AudioStep(AVPacket *packet);
    void VideoStep(AVPacket *packet);
    void OverlayStep(AVFrame *frame);
    void Teardown();
    void RaiseIfStopped() const;

    QThread m_thread;
    Player m_player;
    MediaInput m_input;

    // Written by the interface thread, read by the decoder thread: each
    // value is stored before the flag that announces it.
    std::atomic<bool> m_stop{true};
    std::atomic<bool> m_seekPending{false};
    std::atomic<bool> m_rateChanged{false};
    std::atomic<bool> m_gainChanged{false};
    std::atomic<bool> m_sizeChanged{false};
    std::atomic<double> m_rate{1.0};
    std::atomic<double> m_gain{1.0};
    std::atomic<int> m_seekTarget{0};
    std::atomic<int> m_seekFlags{0};
    std::atomic<int> m_outWidth{0};
    std::atomic<int> m_outHeight{0};
    std::atomic<int> m_pendingOpens{0};
    std::atomic<int> m_opening{0};
    // Counts the stops: an open queued before the last stop is cancelled.
    std::atomic<int> m_stopGeneration{0};

    // Written by the decoder (or fetch) thread, read anywhere.
    std::atomic<bool> m_opened{false};
    std::atomic<bool> m_draining{false};
    std::atomic<int> m_duration{-1};
    std::atomic<int> m_downloaded{-1};
    std::atomic<int> m_graphBuilds{0};
    std::atomic<int> m_tempoCommands{0};
    std::atomic<int> m_droppedFrames{0};

    // Whether the item being opened starts playing or paused: a pause asked
    // for before its sound thread runs must hold.
    std::mutex m_startLock;
    bool m_startPlaying = true; // guarded by m_startLock

    // The course, set by the interface thread while nothing plays.
    mutable std::mutex m_courseLock;
    QString m_mediaFolder;               // guarded by m_courseLock
    OverlayBlock m_overlayBlock;         // guarded by m_courseLock
    std::vector<FramePtr> m_overlays;    // guarded by m_courseLock
    QString m_audioFormatArgs, m_audioSourceArgs, m_scaleArgs; // guarded by m_courseLock

    // Decoder thread only.
    QByteArray m_clipBytes;
    ClipBuffer m_clip;
    FramePtr m_clipFrame;
    AVFormatContext *m_format = nullptr;
    AVIOContext *m_io = nullptr;
    AVStream *m_audioStream = nullptr;
    AVStream *m_videoStream = nullptr;
    AudioGraph m_audio;
    VideoGraph m_video;
    // The item's amplification, fixed when its audio opens: 1, or 2 with "aamp".
    int m_amplify = 1;
    PacketPtr m_packet;
    FramePtr m_frame;
    size_t m_overlayIndex = 0; // into m_overlays, read under m_courseLock
    double m_frameCounter = 0;
    bool m_afterSeek = false;
    bool m_endReported = false; // and no packet read since
    int m_lastOverlaySecond = -1;
    int m_lastPosition = -1;
};
