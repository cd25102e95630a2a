#pragma once

#include <QFile>

#include <chrono>
#include <condition_variable>
#include <mutex>

// The media file that the demuxer reads while the streaming fetch appends to
// it. Every seek+read and seek+write happens under lock; writers call
// Notify() so that readers waiting for data wake at once.
struct SharedFile
{
    QFile file;
    std::mutex lock;

    void Notify()
    {
        std::lock_guard<std::mutex> guard(m_waitLock);
        ++m_changes;
        m_changed.notify_all();
    }
    // Sleeps until Notify() or the time-out.
    void WaitForChange(int ms)
    {
        std::unique_lock<std::mutex> guard(m_waitLock);
        const quint64 seen = m_changes;
        m_changed.wait_for(guard, std::chrono::milliseconds(ms), [&] { return m_changes != seen; });
    }

private:
    std::mutex m_waitLock;
    std::condition_variable m_changed;
    quint64 m_changes = 0; // guarded by m_waitLock
};
