#pragma once
// Where the items of a menu bar and of a popup menu go: pure arithmetic over the items and a
// text measure, so the painter, the hit tests and the tests all agree.

#include "platform/user/detail/menu_model.h"

// std
#include <functional>

namespace platform::user {

// Width in pixels of a shown label (mnemonic markers already removed).
using TextMeasure = std::function<int(std::string_view)>;

namespace menu_metrics {
inline constexpr int kBarItemHeight = 17;  // the bar is one pixel taller: its bottom line
inline constexpr int kBarPad = 8;          // each side of a bar item's label
inline constexpr int kBorder = 1;          // a popup's frame
inline constexpr int kCheckColumn = 16;    // left of the labels: the check mark
inline constexpr int kArrowColumn = 16;    // right of the shortcuts: a submenu's arrow
inline constexpr int kShortcutGap = 16;    // between the longest label and the shortcuts
inline constexpr int kSeparatorHeight = 8;
inline constexpr int kItemExtra = 2;  // an item is the text height and this
}  // namespace menu_metrics

// Item rectangles relative to the bar's top-left corner. Items flow left to right and wrap to
// a new row where the next one would pass the bar's width; an MF_HELP item and those after it
// sit at the right end of the last row.
struct BarLayout {
    std::vector<RECT> items;
    int rows = 1;
};
BarLayout layoutBar(const Menu& menu, int barWidth, const TextMeasure& measure);

// Item rectangles in the popup window's coordinates, and the popup's size (frame included).
struct PopupLayout {
    SIZE size{0, 0};
    std::vector<RECT> items;
    int labelX = 0;         // where labels start
    int shortcutRight = 0;  // where shortcuts end (they are right-aligned on it)
    int itemHeight = 0;
};
PopupLayout layoutPopup(const Menu& menu, int textHeight, const TextMeasure& measure);

// The item under a point (same coordinates as the rectangles), -1 for none.
int itemAt(const std::vector<RECT>& items, POINT pt);

// The next item from `from` in direction step (+1 or -1), skipping separators and wrapping;
// -1 when the menu has nothing to select. from -1 starts before the first (or after the last).
int nextSelectable(const Menu& menu, int from, int step);

}  // namespace platform::user
