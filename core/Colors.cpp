#include "Colors.h"

#include <QColor>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace Colors {
namespace {

constexpr Palette kNormal{
    "#000",    // Window
    "#130029", // SideBackground
    "#61D",    // HeadBackground
    "#61D",    // Accent
    "#61D",    // Mark
    "#FFF",    // TextLight
    "#777",    // TextDim
    "#777",    // Border
    "#233",    // CurrentBackground
    "#FFF",    // CurrentText
    "#0A9",    // Confirm
    "#F07",    // AlertBackground
    "#F07",    // AlertText
    "#FF0",    // Match
    "#CCF",    // HandleStart
    "#85f",    // HandleEnd
    "#FC0",    // Bookmark
    "#FC0",    // Focus
    "#555",    // Track
    "#098",    // PaperAnswer
    "#B05",    // PaperError
    "#AAA",    // PaperIndicator
    "#555",    // PaperConditions
    "rgba(0,0,0,0.4)", // PaperTimer
    "w",       // IconVariant
};

constexpr Palette kHighContrast{
    "#000",    // Window
    "#000",    // SideBackground
    "#3C00A0", // HeadBackground
    "#5000B4", // Accent
    "#1AEBFF", // Mark
    "#FFF",    // TextLight
    "#EEE",    // TextDim
    "#FFF",    // Border
    "#003C6E", // CurrentBackground
    "#FFF",    // CurrentText
    "#005A00", // Confirm
    "#8B0035", // AlertBackground
    "#FF8FB4", // AlertText
    "#FF0",    // Match
    "#CCF",    // HandleStart
    "#85f",    // HandleEnd
    "#FC0",    // Bookmark
    "#FC0",    // Focus
    "#777",    // Track
    "#005A00", // PaperAnswer
    "#A00040", // PaperError
    "#555",    // PaperIndicator
    "#333",    // PaperConditions
    "#000",    // PaperTimer
    "w",       // IconVariant
};

// Chosen once at start-up on the interface thread, read by painting only.
std::atomic<bool> g_highContrast{false};

double Luminance(const QColor &color)
{
    const auto channel = [](double value) {
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) + 0.0722 * channel(color.blueF());
}

} // namespace

const Palette &Normal()
{
    return kNormal;
}

const Palette &HighContrast()
{
    return kHighContrast;
}

const Palette &Current()
{
    return g_highContrast.load(std::memory_order_relaxed) ? kHighContrast : kNormal;
}

void UseHighContrast(bool on)
{
    g_highContrast.store(on, std::memory_order_relaxed);
}

bool HighContrastInUse()
{
    return g_highContrast.load(std::memory_order_relaxed);
}

double ContrastRatio(const QColor &first, const QColor &second)
{
    const double a = Luminance(first);
    const double b = Luminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

} // namespace Colors
