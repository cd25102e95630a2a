#pragma once

#include "MainWindow.h"
#include "NightWindow.h"
#include "WPane.h"

#include <QDateTime>
#include <QList>
#include <QTimer>

#include <functional>

class ClockJumpWatch;
class QLabel;
class QVBoxLayout;
class SDownloader;
class WDownload;

// The offline download list and its screen: the downloads table, one row
// per listed media file, the choice of the next file, the pause flag and
// the night window. Owns the worker thread and hands it one file at a time.
// Interface thread only; the worker answers through queued reports.
class SDownloads : public WPane, public DownloadList
{
    Q_OBJECT

public:
    // Loads the table and starts the worker. Nothing downloads until
    // SetWindow opens the night window.
    explicit SDownloads(QWidget *parent = nullptr);
    ~SDownloads() override;

    // Lists a media file; a file already listed is ignored.
    void AddDownload(const QByteArray &lid, const QByteArray &cid, const QByteArray &mid, bool low, qint64 size,
                     const QString &name) override;
    // Downloading only while the worker's job for that row runs.
    Listing ListingOf(const QByteArray &lid, const QByteArray &cid, const QByteArray &mid, bool low) const override;
    // Takes the row off the list and out of the table; the file stays.
    void RemoveDownload(WDownload *row);
    // Hands the first eligible row to the worker when downloads may run.
    void StartNext();
    // Pausing for playback of mid waits until the worker has let go of the
    // file when it is the one being downloaded.
    void SetPaused(bool paused, const QByteArray &mid);
    // The one way to delete, move or point elsewhere the files of the course
    // (lid, cid), of its media mid only unless mid is empty: when the worker
    // writes one of them, it stops and this waits until it has let go, then
    // runs change. The stopped row starts again from its final report, from
    // whatever change left.
    void ChangeCourseFiles(const QByteArray &lid, const QByteArray &cid, const QByteArray &mid,
                           const std::function<void()> &change);
    // from -1 switches night downloading off.
    void SetWindow(int from, int till);
    // Opens or closes the window by the clock and arms the timer for the
    // next edge; the timer runs it again, and so do a wake from sleep and a
    // clock that was set (the timer stands still while the machine sleeps).
    void CheckWindow();
    // Every row becomes eligible again.
    void ResetErrors();

    // The worker's reports, queued to this thread; rowId names the row the
    // job was started for.
    void Report(qint64 rowId, double progress, int code, int value);

    // The window is judged by this clock (tests replace it).
    void SetClock(std::function<QDateTime()> clock);
    ClockJumpWatch *ClockWatch() const { return m_clockWatch; }
    // Milliseconds the window timer was armed with; -1 when it is not running.
    int WindowTimerInterval() const;
    bool WindowOpen() const { return m_windowOpen; }
    bool Paused() const { return m_paused; }

    QList<WDownload *> Rows() const { return m_rows; }
    // The row last handed to the worker, whether or not its job still runs.
    WDownload *CurrentRow() const { return m_current; }
    SDownloader *Worker() const { return m_worker; }
    QLabel *EmptyNotice() const { return m_emptyNotice; }
    QLabel *OffNotice() const { return m_offNotice; }
    BButton *ResetButton() const { return m_reset; }
    BButton *PauseButton() const { return m_pause; }
    BButton *HelpButton() const { return m_help; }

private:
    void BuildHead();
    void LoadRows();
    WDownload *AppendRow(qint64 id, const QByteArray &lid, const QByteArray &cid, const QByteArray &mid, bool low,
                         qint64 size, const QString &name);
    WDownload *ListedRow(qint64 id) const;
    void MarkFailed(WDownload *row, int code, int value);
    void StopWorker();
    // The row whose job the worker runs now; none when it is idle.
    WDownload *JobRow() const;
    // Waits until the worker has let go of the file of the current row when
    // that row is for mid.
    void WaitForRelease(const QByteArray &mid);
    void ShowPauseIcon();
    // After a wake or a clock change: the armed timer may be far off.
    void RecheckWindow();

    QList<WDownload *> m_rows;
    WDownload *m_current = nullptr;
    NightHours m_hours;
    bool m_windowOpen = false;
    bool m_paused = false;
    QTimer m_windowTimer;
    std::function<QDateTime()> m_clock = [] { return QDateTime::currentDateTime(); };
    ClockJumpWatch *m_clockWatch;
    SDownloader *m_worker;

    QWidget *m_rowsBox;
    QVBoxLayout *m_rowsLayout;
    QLabel *m_offNotice;
    QLabel *m_emptyNotice;
    BButton *m_reset;
    BButton *m_pause;
    BButton *m_help;
};
