#pragma once

#include "Decoder.h"
#include "MediaItem.h"

#include <QObject>
#include <QSize>
#include <QWidget>

#include <functional>
#include <memory>

class MVideo;

// The program's playback path without its main window: the engine, the
// picture output the settings choose (vgpu) in a plain window, and the wiring
// between them the way the main window and the player area make it.
// Interface thread only.
class LessonRig : public QObject
{
    Q_OBJECT

public:
    LessonRig(const QString &mediaFolder, const QByteArray &overlayBlock, QSize size);
    ~LessonRig() override;

    Decoder &Engine() { return *m_decoder; }
    MVideo *Output() const { return m_output; }
    // Another course, as opening it in the program hands it to the engine.
    void SetCourse(const QString &mediaFolder, const QByteArray &overlayBlock);
    // Leaves the current lesson the way the main window does (pause, stop
    // without waiting) and opens item at its start.
    void Switch(const MediaItem &item);
    void Seek(int seconds);
    // Runs the event loop until done() holds, checked after every report of
    // the engine; false when timeoutMs passed first.
    bool WaitUntil(const std::function<bool()> &done, int timeoutMs);
    // Stops the engine and waits until it is idle and every picture it sent
    // has been handed to the output.
    bool StopAndSettle(int timeoutMs);

    // Of the lesson opened last, counted from the engine's reports of it.
    bool Started() const { return m_started; }
    int Width() const { return m_width; }
    int Pictures() const { return m_pictures; }
    int Position() const { return m_position; }
    bool ReportedAfterSeek() const { return m_afterSeek; }
    bool Ended() const { return m_ended; }
    // Over the rig's life.
    QList<int> Errors() const { return m_errors; }
    int Opens() const { return m_opens; }

    // Called with every position report of the lesson opened last (not -1 or -2).
    std::function<void(int seconds, bool afterSeek)> positionReported;
    // Called when the lesson opened last reached its end.
    std::function<void()> ended;

private:
    void OnPlaying(int seconds, bool afterSeek);
    void Check();

    QWidget m_window;
    MVideo *m_output = nullptr; // child of m_window
    std::unique_ptr<Decoder> m_decoder;
    std::function<bool()> m_until;
    class QEventLoop *m_loop = nullptr;

    int m_opens = 0; // Switch calls
    bool m_started = false;
    int m_width = 0;
    int m_pictures = 0;
    int m_position = -1;
    bool m_afterSeek = false;
    bool m_ended = false;
    QList<int> m_errors;
};
