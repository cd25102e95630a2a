#pragma once

#include <optional>

// The desktop's contrast preference read through the settings portal on the
// session bus, when a portal runs; nothing when no one answers.
std::optional<bool> PortalHighContrast();
