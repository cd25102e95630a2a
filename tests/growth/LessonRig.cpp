#include "LessonRig.h"

#include "MVideo.h"
#include "VideoOutput.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <cstdint>

namespace {
// The handle that tells the reports of the lesson opened last from those of
// a job stopped before.
const void *OpenTag(int opens)
{
    return reinterpret_cast<const void *>(std::intptr_t(opens));
}
}

LessonRig::LessonRig(const QString &mediaFolder, const QByteArray &overlayBlock, QSize size)
    : m_decoder(std::make_unique<Decoder>())
{
    m_window.resize(size);
    m_output = CreateVideoOutput(&m_window);
    m_output->Place(QPoint(0, 0), size);
    m_window.show();
    SetCourse(mediaFolder, overlayBlock);
    m_decoder->SetSize(size.width(), size.height());

    Decoder *engine = m_decoder.get();
    connect(engine, &Decoder::Started, this, [this](const MediaItem &item, int width, int height) {
        // A stopped job may still report its start; what it reported before
        // and after that is ignored with it.
        if (item.tag != OpenTag(m_opens))
            return;
        m_started = true;
        m_width = width;
        m_output->Start(width, height);
        Check();
    });
    connect(engine, &Decoder::Paint, this, [this](AVFrame *frame) {
        // Pictures of a stopped lesson still go on screen, as in the player area.
        m_output->Present(frame);
        if (m_started)
            ++m_pictures;
        Check();
    });
    connect(engine, &Decoder::Playing, this, &LessonRig::OnPlaying);
    connect(engine, &Decoder::Error, this, [this](int code) {
        m_errors.append(code);
        Check();
    });
    connect(engine, &Decoder::Closed, this, &LessonRig::Check);
}

LessonRig::~LessonRig()
{
    // All threads joined first; the pictures they sent on belong to the output.
    m_decoder.reset();
    QCoreApplication::sendPostedEvents(this);
}

void LessonRig::SetCourse(const QString &mediaFolder, const QByteArray &overlayBlock)
{
    m_decoder->SetCourse(mediaFolder, QString(), overlayBlock);
}

void LessonRig::Switch(const MediaItem &item)
{
    m_decoder->TogglePause(0);
    if (m_decoder->IsOpen() || m_decoder->Opening() || m_decoder->PendingOpens() > 0)
        m_decoder->Stop(false);
    ++m_opens;
    m_started = false;
    m_width = 0;
    m_pictures = 0;
    m_position = -1;
    m_afterSeek = false;
    m_ended = false;
    MediaItem tagged = item;
    tagged.tag = OpenTag(m_opens);
    m_decoder->Open(tagged, 0);
}

void LessonRig::Seek(int seconds)
{
    m_afterSeek = false;
    m_decoder->Seek(seconds);
}

void LessonRig::OnPlaying(int seconds, bool afterSeek)
{
    // A job's reports arrive in order, and those of a job before it first.
    if (m_started) {
        if (seconds == -2) {
            m_ended = true;
            if (ended)
                ended();
        } else {
            m_position = seconds;
            m_afterSeek = m_afterSeek || afterSeek;
            if (positionReported)
                positionReported(seconds, afterSeek);
        }
    }
    Check();
}

void LessonRig::Check()
{
    if (m_loop && m_until && m_until())
        m_loop->quit();
}

bool LessonRig::WaitUntil(const std::function<bool()> &done, int timeoutMs)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer timeout;
    timeout.setSingleShot(true);
    connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    timeout.start(timeoutMs);
    m_until = done;
    m_loop = &loop;
    loop.exec();
    m_loop = nullptr;
    m_until = nullptr;
    return done();
}

bool LessonRig::StopAndSettle(int timeoutMs)
{
    m_decoder->TogglePause(0);
    m_decoder->Stop(false);
    Decoder *engine = m_decoder.get();
    const bool idle = WaitUntil([engine] { return engine->PendingOpens() == 0 && !engine->IsOpen(); }, timeoutMs);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    return idle;
}
