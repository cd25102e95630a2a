#pragma once

#include "AudioFormatChoice.h"

#include <QThread>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

struct AVFrame;

// The playback clock: takes filtered frames, sound and pictures mixed, from
// one bounded queue in decoding order, writes the sound to the device and
// hands each picture on when it reaches the head of the queue. The device's
// real rate paces everything. One run per media item.
class Player : public QThread
{
public:
    struct Outputs
    {
        std::function<void(AVFrame *)> paint;          // takes the frame
        std::function<void(int audioError)> failed;    // the device failed (code 4)
    };
    explicit Player(Outputs outputs);
    ~Player() override;

    // Decoder thread: starts a run on a device once the previous run ended,
    // playing or paused.
    void Begin(const QAudioDeviceInfo &device, const QAudioFormat &format, bool playing);

    // Decoder thread: hands over a frame (a picture when its width is not 0).
    // Waits once when the queue is full; frees the frame when not running.
    void Append(AVFrame *frame);
    int Count() const;
    void Clear();
    // Any thread: ends the run; the queue is emptied.
    void StopRun();

    bool Running() const { return m_running.load(); }
    bool Playing() const { return m_playing.load(); }
    void SetPlaying(bool playing);
    // After a seek in a video: show the next picture even when paused.
    void ShowOneFrame();
    bool ShowingOneFrame() const { return m_showOne.load(); }

    // Sees every sound byte as it goes to the device; set while no run is active.
    void SetSoundTap(std::function<void(const char *, int)> tap) { m_soundTap = std::move(tap); }

    // More than this many queued frames make the producer wait.
    static constexpr int kQueueBound = 30;

protected:
    void run() override;

private:
    AVFrame *Take();
    void ClearLocked();

    const Outputs m_outputs;
    std::function<void(const char *, int)> m_soundTap;
    QAudioDeviceInfo m_device;   // set by Begin before the run starts
    QAudioFormat m_format;

    std::atomic<bool> m_running{false};
    std::atomic<bool> m_playing{true};
    std::atomic<bool> m_showOne{false};

    mutable std::mutex m_lock;
    std::condition_variable m_data;   // the queue became non-empty
    std::condition_variable m_space;  // the queue got room
    std::condition_variable m_resume; // playing resumed, a picture is wanted, or stop
    std::deque<AVFrame *> m_queue;    // guarded by m_lock; owns its frames
};
