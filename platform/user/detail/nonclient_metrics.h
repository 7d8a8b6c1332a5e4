#pragma once
// The fixed sizes of the standard frame, at 96 dpi, as Windows 3.1 laid out a VGA screen.
// GetSystemMetrics answers from these; the layout code uses them directly so that it stays
// pure arithmetic.

namespace platform::user::metrics {

inline constexpr int kCxBorder = 1;
inline constexpr int kCyBorder = 1;
inline constexpr int kCxFrame = 4;  // sizing border: outline, two band pixels, inner outline
inline constexpr int kCyFrame = 4;
inline constexpr int kCxDlgFrame = 4;
inline constexpr int kCyDlgFrame = 4;
inline constexpr int kCyCaption = 20;  // counts both of its outline rows
inline constexpr int kCxSize = 18;     // caption boxes
inline constexpr int kCySize = 18;
inline constexpr int kCyMenu = 18;  // counts the line under the menu bar
inline constexpr int kCxVScroll = 17;
inline constexpr int kCyVScroll = 17;  // the arrow buttons
inline constexpr int kCyVThumb = 17;
inline constexpr int kCyHScroll = 17;
inline constexpr int kCxHScroll = 17;
inline constexpr int kCxHThumb = 17;
inline constexpr int kCxIcon = 32;
inline constexpr int kCyIcon = 32;
inline constexpr int kCxCursor = 32;
inline constexpr int kCyCursor = 32;
inline constexpr int kCxMinTrack = 100;
inline constexpr int kCyMinTrack = 27;
inline constexpr int kCxDoubleClk = 4;
inline constexpr int kCyDoubleClk = 4;

// Along each edge of a sizing border, this many pixels from a corner size two edges at once.
inline constexpr int kCornerZone = kCxFrame + kCxSize;

}  // namespace platform::user::metrics
