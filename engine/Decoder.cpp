#include "Decoder.h"

#include "Config.h"
#include "EX.h"
#include "Resources.h"
#include "StreamValues.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>

extern "C" {
#include <libavutil/samplefmt.h>
}

#include <cmath>
#include <limits>

Q_LOGGING_CATEGORY(lcDecoder, "quillmoret.engine.decoder", QtWarningMsg)

namespace {
// Packets whose data starts with four zero bytes, or that carry this flag,
// refer to the built-in clip instead of holding sound.
constexpr int kClipReferenceFlag = 0x20;
// Frames queued at most before the decoder counts itself behind playback.
constexpr int kBehindQueue = 3;
// An item resumes only when more than this much is left after the saved place.
constexpr int kResumeTail = 30;

// The last seekable place of a stream in its own time base. Some containers
// (Matroska) keep no duration per stream, only one for the whole file; with
// neither known, any place is allowed and the demuxer stops at the end.
int64_t StreamEnd(const AVFormatContext *format, const AVStream *stream, int64_t start)
{
    int64_t duration = INT64_MAX;
    if (stream->duration > 0)
        duration = stream->duration;
    else if (format->duration > 0)
        duration = av_rescale_q(format->duration, AV_TIME_BASE_Q, stream->time_base);
    return duration > INT64_MAX - start ? INT64_MAX : start + duration;
}

// The first place of a stream in its own time base; a stream may start
// later than 0, and the rewind at the end goes there.
int64_t StreamStart(const AVStream *stream)
{
    return stream->start_time != AV_NOPTS_VALUE ? std::max<int64_t>(stream->start_time, 0) : 0;
}
}

Decoder::Decoder()
    : m_player(Player::Outputs{
          [this](AVFrame *frame) { emit Paint(frame); },
          [this](int audioError) {
              m_stop = true;
              emit Error(4, audioError, QString());
          },
          [this](int seconds, bool afterSeek) { emit Playing(seconds, afterSeek); },
      })
    , m_input(MediaInput::Hooks{
          [this] { return m_stop.load(); },
          [this] { return m_seekPending.load(); },
          [this] { return m_player.Count() == 0 || !m_player.Running(); },
          [this](double fraction, const QString &text) { emit Loading(fraction, text); },
          [this](int seconds) {
              m_downloaded = seconds;
              emit Downloading(seconds);
          },
          [] { return Config::Get().pcache.load(); },
      })
    , m_clipFrame(av_frame_alloc())
    , m_packet(av_packet_alloc())
    , m_frame(av_frame_alloc())
{
    qRegisterMetaType<MediaItem>();
    qRegisterMetaType<AVFrame *>("AVFrame*");
    InitResources();
    QFile clip(QStringLiteral(":/file/aud.pcm"));
    if (clip.open(QIODevice::ReadOnly))
        m_clipBytes = clip.readAll();

    m_thread.setObjectName(QStringLiteral("Decoder"));
    moveToThread(&m_thread);
    m_thread.start(QThread::TimeCriticalPriority);
}

Decoder::~Decoder()
{
    Stop(true);
}

void Decoder::Open(const MediaItem &item, int resumeSeconds)
{
    {
        std::lock_guard<std::mutex> lock(m_startLock);
        m_startPlaying = true;
    }
    ++m_pendingOpens;
    ++m_opening;
    QMetaObject::invokeMethod(this, "OpenJob", Qt::QueuedConnection, Q_ARG(MediaItem, item),
                              Q_ARG(int, resumeSeconds), Q_ARG(int, m_stopGeneration.load()));
}

void Decoder::Seek(int seconds, int flags)
{
    if (m_seekPending || !m_opened)
        return;
    m_seekTarget = seconds;
    if (seconds > m_downloaded)
        return; // remembered only: that part is not on disk yet
    m_seekFlags = flags;
    m_seekPending = true;
    m_player.Clear();
}

int Decoder::SetCourse(const QString &mediaFolder, const QString &contentPath, const QByteArray &overlayBlock)
{
    m_input.SetContentPath(contentPath);
    std::lock_guard<std::mutex> lock(m_courseLock);
    m_mediaFolder = mediaFolder;
    // A course without a usable block plays without an overlay.
    m_overlays.clear();
    if (overlayBlock.isEmpty() || !ParseOverlayBlock(overlayBlock, m_overlayBlock)) {
        m_overlayBlock = OverlayBlock();
        return overlayBlock.isEmpty() ? 0 : -1;
    }
    return DecodeOverlayImages(m_overlayBlock, m_overlays);
}

void Decoder::SetRate(double rate)
{
    m_rate = rate;
    m_rateChanged = true;
    m_player.SetRate(rate); // paces an item without sound
}

void Decoder::SetGain(double gain)
{
    m_gain = gain;
    m_gainChanged = true;
}

void Decoder::SetSoundTap(std::function<void(const char *, int)> tap)
{
    m_player.SetSoundTap(std::move(tap));
}

void Decoder::SetSize(int width, int height)
{
    m_outWidth = width;
    m_outHeight = height;
    m_sizeChanged = true;
}

bool Decoder::TogglePause(int mode)
{
    std::lock_guard<std::mutex> lock(m_startLock);
    if (!m_player.Running() && Opening()) {
        m_startPlaying = mode == -1 ? !m_startPlaying : mode != 0;
        return m_startPlaying;
    }
    if (m_stop || (!m_player.Running() && mode == 0))
        return false;
    m_player.SetPlaying(mode == -1 ? !m_player.Playing() : mode != 0);
    return m_player.Playing();
}

void Decoder::Stop(bool join)
{
    // The generation first: a job that clears the stop flag after this line
    // still sees the stop by its generation.
    ++m_stopGeneration;
    m_stop = true;
    m_player.StopRun();
    if (join) {
        m_thread.quit();
        m_thread.wait();
    }
}

QString Decoder::AudioFormatArgs() const
{
    std::lock_guard<std::mutex> lock(m_courseLock);
    return m_audioFormatArgs;
}

QString Decoder::AudioSourceArgs() const
{
    std::lock_guard<std::mutex> lock(m_courseLock);
    return m_audioSourceArgs;
}

QString Decoder::ScaleArgs() const
{
    std::lock_guard<std::mutex> lock(m_courseLock);
    return m_scaleArgs;
}

void Decoder::RaiseIfStopped() const
{
    if (m_stop)
        throw EX(0);
}

void Decoder::OpenJob(MediaItem item, int resumeSeconds, int stopGeneration)
{
    m_stop = false;
    if (stopGeneration != m_stopGeneration) {
        // Stopped while it waited in the queue: it never starts.
        m_stop = true;
        --m_opening;
        --m_pendingOpens;
        emit Closed();
        return;
    }
    m_seekPending = false;
    m_afterSeek = false;
    m_endReported = false;
    m_frameCounter = 0;
    m_lastOverlaySecond = -1;
    m_downloaded = -1;
    m_lastPosition = -1;
    m_duration = -1;
    emit Playing(-1);

    bool opening = true;
    try {
        QString folder;
        {
            std::lock_guard<std::mutex> lock(m_courseLock);
            folder = m_mediaFolder;
        }
        m_input.Open(folder, media::ChooseVariant(item.id, Config::Get().vlow, item.sizes, item.masks));
        RaiseIfStopped();
        OpenInput();
        RaiseIfStopped();
        m_opened = true;
        const AVCodecContext *video = m_video.Decoder();
        emit Started(item, video ? video->width : 0, video ? video->height : 0);
        --m_opening;
        opening = false;

        const int downloaded = m_downloaded;
        if (resumeSeconds < downloaded && m_duration - resumeSeconds > kResumeTail) {
            m_seekTarget = resumeSeconds;
            if (resumeSeconds != 0)
                m_seekPending = true;
        }
        DemuxLoop();
    } catch (const EX &error) {
        if (!m_stop)
            emit Error(error.code, error.value, error.text);
    }
    if (opening)
        --m_opening;
    Teardown();
    --m_pendingOpens;
    emit Closed();
}

void Decoder::OpenInput()
{
    m_format = avformat_alloc_context();
    if (!m_format)
        throw EX(600);
    auto *buffer = static_cast<unsigned char *>(av_malloc(MediaInput::kBufferSize));
    m_io = buffer ? avio_alloc_context(buffer, MediaInput::kBufferSize, 0, &m_input, &MediaInput::ReadPacket,
                                       nullptr, &MediaInput::SeekPacket)
                  : nullptr;
    if (!m_io) {
        av_free(buffer);
        throw EX(601);
    }
    m_format->pb = m_io;
    m_format->flags |= AVFMT_FLAG_CUSTOM_IO;
    int result = avformat_open_input(&m_format, nullptr, nullptr, nullptr);
    m_input.RaisePending();
    if (result < 0)
        throw EX(602, result);
    result = avformat_find_stream_info(m_format, nullptr);
    m_input.RaisePending();
    if (result < 0)
        throw EX(603, result);
    // A container may claim any duration; beyond what an int holds it would
    // turn negative and make every seek look beyond the downloaded part.
    const int64_t seconds = m_format->duration > 0 ? m_format->duration / AV_TIME_BASE : 0;
    m_duration = int(std::min<int64_t>(seconds, std::numeric_limits<int>::max()));
    BuildGraphs();
    // Nothing to play would only rewind and end again, forever.
    if (!m_audioStream && !m_videoStream)
        throw EX(603, AVERROR_STREAM_NOT_FOUND);

    // The downloaded-up-to time follows the index of the sound (or else the picture).
    const AVStream *indexed = m_audioStream ? m_audioStream : m_videoStream;
    if (indexed) {
        QList<media::IndexEntry> entries;
        const int count = avformat_index_get_entries_count(indexed);
        entries.reserve(count);
        for (int i = 0; i < count; ++i) {
            const AVIndexEntry *entry = avformat_index_get_entry(const_cast<AVStream *>(indexed), i);
            entries.append({entry->pos, entry->timestamp});
        }
        m_input.SetIndex(entries, indexed->time_base.num, indexed->time_base.den, m_duration);
    }
}

void Decoder::BuildGraphs()
{
    // Of two streams of one kind the later one plays.
    AVStream *video = nullptr, *audio = nullptr;
    for (unsigned i = 0; i < m_format->nb_streams; ++i) {
        AVStream *stream = m_format->streams[i];
        if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC))
            video = stream;
        else if (stream->codecpar->codec_type == AVMEDIA_TYPE_AUDIO)
            audio = stream;
    }
    // Absurd numbers make the filters allocate gigabytes or abort the whole
    // program: such a stream is refused before anything is built for it,
    // as a graph that cannot be configured.
    if (audio && !UsableSound(*audio->codecpar))
        throw EX(659, AVERROR(EINVAL));
    if (video && !UsablePicture(*video->codecpar))
        throw EX(632, AVERROR(EINVAL));

    Config &config = Config::Get();
    RaiseIfStopped();
    if (video) {
        m_videoStream = video;
        std::lock_guard<std::mutex> lock(m_courseLock);
        const AVFrame *overlay = m_overlays.empty() ? nullptr : m_overlays.front().get();
        m_overlayIndex = 0;
        m_video.Open(video, config.vgpu, config.vquality, m_outWidth, m_outHeight, overlay);
        m_scaleArgs = m_video.ScaleArgs();
        ++m_graphBuilds;
    }
    RaiseIfStopped();
    if (audio) {
        m_audioStream = audio;
        const QAudioDeviceInfo device = ChooseOutputDevice(config.AudioDevice());
        const DeviceFormat deviceFormat = ChooseDeviceFormat(
            device.preferredFormat(), audio->codecpar->ch_layout.nb_channels, config.amono != 0, config.arate,
            config.SampleType());
        m_amplify = config.aamp + 1;
        m_audio.Open(audio, m_rate, m_amplify * m_gain, deviceFormat);
        {
            std::lock_guard<std::mutex> lock(m_courseLock);
            m_audioFormatArgs = m_audio.FormatArgs();
            m_audioSourceArgs = m_audio.SourceArgs();
        }
        ++m_graphBuilds;
        m_player.wait(); // the previous item's run has ended
        std::lock_guard<std::mutex> lock(m_startLock);
        m_player.Begin(device, deviceFormat.format, m_startPlaying);
    } else if (video) {
        // No sound to pace playback: the pictures' own times do.
        m_player.wait();
        m_player.SetRate(m_rate);
        std::lock_guard<std::mutex> lock(m_startLock);
        m_player.BeginClock(video->time_base, m_startPlaying);
    }
}

void Decoder::DemuxLoop()
{
    while (!m_stop) {
        if (m_seekPending)
            PerformSeek();
        ApplyChanges();

        const int result = m_input.ReadFrame(m_format, m_packet.get());
        if (result == AVERROR(EAGAIN))
            continue;
        if (result == AVERROR_EOF) {
            EndOfMedia();
            continue;
        }
        if (result < 0)
            throw EX(706, result);
        m_endReported = false;
        if (m_packet->flags & AV_PKT_FLAG_CORRUPT) {
            av_packet_unref(m_packet.get());
            continue;
        }
        if (m_audioStream && m_packet->stream_index == m_audioStream->index)
            AudioStep(m_packet.get());
        else if (m_videoStream && m_packet->stream_index == m_videoStream->index)
            VideoStep(m_packet.get());
        av_packet_unref(m_packet.get());
    }
}

void Decoder::PerformSeek()
{
    const int target = m_seekTarget;
    AVStream *stream = m_video.IsOpen() ? m_videoStream : m_audioStream;
    if (stream) {
        int64_t position = int64_t(target) * stream->time_base.den / std::max(stream->time_base.num, 1);
        const int64_t start = StreamStart(stream);
        position = std::clamp<int64_t>(position, start, StreamEnd(m_format, stream, start));
        if (m_video.IsOpen()) {
            av_seek_frame(m_format, stream->index, position, m_seekFlags);
            avcodec_flush_buffers(m_video.Decoder());
            m_player.Clear();
            m_player.ShowOneFrame();
        } else {
            av_seek_frame(m_format, stream->index, position, AVSEEK_FLAG_ANY);
        }
        m_input.RaisePending();
    }
    if (m_audio.IsOpen())
        avcodec_flush_buffers(m_audio.Decoder());
    avformat_flush(m_format);
    avio_flush(m_io);
    m_frameCounter = 0;
    m_seekPending = false;
    m_afterSeek = true;
}

void Decoder::ApplyChanges()
{
    // The output the item was opened for, whatever the setting says by now.
    if (m_sizeChanged && m_video.IsOpen() && m_video.Scaled()) {
        m_video.SetSize(m_outWidth, m_outHeight);
        std::lock_guard<std::mutex> lock(m_courseLock);
        m_scaleArgs = QStringLiteral("w=%1:h=%2").arg(m_outWidth.load()).arg(m_outHeight.load());
    }
    m_sizeChanged = false;
    if (m_audio.IsOpen()) {
        if (m_rateChanged.exchange(false)) {
            m_audio.SetTempo(m_rate);
            ++m_tempoCommands;
        }
        if (m_gainChanged.exchange(false))
            m_audio.SetVolume(m_amplify * m_gain);
    }
}

// The end: let the player use up its queue, report it, and wait paused at
// the start of the item.
void Decoder::EndOfMedia()
{
    if (m_endReported) {
        // The end again without a packet since: the rewind found nothing to play.
        while (!m_stop && !m_seekPending)
            QThread::msleep(media::kPollMs);
        return;
    }
    m_draining = true;
    while (!m_stop && !m_seekPending && !m_player.Idle())
        QThread::msleep(media::kPollMs);
    m_draining = false;
    // A seek asked for while the last frames played wins over the end: it
    // goes on from its target, neither reported as the end nor paused.
    if (m_stop || m_seekPending)
        return;
    m_endReported = true;
    emit Playing(-2);
    if (m_player.Running() && !m_seekPending)
        m_player.SetPlaying(false);
    if (!m_seekPending) {
        m_seekTarget = 0;
        if (m_downloaded >= 0) {
            m_seekFlags = 0;
            m_seekPending = true;
            m_player.Clear();
        }
    }
    // Without a rewind there is nothing more to read: wait for a seek or a stop.
    while (!m_stop && !m_seekPending)
        QThread::msleep(media::kPollMs);
}

void Decoder::AudioStep(AVPacket *packet)
{
    AVCodecContext *decoder = m_audio.Decoder();
    if (!decoder)
        return;
    AVFrame *frame = nullptr;
    int piece = -1, step = 0;
    if (packet->size >= 6 && !packet->data[0] && !packet->data[1] && !packet->data[2] && !packet->data[3]) {
        piece = packet->data[4];
        step = packet->data[5];
    } else if ((packet->flags & kClipReferenceFlag) && packet->size >= 2) {
        piece = packet->data[0];
        step = packet->data[1];
    }
    if (piece >= 0) {
        // Converting the clip takes longer than opening the rest of an item, so it
        // is done when a stream first refers to it, not on the way to the first picture.
        m_clip.Prepare(m_clipBytes, decoder->sample_rate);
        // The clip is mono float; streams of planar float play it on every channel.
        const float *samples = m_clip.Samples(piece, step);
        const int channels = decoder->ch_layout.nb_channels;
        if (!samples || decoder->sample_fmt != AV_SAMPLE_FMT_FLTP || channels > AV_NUM_DATA_POINTERS)
            return;
        frame = m_clipFrame.get();
        av_frame_unref(frame);
        frame->format = decoder->sample_fmt;
        frame->sample_rate = decoder->sample_rate;
        av_channel_layout_copy(&frame->ch_layout, &decoder->ch_layout);
        frame->nb_samples = ClipBuffer::kReferenceSamples;
        for (int c = 0; c < channels; ++c)
            frame->data[c] = reinterpret_cast<uint8_t *>(const_cast<float *>(samples));
        frame->extended_data = frame->data;
        frame->linesize[0] = ClipBuffer::kReferenceSamples * int(sizeof(float));
        frame->pts = packet->pts;
    } else {
        if (avcodec_send_packet(decoder, packet) < 0 || avcodec_receive_frame(decoder, m_frame.get()) < 0)
            return;
        frame = m_frame.get();
    }

    if (packet->pts != AV_NOPTS_VALUE && m_audioStream->time_base.den) {
        const int position = WholeSeconds(packet->pts, m_audioStream->time_base);
        if (position != m_lastPosition) {
            m_lastPosition = position;
            emit Playing(position, m_afterSeek);
            m_afterSeek = false;
        }
    }

    const bool pushed = m_audio.Push(frame);
    if (frame == m_frame.get())
        av_frame_unref(frame);
    else
        av_frame_unref(m_clipFrame.get()); // the graph copied the clip samples
    if (!pushed)
        return;
    while (AVFrame *out = m_audio.Pull())
        m_player.Append(out);
}

void Decoder::VideoStep(AVPacket *packet)
{
    AVCodecContext *decoder = m_video.Decoder();
    if (!decoder || avcodec_send_packet(decoder, packet) < 0 || avcodec_receive_frame(decoder, m_frame.get()) < 0)
        return;
    const double before = m_frameCounter;
    m_frameCounter += 1;
    const double rate = m_rate;
    const bool thinned = std::fmod(m_frameCounter, rate) >= 1;
    // With sound, a short queue means the device is about to run dry;
    // without, the player says when its pictures came late.
    const bool behind = m_audio.IsOpen() ? m_player.Count() <= kBehindQueue && !m_player.ShowingOneFrame()
                                         : m_player.Late() && !m_player.ShowingOneFrame();
    if (before > 0 && (thinned || behind)) {
        ++m_droppedFrames;
        av_frame_unref(m_frame.get());
        return;
    }
    if (m_frame->pts == AV_NOPTS_VALUE)
        m_frame->pts = m_frame->best_effort_timestamp; // the player times pictures by it
    OverlayStep(m_frame.get());
    av_frame_unref(m_frame.get());
    if (AVFrame *out = m_video.Pull())
        m_player.Append(out);
}

void Decoder::OverlayStep(AVFrame *frame)
{
    // The pictures belong to the course and may be replaced by the interface
    // thread; they are looked up by index and used under the course lock.
    std::lock_guard<std::mutex> lock(m_courseLock);
    if (m_video.HasOverlay() && m_videoStream->time_base.den && !m_overlays.empty()) {
        const int64_t timestamp = frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp : 0;
        const int second = WholeSeconds(timestamp, m_videoStream->time_base);
        if (second != m_lastOverlaySecond) {
            m_lastOverlaySecond = second;
            const OverlayPlace place = OverlayForSecond(m_overlayBlock, m_overlays, second, frame->width, frame->height);
            m_overlayIndex = size_t(place.image);
            m_video.MoveOverlay(place.x, place.y);
        }
    }
    AVFrame *overlay = m_overlayIndex < m_overlays.size() ? m_overlays[m_overlayIndex].get() : nullptr;
    m_video.Push(frame, overlay);
}

void Decoder::Teardown()
{
    m_player.StopRun();
    m_input.Close();
    m_opened = false;
    m_audioStream = m_videoStream = nullptr;
    m_overlayIndex = 0;
    m_audio.Close();
    m_video.Close();
    if (m_format) {
        // The I/O context is ours (custom I/O): free it after the input.
        avformat_close_input(&m_format);
    }
    if (m_io) {
        av_freep(&m_io->buffer);
        avio_context_free(&m_io);
    }
}
