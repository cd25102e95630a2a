/*
 * Keeps the list of offline downloads, mirrored in the downloads table, and feeds its rows one at
 * a time to a single worker thread. StartNext is the one place that starts a job, and it does so
 * only when the list is not paused, the night window is open and the worker is idle. Whatever
 * changes one of these conditions ends by calling it. Stopping is asynchronous: the worker ends
 * its job in its own time, and its queued final report comes back through Report, which moves the
 * list on. Widgets, rows and database are touched in the interface thread only.
 */
#include "SDownloads.h"

#include "BButton.h"
#include "ClockJumpWatch.h"
#include "Deployment.h"
#include "DownloadCodes.h"
#include "DownloadTarget.h"
#include "Platform.h"
#include "SDownloader.h"
#include "WDownload.h"

#include <QLabel>
#include <QScrollArea>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>
#include <QVBoxLayout>
#include <QVariant>

namespace {

// Sizes, offsets and totals travel as 32-bit signed numbers.
constexpr qint64 kSizeLimit = qint64(1) << 31;
// The poll step while playback waits for the worker to let go of a file.
constexpr unsigned long kReleasePollMs = 10;

QLabel *Notice(const QString &text, QWidget *parent)
{
    auto *notice = new QLabel(text, parent);
    notice->setTextFormat(Qt::RichText);
    notice->setWordWrap(true);
    notice->setAlignment(Qt::AlignCenter);
    notice->setContentsMargins(15, 15, 15, 15);
    notice->setStyleSheet(QStringLiteral("background: #402; border-top: 1px solid #102;"));
    return notice;
}

} // namespace

SDownloads::SDownloads(QWidget *parent) : WPane(tr("Download List"), parent)
{
    BuildHead();

    auto *content = new QWidget;
    auto *contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(15, 15, 15, 15);
    contentLayout->setSpacing(0);
    m_rowsBox = new QWidget(content);
    m_rowsLayout = new QVBoxLayout(m_rowsBox);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(15);
    contentLayout->addWidget(m_rowsBox);
    contentLayout->addStretch();
    Body()->setWidget(content);

    m_windowTimer.setSingleShot(true);
    m_windowTimer.setTimerType(Qt::CoarseTimer);
    connect(&m_windowTimer, &QTimer::timeout, this, &SDownloads::CheckWindow);
    // The lambda reads m_clock at each call, so a clock set later through SetClock also reaches
    // the watch.
    m_clockWatch = new ClockJumpWatch([this] { return m_clock().toMSecsSinceEpoch(); }, this);
    connect(m_clockWatch, &ClockJumpWatch::Jumped, this, &SDownloads::RecheckWindow);
    Platform::Get().WatchWake(this, [this] { RecheckWindow(); });

    LoadRows();
    m_emptyNotice->setVisible(m_rows.isEmpty());

    m_worker = new SDownloader;
    // Report is emitted in the worker thread. The queued connection brings it to the interface
    // thread, so it can arrive after the list has changed or another job has begun.
    connect(m_worker, &SDownloader::Report, this, &SDownloads::Report, Qt::QueuedConnection);
}

SDownloads::~SDownloads()
{
    StopWorker();
    // The worker has no parent, so it is deleted here. Its destructor blocks until the thread has
    // ended, while the rows still exist.
    delete m_worker;
}

void SDownloads::BuildHead()
{
    m_reset = new BButton("refresh", tr("Reset Errors"), 18, 30, 30, 0, this);
    m_pause = new BButton("pause", tr("Pause/Download"), 18, 30, 30, 0, this);
    m_help = new BButton("help", tr("Downloads Help"), 18, 30, 30, 0, this);
    m_reset->hide();
    // Night downloading counts as off until SetWindow says otherwise.
    m_pause->hide();
    TitleRow()->addWidget(m_reset);
    TitleRow()->addWidget(m_pause);
    TitleRow()->addWidget(m_help);
    connect(m_reset, &QPushButton::clicked, this, &SDownloads::ResetErrors);
    connect(m_pause, &QPushButton::clicked, this, [this] { SetPaused(!m_paused, QByteArray()); });
    connect(m_help, &QPushButton::clicked, this,
            [] { Platform::Get().OpenUrl(Deployment::Get().HelpPage(QStringLiteral("/player/help/downloads"))); });

    m_offNotice = Notice(tr("Downloads Off."), this);
    m_emptyNotice = Notice(tr("Downloads Empty."), this);
    m_layout->insertWidget(1, m_offNotice);
    m_layout->insertWidget(2, m_emptyNotice);
}

void SDownloads::LoadRows()
{
    QSqlQuery query;
    if (!query.exec(QStringLiteral("SELECT * FROM downloads")))
        return;
    // Columns are looked up by name, as SELECT * promises no particular order.
    const QSqlRecord columns = query.record();
    const int id = columns.indexOf(QStringLiteral("id")), lid = columns.indexOf(QStringLiteral("lid")),
              cid = columns.indexOf(QStringLiteral("cid")), mid = columns.indexOf(QStringLiteral("mid")),
              low = columns.indexOf(QStringLiteral("low")), size = columns.indexOf(QStringLiteral("size")),
              name = columns.indexOf(QStringLiteral("name"));
    while (query.next())
        AppendRow(query.value(id).toLongLong(), query.value(lid).toByteArray(), query.value(cid).toByteArray(),
                  query.value(mid).toByteArray(), query.value(low).toInt() != 0, query.value(size).toLongLong(),
                  query.value(name).toString());
}

WDownload *SDownloads::AppendRow(qint64 id, const QByteArray &lid, const QByteArray &cid, const QByteArray &mid,
                                 bool low, qint64 size, const QString &name)
{
    auto *row = new WDownload(this, id, lid, cid, mid, low, size, name, m_rowsBox);
    m_rowsLayout->addWidget(row);
    m_rows << row;
    return row;
}

void SDownloads::AddDownload(const QByteArray &lid, const QByteArray &cid, const QByteArray &mid, bool low,
                             qint64 size, const QString &name)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("INSERT INTO downloads (lid, cid, mid, low, size, name) VALUES (?, ?, ?, ?, ?, ?)"));
    query.addBindValue(lid);
    query.addBindValue(cid);
    query.addBindValue(mid);
    query.addBindValue(low ? 1 : 0);
    query.addBindValue(size);
    query.addBindValue(name);
    // The unique index turns away a file that is already listed.
    if (!query.exec())
        return;
    // The database id becomes the row's id, which the worker sends back with each report.
    AppendRow(query.lastInsertId().toLongLong(), lid, cid, mid, low, size, name);
    m_emptyNotice->hide();
    StartNext();
}

Listing SDownloads::ListingOf(const QByteArray &lid, const QByteArray &cid, const QByteArray &mid, bool low) const
{
    for (WDownload *row : m_rows) {
        if (row->Mid() == mid && row->Low() == low && row->Cid() == cid && row->Lid() == lid)
            return row == JobRow() ? Listing::Downloading : Listing::Waiting;
    }
    return Listing::None;
}

// m_current is not cleared when a job ends, so it names a running job only while the worker is
// busy.
WDownload *SDownloads::JobRow() const
{
    // Busy is cleared before a job's final report leaves the worker.
    return m_worker->Busy() ? m_current : nullptr;
}

void SDownloads::RemoveDownload(WDownload *row)
{
    // A row already taken off the list is ignored, so a second removal neither deletes nor stops
    // anything.
    if (!m_rows.contains(row))
        return;
    QSqlQuery query;
    query.prepare(QStringLiteral("DELETE FROM downloads WHERE id=?"));
    query.addBindValue(row->Id());
    query.exec();

    // The row object lives on with the screen: a report for it may still be
    // on its way from the worker.
    row->hide();
    m_rowsLayout->removeWidget(row);
    m_rows.removeOne(row);
    if (m_rows.isEmpty())
        m_emptyNotice->show();

    // The worker's final report for the stopped job starts the next row.
    if (row == JobRow())
        m_worker->StopJob();
    else
        StartNext();
}

// Scans from the top each time, so a row whose job ended with a code below kNoSpace is picked
// again, while rows with higher codes wait for ResetErrors. Rows that cannot start are marked and
// passed over, so one bad row does not hold up the rest.
void SDownloads::StartNext()
{
    if (m_paused || !m_windowOpen || m_worker->Busy())
        return;
    for (WDownload *row : qAsConst(m_rows)) {
        if (row->Error() >= downloads::kNoSpace)
            continue;
        // A size of 2147483647 still passes, 2147483648 is refused.
        if (row->Size() < 0 || row->Size() >= kSizeLimit) {
            MarkFailed(row, downloads::kSizeInvalid, 0);
            continue;
        }
        const std::optional<DownloadTarget> target = LocateDownload(row->Lid(), row->Cid(), row->Mid(), row->Low());
        if (!target) {
            MarkFailed(row, downloads::kCourseMissing, 0);
            continue;
        }
        // StartJob sets busy before it returns, so from then on JobRow gives this row and a
        // further StartNext does nothing.
        m_current = row;
        m_worker->StartJob(row->Id(), target->addressTemplate, target->filePath, row->Size());
        row->ShowProgress(false);
        return;
    }
}

void SDownloads::MarkFailed(WDownload *row, int code, int value)
{
    row->ShowError(code, value);
    if (code > 0)
        m_reset->show();
}

void SDownloads::StopWorker()
{
    if (m_worker->Busy())
        m_worker->StopJob();
}

// Also called with an unchanged pause state to apply a new window state. With a mid, it returns
// only once the worker has let go of that file; an empty mid never blocks.
void SDownloads::SetPaused(bool paused, const QByteArray &mid)
{
    m_paused = paused;
    if (paused || !m_windowOpen) {
        StopWorker();
        // Playback is about to open the file being written.
        WaitForRelease(mid);
    } else {
        StartNext();
    }
    ShowPauseIcon();
}

void SDownloads::ChangeCourseFiles(const QByteArray &lid, const QByteArray &cid, const QByteArray &mid,
                                   const std::function<void()> &change)
{
    // A worker left writing would go on into a deleted file and call it
    // complete, or finish the file where the course no longer looks.
    const WDownload *job = JobRow();
    // An empty mid stands for the whole course. The quality is not compared, so a job for either
    // variant of the file is stopped.
    if (job && job->Lid() == lid && job->Cid() == cid && (mid.isEmpty() || job->Mid() == mid)) {
        m_worker->StopJob();
        WaitForRelease(job->Mid());
    }
    change();
}

// Blocks the interface thread, so the job must have been told to stop first; otherwise this would
// last as long as the download. The worker can finish meanwhile because its reports are queued and
// busy is an atomic flag. A stale m_current does no harm: the loop ends at once when the worker is
// idle.
void SDownloads::WaitForRelease(const QByteArray &mid)
{
    if (!mid.isEmpty() && m_current && m_current->Mid() == mid)
        while (m_worker->Busy())
            QThread::msleep(kReleasePollMs);
}

void SDownloads::ShowPauseIcon()
{
    if (m_windowOpen)
        m_pause->SetIcon(m_paused ? "play_on" : "pause_on");
    else
        m_pause->SetIcon(m_paused ? "play" : "pause");
}

void SDownloads::SetWindow(int from, int till)
{
    m_hours = ReadNightHours(from, till);
    m_offNotice->setVisible(m_hours.Off());
    m_pause->setVisible(!m_hours.Off());
    m_windowOpen = false;
    // With the window off no new check is scheduled, so a timer left from the former hours would
    // still fire.
    m_windowTimer.stop();
    if (!m_hours.Off()) {
        CheckWindow();
    } else {
        StopWorker();
        ShowPauseIcon();
    }
}

// Example: with hours 2 to 6 at 03:30 the window is open and closes in 9000000 ms, so the timer is
// set to 9001000. At that check it is found closed, SetPaused stops the worker, and the timer is
// set for the next opening.
void SDownloads::CheckWindow()
{
    const WindowState state = CheckNightWindow(m_clock(), m_hours);
    m_windowOpen = state.open;
    if (state.nextCheckMs >= 0)
        m_windowTimer.start(int(state.nextCheckMs));
    SetPaused(m_paused, QByteArray());
}

// After a wake or a clock jump the running timer no longer matches the wall clock, so the state is
// worked out afresh.
void SDownloads::RecheckWindow()
{
    if (!m_hours.Off())
        CheckWindow();
}

void SDownloads::SetClock(std::function<QDateTime()> clock)
{
    m_clock = std::move(clock);
    m_clockWatch->Rebase();
}

int SDownloads::WindowTimerInterval() const
{
    return m_windowTimer.isActive() ? m_windowTimer.interval() : -1;
}

void SDownloads::ResetErrors()
{
    for (WDownload *row : qAsConst(m_rows))
        row->ClearError();
    // Hidden before StartNext, which may show it again when a row fails at once.
    m_reset->hide();
    StartNext();
}

// Reports are matched by id, so one for a removed row finds nothing.
WDownload *SDownloads::ListedRow(qint64 id) const
{
    for (WDownload *row : m_rows)
        if (row->Id() == id)
            return row;
    return nullptr;
}

// Progress reports carry kNoError and a share below 1. A share of 1 means complete, and any other
// code ends the job: one stopped at 0.4 shows 0.4, then its code, and the next row starts.
void SDownloads::Report(qint64 rowId, double progress, int code, int value)
{
    WDownload *row = ListedRow(rowId);
    if (!row) {
        // The row was taken off the list while its job ran; only the job's
        // end matters now, as the worker is free for the next row.
        if (!m_worker->Busy())
            StartNext();
        return;
    }
    if (progress < 1) {
        row->ShowStatus(progress);
        if (code != downloads::kNoError)
            MarkFailed(row, code, value);
    }
    if (progress >= 1) {
        // This also starts the next row, or stops a second job if this row was given one before
        // the report arrived.
        RemoveDownload(row);
    } else if (code != downloads::kNoError) {
        StartNext();
        // The late end of a job stopped before the row's present one
        // started: that one still runs.
        if (row == JobRow())
            row->ShowProgress(false);
    }
}
