#pragma once

#include "Answer.h"
#include "FaultRules.h"

#include <httplib.h>

#include <functional>

// Hands an answer to httplib. The body always goes out through a content
// provider so that a rule's body faults (cut after K bytes, stall, bandwidth
// cap) act on the bytes as they are written.
namespace devserver {

// `interrupted` ends a stall early (server stopping, rules replaced).
void WriteAnswer(const Answer &answer, const FaultRule &shaping, const std::function<bool()> &stopping,
                 const std::function<bool()> &interrupted, httplib::Response &res);

} // namespace devserver
