/*
 * Shows a button while the upload queue holds waiting records and turns a click into one send
 * attempt. The queue's Changed signal leads to Refresh, which sets visibility and tool tip. A
 * click runs SendNow, which keeps the ids it got back in m_attempt; SendEnded strikes them off as
 * Finished arrives and reports once the set is empty. A non-empty m_attempt therefore marks a
 * running attempt.
 */
#include "BUploads.h"

#include "ContentText.h"

#include <QEvent>
#include <QToolTip>

namespace {
constexpr qint64 kDayMs = 24 * 60 * 60 * 1000;
}

BUploads::BUploads(UploadQueue &queue, QWidget *parent)
    : BButton("upload", QString(), 18, 30, 0, 0, parent)
    , m_queue(queue)
{
    setObjectName(QStringLiteral("uploads"));
    connect(&m_queue, &UploadQueue::Changed, this, &BUploads::Refresh);
    connect(&m_queue, &UploadQueue::Finished, this, &BUploads::SendEnded);
    connect(this, &QPushButton::clicked, this, &BUploads::SendNow);
    Refresh();
}

void BUploads::Refresh()
{
    UploadQueue::Waiting waiting;
    // A failed read counts as nothing waiting, so the button hides.
    if (!m_queue.ReadWaiting(waiting))
        waiting.count = 0;
    setHidden(waiting.count == 0);
    setToolTip(waiting.count ? WaitingText(waiting, m_queue.Now()) : QString());
}

QString BUploads::AgeText(qint64 ms)
{
    // A clock set back would give a negative age; it counts as 0. 90000000 ms gives 1 day,
    // 86399999 ms gives "23:59:59".
    const qint64 age = qMax<qint64>(0, ms);
    if (age >= kDayMs)
        return tr("Days %1.").arg(age / kDayMs);
    return TimeLabelText(age / 1000);
}

QString BUploads::WaitingText(const UploadQueue::Waiting &waiting, qint64 now)
{
    const QString age = AgeText(now - waiting.oldestSince);
    return waiting.oldestFromEarlierRun ? tr("Uploads Waiting Earlier %1 %2.").arg(waiting.count).arg(age)
                                        : tr("Uploads Waiting %1 %2.").arg(waiting.count).arg(age);
}

bool BUploads::event(QEvent *event)
{
    // The age is read when the tip is about to show, so it is current
    // without a timer.
    if (event->type() == QEvent::ToolTip && m_attempt.isEmpty())
        Refresh();
    return BButton::event(event);
}

void BUploads::SendNow()
{
    if (!m_attempt.isEmpty())
        return;
    const QVector<qint64> ids = m_queue.SendWaiting();
    m_attempt = QSet<qint64>(ids.cbegin(), ids.cend());
    m_attemptFailed = false;
    // With no ids no Finished signal would end the attempt, so leave before the button is
    // disabled.
    if (m_attempt.isEmpty()) {
        Refresh();
        return;
    }
    setEnabled(false);
}

void BUploads::SendEnded(qint64 id, bool delivered)
{
    // Finished also reports sends outside this click's attempt; their ids are not in the set.
    if (!m_attempt.remove(id))
        return;
    // One failed send marks the whole attempt as failed, whatever the later ones report.
    m_attemptFailed = m_attemptFailed || !delivered;
    if (!m_attempt.isEmpty())
        return;
    setEnabled(true);
    m_outcome = m_attemptFailed ? tr("Uploads Not Sent.") : tr("Uploads Sent.");
    setAccessibleDescription(m_outcome);
    Refresh();
    // Shown over the head, which stays when the mark hides.
    if (QWidget *head = parentWidget(); head && head->isVisible())
        QToolTip::showText(head->mapToGlobal(geometry().bottomLeft()), m_outcome, head);
    emit AttemptEnded(!m_attemptFailed);
}
