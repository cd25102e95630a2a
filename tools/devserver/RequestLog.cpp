/*
 * Keeps a list of requests behind one lock; Entries copies it out oldest first.
 */
#include "RequestLog.h"

namespace devserver {

void RequestLog::Add(const QJsonObject &entry)
{
    const std::lock_guard<std::mutex> lock(lock_);
    entries_.push_back(entry);
    // Entry 2001 pushes out the first one, so the list stays at 2000.
    if (entries_.size() > kCapacity)
        entries_.pop_front();
}

QJsonArray RequestLog::Entries() const
{
    const std::lock_guard<std::mutex> lock(lock_);
    QJsonArray list;
    for (const QJsonObject &entry : entries_)
        list.append(entry);
    return list;
}

void RequestLog::Clear()
{
    const std::lock_guard<std::mutex> lock(lock_);
    entries_.clear();
}

} // namespace devserver
