#pragma once

#include "BButton.h"
#include "UploadQueue.h"

#include <QSet>

// The courses list head's mark for records that wait in the upload queue:
// hidden while the queue is empty; its tool tip gives the count and how long
// the oldest has waited. A click sends the waiting records at once and tells
// how that went. It reads the queue and never changes what is sent.
class BUploads : public BButton
{
    Q_OBJECT

public:
    explicit BUploads(UploadQueue &queue, QWidget *parent = nullptr);

    // Reads the queue again: visibility and tool tip.
    void Refresh();
    // The tool tip for what waits, at time now (milliseconds since the epoch).
    static QString WaitingText(const UploadQueue::Waiting &waiting, qint64 now);
    // How long something has waited, in the program's clock format.
    static QString AgeText(qint64 ms);
    // What the last click came to; empty before the first one ends.
    QString Outcome() const { return m_outcome; }

signals:
    // A click's sends have all ended.
    void AttemptEnded(bool delivered);

protected:
    bool event(QEvent *event) override;

private:
    void SendNow();
    void SendEnded(qint64 id, bool delivered);

    UploadQueue &m_queue;
    // Rows of the click's attempt whose sends have not ended.
    QSet<qint64> m_attempt;
    bool m_attemptFailed = false;
    QString m_outcome;
};
