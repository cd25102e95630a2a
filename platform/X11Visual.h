#pragma once

#include <cstdint>
#include <optional>

// The visual of the root window of the X display named by DISPLAY, when it is
// a true-colour visual of 24 bits or more; nothing without an X server.
std::optional<uint32_t> DefaultX11Visual();
