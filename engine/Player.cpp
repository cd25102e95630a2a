#include "Player.h"

#include "FFmpegPtr.h"
#include "StreamValues.h"

#include <QAudioOutput>
#include <QByteArray>

namespace {
// Device buffer: 100 ms keeps pause, seek and gain changes quick.
constexpr int kBufferMsDivisor = 10;
constexpr int kFreeSpacePollMs = 3;
// A picture shown later than this counts as behind (about two frames at 25 fps).
constexpr auto kLatePicture = std::chrono::milliseconds(80);

// The device frees its buffer no faster than it plays: checking again sooner
// than the missing bytes take to play only wakes the thread for nothing.
int MillisecondsToPlay(int bytes, int bytesPerSecond)
{
    return int(qint64(bytes) * 1000 / bytesPerSecond);
}
}

Player::Player(Outputs outputs)
    : m_outputs(std::move(outputs))
{
}

Player::~Player()
{
    StopRun();
    wait();
}

void Player::Begin(const QAudioDeviceInfo &device, const QAudioFormat &format, bool playing)
{
    wait(); // the previous run has ended
    m_device = device;
    m_format = format;
    m_sound = true;
    m_running = true;
    m_playing = playing;
    m_showOne = false; // here, not in the run: a seek may ask for a picture before the run begins
    start(QThread::TimeCriticalPriority);
}

void Player::BeginClock(AVRational timeBase, bool playing)
{
    wait(); // the previous run has ended
    m_timeBase = timeBase;
    m_sound = false;
    m_late = false;
    m_running = true;
    m_playing = playing;
    m_showOne = false;
    start(QThread::TimeCriticalPriority);
}

void Player::Append(AVFrame *frame)
{
    if (!m_running) {
        av_frame_free(&frame);
        return;
    }
    std::unique_lock<std::mutex> lock(m_lock);
    if (int(m_queue.size()) > kQueueBound)
        m_space.wait(lock);
    if (m_running)
        m_queue.push_back(frame);
    else
        av_frame_free(&frame);
    m_data.notify_all();
}

int Player::Count() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return int(m_queue.size());
}

bool Player::Idle() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_queue.empty() && !m_holding;
}

void Player::ClearLocked()
{
    for (AVFrame *frame : m_queue)
        av_frame_free(&frame);
    m_queue.clear();
    ++m_clears;
    m_space.notify_all();
    m_resume.notify_all(); // a picture waiting for its time is no longer wanted
}

void Player::Clear()
{
    std::lock_guard<std::mutex> lock(m_lock);
    ClearLocked();
}

void Player::StopRun()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_running = false;
    m_playing = true;
    m_space.notify_all();
    m_resume.notify_all();
    m_data.notify_all();
    ClearLocked();
}

void Player::SetPlaying(bool playing)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_playing = playing;
    if (playing)
        m_resume.notify_all();
}

void Player::ShowOneFrame()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_showOne = true;
    m_resume.notify_all();
}

Player::Taken Player::Take()
{
    Taken taken;
    std::unique_lock<std::mutex> lock(m_lock);
    m_holding = false;
    if (!m_playing && !m_showOne) {
        m_resume.wait(lock, [this] { return m_playing || m_showOne || !m_running; });
        taken.resumed = true;
    }
    if (m_queue.empty() && m_running)
        m_data.wait(lock, [this] { return !m_queue.empty() || !m_running; });
    if (m_queue.empty() || !m_running)
        return taken;
    taken.frame = m_queue.front();
    taken.afterSeek = m_showOne;
    taken.clears = m_clears;
    m_queue.pop_front();
    m_holding = true;
    m_space.notify_all();
    return taken;
}

void Player::PictureShown(unsigned clears)
{
    // A seek since this picture was taken wants a picture of its own.
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_clears == clears)
        m_showOne = false;
}

void Player::Done()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_holding = false;
}

void Player::run()
{
    if (m_sound)
        RunSound();
    else
        RunClock();
    Done();
}

void Player::RunSound()
{
    const int bytesPerFrame = m_format.bytesPerFrame();
    const int bytesPerSecond = qMax(1, m_format.sampleRate() * bytesPerFrame);
    QAudioOutput output(m_device, m_format);
    output.setBufferSize(m_format.sampleRate() * bytesPerFrame / kBufferMsDivisor);
    QIODevice *device = output.start();
    const int period = qMax(output.periodSize(), bytesPerFrame);
    QByteArray fifo;
    fifo.reserve(2 * output.bufferSize());

    while (m_running) {
        const Taken taken = Take();
        AVFrame *frame = taken.frame;
        if (!frame)
            continue;
        FramePtr owned(frame);
        if (frame->width != 0) {
            PictureShown(taken.clears);
            if (m_outputs.paint)
                m_outputs.paint(owned.release());
            continue;
        }
        if (m_showOne)
            continue; // sound before the wanted picture is skipped
        const QAudio::Error error = output.error();
        if (!device || (error != QAudio::NoError && error != QAudio::UnderrunError)) {
            StopRun();
            if (m_outputs.failed)
                m_outputs.failed(device ? int(error) : int(QAudio::OpenError));
            break;
        }
        const auto *bytes = reinterpret_cast<const char *>(frame->data[0]);
        if (m_soundTap)
            m_soundTap(bytes, frame->nb_samples * bytesPerFrame);
        fifo.append(bytes, frame->nb_samples * bytesPerFrame);
        owned.reset();
        int offset = 0;
        while (fifo.size() - offset >= period && m_running) {
            for (int free = output.bytesFree(); free < period && m_running; free = output.bytesFree())
                QThread::msleep(qMax(kFreeSpacePollMs, MillisecondsToPlay(period - free, bytesPerSecond)));
            device->write(fifo.constData() + offset, period);
            offset += period;
        }
        fifo.remove(0, offset);
    }
    output.stop();
}

bool Player::WaitUntil(PictureClock::Clock::time_point due, unsigned clears, bool &resumed)
{
    std::unique_lock<std::mutex> lock(m_lock);
    for (;;) {
        if (!m_running || m_clears != clears)
            return false;
        if (!m_playing) {
            // Paused with the picture in hand: it goes on screen when playing resumes.
            m_resume.wait(lock, [&] { return m_playing || !m_running || m_clears != clears; });
            resumed = true;
            continue;
        }
        if (resumed || PictureClock::Clock::now() >= due)
            return true;
        m_resume.wait_until(lock, due);
    }
}

void Player::RunClock()
{
    PictureClock clock;
    int lastSecond = -1;
    bool afterSeek = false;
    while (m_running) {
        const Taken taken = Take();
        if (!taken.frame)
            continue;
        FramePtr owned(taken.frame);
        if (taken.frame->width == 0)
            continue; // an item without sound has no sound frames
        const int64_t pts = taken.frame->pts;
        const double seconds = pts == AV_NOPTS_VALUE ? 0 : double(pts) * av_q2d(m_timeBase);
        if (taken.resumed || taken.afterSeek)
            clock.Reset();
        const auto now = PictureClock::Clock::now();
        auto due = clock.Due(seconds, m_rate, now);
        if (!taken.afterSeek) {
            bool resumed = false;
            if (!WaitUntil(due, taken.clears, resumed))
                continue; // stopped, or cleared by a seek
            if (resumed) {
                clock.Reset();
                due = clock.Due(seconds, m_rate, PictureClock::Clock::now());
            }
        }
        // Behind by more than a picture's worth: the decoder drops pictures.
        m_late = PictureClock::Clock::now() - due > kLatePicture;
        afterSeek = afterSeek || taken.afterSeek;
        const int second = WholeSeconds(pts, m_timeBase);
        if (second != lastSecond && m_outputs.shown) {
            lastSecond = second;
            m_outputs.shown(second, afterSeek);
            afterSeek = false;
        }
        PictureShown(taken.clears);
        if (m_outputs.paint)
            m_outputs.paint(owned.release());
        Done();
    }
}
