// Opening items, playing and pausing, the rate, and leaving an item with its
// position and playback log.

#include "Win.h"

#include "Config.h"
#include "Decoder.h"
#include "ErrorCodes.h"
#include "MExam.h"
#include "MText.h"
#include "Platform.h"
#include "SCourse.h"
#include "SDownloads.h"
#include "WContent.h"
#include "WDialog.h"
#include "WExam.h"
#include "WFoot.h"
#include "WMain.h"
#include "WMedia.h"
#include "WRate.h"
#include "WSlider.h"
#include "WText.h"

#include <QDir>
#include <QFile>

#include <utility>

bool Win::ExamRunning() const
{
    return m_examPage->RunningExam() != nullptr;
}

void Win::OpenItem(WContent *item)
{
    // A click while one item opens switches to the new one; only a click
    // while a switch is still under way is refused.
    if (!item || item == m_currentItem || m_decoder->PendingOpens() > 1)
        return;
    if (ExamRunning()) {
        ShowExamActive();
        return;
    }
    SaveAndStop(false, false);
    m_main->ShowLoading(0, QString());
    WExam *prerequisite = item->Prerequisite();
    if (prerequisite && !prerequisite->Passed()) {
        m_currentExam = prerequisite;
        m_main->ShowError(kExamNotPassed, 0, QString());
        return;
    }
    m_currentItem = item;
    item->SetCurrent(true);
    if (auto *media = qobject_cast<WMedia *>(item)) {
        m_currentMedia = media;
        m_mediaStarted = false;
        const MediaItem engineItem = media->Item();
        // Offline downloads pause while it plays; when the worker is writing
        // this very item, this waits until it has let go of the file.
        m_downloads->SetPaused(true, engineItem.id);
        m_progress.Begin(engineItem.id);
        m_main->Foot()->Position()->SetBookmarks(media->Bookmarks());
        // The engine resumes only away from the end; a jump seeks once started.
        m_seekOnStart = m_openAt;
        m_decoder->Open(engineItem, m_openAt >= 0 ? 0 : PlaybackPositions::ReadPosition(engineItem.id));
    } else if (auto *text = qobject_cast<WText *>(item)) {
        m_text->Show(text->NameKey(), text->Text(), text->PictureFolder());
        m_main->ShowText();
    } else if (auto *exam = qobject_cast<WExam *>(item)) {
        m_currentExam = exam;
        m_examPage->Show(exam);
        m_main->ShowExam();
    }
}

bool Win::SetPlaying(int mode)
{
    if (!m_decoder)
        return false;
    m_main->Activity(true);
    m_playing = m_decoder->TogglePause(mode);
    m_main->Foot()->ShowPlaying(m_playing);
    m_progress.SetPlaying(m_playing && MediaCurrent());
    // The system never sleeps while the program runs; the display stays on
    // while a video plays.
    const bool video = m_playing && m_currentMedia && !m_currentMedia->Item().audio;
    Platform::Get().SetSleepPolicy(video);
    Platform::Get().SetPlaybackStatus(m_playing);
    return m_playing;
}

void Win::Rate(int step)
{
    Config &config = Config::Get();
    config.prate = step;
    const double rate = (step + 5) / 10.0;
    m_decoder->SetRate(rate);
    m_main->Foot()->Rate()->SetLabel(QString::asprintf("%01.1fx", rate));
    if (config.pratea || step <= 5 || m_rateNotice)
        return;
    m_rateNotice = new WDialog(this);
    m_rateNotice->AddButton(tr("Understand"), [] {
        Config &config = Config::Get();
        config.pratea = true;
        config.SaveInt(QStringLiteral("pratea"), 1);
    });
    m_rateNotice->SetText(tr("Rate Computation."), true);
}

bool Win::MediaCurrent() const
{
    return m_currentMedia && m_currentItem == m_currentMedia;
}

bool Win::EngineBusy() const
{
    return m_decoder->IsOpen() || m_decoder->Opening() || m_decoder->PendingOpens() > 0;
}

void Win::OnStarted(const MediaItem &item, int width, int height)
{
    // A job stopped before it got this far may still report its start.
    if (!MediaCurrent() || item.id != m_currentMedia->Item().id)
        return;
    m_mediaStarted = true;
    m_main->Started(item, width, height);
    // The control bar starts every item with nothing downloaded; what the
    // engine found on disk while opening may have been reported before.
    m_main->Foot()->Position()->SetDownloaded(m_decoder->DownloadedUpTo());
    if (m_seekOnStart >= 0)
        m_decoder->Seek(std::exchange(m_seekOnStart, -1));
}

void Win::OnLoading(double fraction, const QString &text)
{
    // Late reports of a stopped job would cover the start view or an error.
    if (MediaCurrent())
        m_main->ShowLoading(fraction, text);
}

void Win::OnPlaying(int seconds, bool afterSeek)
{
    if (seconds == PlaybackPositions::kItemStarts || seconds == PlaybackPositions::kEndOfMedia) {
        m_positions.OnPosition(seconds, afterSeek);
        // Played to the end: the row shows it watched at once.
        if (seconds == PlaybackPositions::kEndOfMedia && m_mediaStarted)
            m_progress.Save();
        SetPlaying(seconds == PlaybackPositions::kItemStarts ? 1 : 0);
        ShowSidebar();
        return;
    }
    // Seconds the job before sent until it saw its stop are not the
    // current item's.
    if (!m_mediaStarted)
        return;
    m_positions.OnPosition(seconds, afterSeek);
    m_main->Foot()->ShowPosition(m_positions.Position());
}

void Win::ShowWatched(const QByteArray &id, const QByteArray &units)
{
    if (!m_currentMedia || m_currentMedia->Id() != id)
        return;
    m_currentMedia->SetWatched(units);
    if (MediaCurrent())
        m_main->Foot()->Position()->SetWatched(units);
}

void Win::OnEngineError(int code, int value, const QString &text)
{
    SaveAndStop(false, false);
    ShowSidebar();
    m_main->ShowError(code, value, text);
}

void Win::SaveAndStop(bool closingCourse, bool closingWindow)
{
    const bool playbackStops = MediaCurrent() || EngineBusy();
    SetPlaying(0);
    if (!closingCourse)
        m_main->ShowCoursePicture();
    if (m_currentItem) {
        m_currentItem->SetCurrent(false);
        if (MediaCurrent()) {
            m_progress.Finish();
            m_main->Foot()->Position()->SetWatched(QByteArray());
            m_main->Foot()->Position()->SetBookmarks({});
            const QByteArray payload = m_positions.SaveAndStop(m_currentMedia->Item().id);
            m_main->Foot()->ShowPosition(0);
            if (!payload.isEmpty())
                Upload(-1, payload, closingWindow);
        }
    }
    // An exam left while the service is asked whether it may start must not
    // start unseen when the answer comes.
    m_examPage->Leave();
    // Whatever is current: an item may still be opening or playing after
    // the window moved on from it.
    if (closingWindow || EngineBusy())
        m_decoder->Stop(closingWindow);
    // The current media stays known, so the error overlay can reopen it.
    m_currentItem = nullptr;
    m_currentExam = nullptr;
    m_mediaStarted = false;
    // Deferred: when another item opens right after this, the list is
    // paused for it instead and no download starts in between.
    if (playbackStops && !closingWindow)
        QMetaObject::invokeMethod(this, &Win::ResumeDownloadsWhenIdle, Qt::QueuedConnection);
    // Unless another item opens right after this one.
    if (m_heldUpdateNotice != kNoError && !closingWindow)
        QMetaObject::invokeMethod(this, &Win::ShowHeldUpdateNotice, Qt::QueuedConnection);
}

void Win::ResumeDownloadsWhenIdle()
{
    // A stopping job may still write the file it streamed into; the engine
    // reports Closed once it has let go of it.
    if (m_closing || MediaCurrent() || EngineBusy())
        return;
    m_downloads->SetPaused(false, QByteArray());
}

void Win::DeleteMediaFiles(WMedia *media)
{
    if (!media)
        return;
    // Only an item that is current now plays from these files; the last
    // media played may have been left for a text or an exam.
    if (media == m_currentItem)
        SaveAndStop(false, false);
    // The row's own course folder; never a relative path.
    const QString path = media->Course() ? media->Course()->CourseFolder() : QString();
    if (path.isEmpty())
        return;
    const QByteArray id = media->Item().id;
    m_downloads->ChangeCourseFiles(Lid(), Cid(), id, [path, id] {
        const QDir folder(path);
        const QString stem = QString::fromLatin1(id.toHex());
        QFile::remove(folder.filePath(stem + QStringLiteral(".quill")));
        QFile::remove(folder.filePath(stem + QStringLiteral("L.quill")));
    });
}

void Win::ChangeCourseFiles(const QByteArray &lid, const QByteArray &cid, const std::function<void()> &change)
{
    m_downloads->ChangeCourseFiles(lid, cid, QByteArray(), change);
}
