#pragma once

#include "AudioFormatChoice.h"
#include "PictureClock.h"

#include <QThread>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

extern "C" {
#include <libavutil/rational.h>
}

struct AVFrame;

// The playback clock: takes filtered frames, sound and pictures mixed, from
// one bounded queue in decoding order, writes the sound to the device and
// hands each picture on when it reaches the head of the queue. The device's
// real rate paces everything. An item without sound is paced instead by the
// system clock and its pictures' timestamps. One run per media item.
class Player : public QThread
{
public:
    struct Outputs
    {
        std::function<void(AVFrame *)> paint;          // takes the frame
        std::function<void(int audioError)> failed;    // the device failed (code 4)
        // Without sound: the whole second of the picture going on screen,
        // when it differs from the last one (after a seek: the first one).
        std::function<void(int seconds, bool afterSeek)> shown;
    };
    explicit Player(Outputs outputs);
    ~Player() override;

    // Decoder thread: starts a run on a device once the previous run ended,
    // playing or paused.
    void Begin(const QAudioDeviceInfo &device, const QAudioFormat &format, bool playing);
    // Decoder thread: the same for an item without sound; its pictures are
    // shown at their timestamps (in timeBase).
    void BeginClock(AVRational timeBase, bool playing);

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
    // Any thread: the rate that paces an item without sound.
    void SetRate(double rate) { m_rate = rate; }
    // Without sound: the last picture went on screen late; the decoder is behind.
    bool Late() const { return m_late.load(); }
    // Nothing queued and no frame in hand: all that was handed over is done.
    bool Idle() const;

    // Sees every sound byte as it goes to the device; set while no run is active.
    void SetSoundTap(std::function<void(const char *, int)> tap) { m_soundTap = std::move(tap); }

    // More than this many queued frames make the producer wait.
    static constexpr int kQueueBound = 30;

protected:
    void run() override;

private:
    struct Taken
    {
        AVFrame *frame = nullptr;
        bool afterSeek = false; // the picture a seek asked for
        bool resumed = false;   // taken after a pause
        unsigned clears = 0;    // the queue's clear count when taken
    };
    Taken Take();
    void Done();
    void PictureShown(unsigned clears);
    void ClearLocked();
    void RunSound();
    void RunClock();
    // Holds a picture until it is due; false when it is no longer wanted.
    bool WaitUntil(PictureClock::Clock::time_point due, unsigned clears, bool &resumed);

    const Outputs m_outputs;
    std::function<void(const char *, int)> m_soundTap;
    QAudioDeviceInfo m_device;   // set by Begin before the run starts
    QAudioFormat m_format;
    bool m_sound = true;         // set by Begin or BeginClock before the run starts
    AVRational m_timeBase{1, 1}; // of the pictures without sound; likewise

    std::atomic<bool> m_running{false};
    std::atomic<bool> m_playing{true};
    std::atomic<bool> m_showOne{false};
    std::atomic<bool> m_late{false};
    std::atomic<double> m_rate{1.0};

    mutable std::mutex m_lock;
    std::condition_variable m_data;   // the queue became non-empty
    std::condition_variable m_space;  // the queue got room
    std::condition_variable m_resume; // playing resumed, a picture is wanted, or stop
    std::deque<AVFrame *> m_queue;    // guarded by m_lock; owns its frames
    bool m_holding = false;           // guarded by m_lock: a frame taken and not done
    unsigned m_clears = 0;            // guarded by m_lock
};
