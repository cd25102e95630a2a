#pragma once

#include "FaultRules.h"

#include <atomic>
#include <mutex>
#include <optional>

// The fault rules in force, shared by every connection thread.
namespace devserver {

class FaultSet
{
public:
    void Replace(const QVector<FaultRule> &rules);
    // The first rule that matches, with one of its uses taken.
    std::optional<FaultRule> Take(const FaultTarget &target);
    QVector<FaultRule> Rules() const;
    // Changes with every Replace, so that a running stall can end early.
    quint64 Generation() const { return generation_; }

private:
    mutable std::mutex lock_;
    QVector<FaultRule> rules_;
    std::atomic<quint64> generation_{0};
};

} // namespace devserver
