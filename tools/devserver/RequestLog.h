#pragma once

#include <QJsonArray>
#include <QJsonObject>

#include <deque>
#include <mutex>

// The most recent requests the devserver answered, for tests that check what
// the player asked for (which host, which offset) and what it got.
namespace devserver {

class RequestLog
{
public:
    static constexpr std::size_t kCapacity = 2000;

    void Add(const QJsonObject &entry);
    QJsonArray Entries() const;
    void Clear();

private:
    mutable std::mutex lock_;
    std::deque<QJsonObject> entries_;
};

} // namespace devserver
