/*
 * Keeps the rules under one lock: Replace swaps the whole list, while Take walks it in order and
 * hands out a copy of the first match.
 */
#include "FaultSet.h"

namespace devserver {

void FaultSet::Replace(const QVector<FaultRule> &rules)
{
    const std::lock_guard<std::mutex> lock(lock_);
    rules_ = rules;
    ++generation_;
}

std::optional<FaultRule> FaultSet::Take(const FaultTarget &target)
{
    const std::lock_guard<std::mutex> lock(lock_);
    for (FaultRule &rule : rules_) {
        if (!Matches(rule, target))
            continue;
        // Only positive counts go down, so -1 stays unlimited.
        if (rule.times > 0)
            --rule.times;
        return rule;
    }
    return std::nullopt;
}

QVector<FaultRule> FaultSet::Rules() const
{
    const std::lock_guard<std::mutex> lock(lock_);
    return rules_;
}

} // namespace devserver
