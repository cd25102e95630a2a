#pragma once

#include <QFile>
#include <QMutex>
#include <QWaitCondition>

// The media file that the demuxer reads while the streaming fetch appends to
// it. Every seek+read and seek+write happens under lock; writers call
// Notify() so that readers waiting for data wake at once.
struct SharedFile
{
    QFile file;
    QMutex lock;

    void Notify()
    {
        QMutexLocker guard(&m_waitLock);
        m_changed.wakeAll();
    }
    // Sleeps until Notify() or the time-out.
    void WaitForChange(int ms)
    {
        QMutexLocker guard(&m_waitLock);
        m_changed.wait(&m_waitLock, ulong(ms));
    }

private:
    QMutex m_waitLock;
    QWaitCondition m_changed;
};
