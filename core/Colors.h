#pragma once

// The colour constants of the interface, as style-sheet colour texts.
namespace Colors {
inline constexpr const char *Accent = "#61D";
inline constexpr const char *SideBackground = "#130029";
inline constexpr const char *TextLight = "#FFF";
inline constexpr const char *TextDim = "#777";
inline constexpr const char *CurrentBackground = "#233";
inline constexpr const char *CurrentText = "#FFF";
inline constexpr const char *Confirm = "#0A9";
inline constexpr const char *Alert = "#F07";
inline constexpr const char *HandleStart = "#CCF";
inline constexpr const char *HandleEnd = "#85f";
inline constexpr const char *Match = "#FF0";
// Bookmark ticks on the position bar and the times of the bookmark rows.
inline constexpr const char *Bookmark = "#FC0";
// The ring around the control that has the keyboard focus.
inline constexpr const char *Focus = "#FC0";
// Letter that selects the light variant of the segment arrow icons.
inline constexpr const char *IconVariant = "w";
}
