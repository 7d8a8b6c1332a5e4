// Where menu items go: the bar's flow and its right-aligned help items, popup columns, hit
// tests and the selection's walk over separators.

// platform
#include "platform/user/detail/menu_layout.h"
// gtest
#include <gtest/gtest.h>

namespace {

using namespace platform::user;
using namespace platform::user::menu_metrics;

// Eight pixels a byte keeps the arithmetic readable.
int eight(std::string_view s) {
    return int(s.size()) * 8;
}

Menu menuOf(std::initializer_list<std::pair<const char*, UINT>> items) {
    Menu m;
    for (auto [text, flags] : items) m.items.push_back(MenuEntry{text, flags, 1, HMENU()});
    return m;
}

bool same(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(MenuLayout, BarFlowsLeftToRightWithHelpAtTheEnd) {
    Menu m = menuOf({{"&File", 0}, {"Edit", 0}, {"&Help", MF_HELP}});
    BarLayout l = layoutBar(m, 300, eight);
    ASSERT_EQ(l.items.size(), 3u);
    // "File" (the '&' is not shown) is 32 pixels wide with 8 on each side.
    EXPECT_TRUE(same(l.items[0], RECT{0, 0, 48, kBarItemHeight}));
    EXPECT_TRUE(same(l.items[1], RECT{48, 0, 96, kBarItemHeight}));
    EXPECT_TRUE(same(l.items[2], RECT{300 - 48, 0, 300, kBarItemHeight}));
    EXPECT_EQ(l.rows, 1);
    EXPECT_EQ(itemAt(l.items, POINT{50, 5}), 1);
    EXPECT_EQ(itemAt(l.items, POINT{150, 5}), -1);
    EXPECT_EQ(itemAt(l.items, POINT{10, kBarItemHeight}), -1);
}

// A bar narrower than its items wraps them to more rows; the help item stays at the right end
// of the last row and never covers another item.
TEST(MenuLayout, NarrowBarWrapsToMoreRows) {
    Menu m = menuOf({{"&File", 0}, {"Edit", 0}, {"View", 0}, {"&Help", MF_HELP}});
    struct Row {
        const char* name;
        int width;
        int rows;
        std::vector<POINT> topLefts;  // of each item
    } rows[] = {
        {"all on one row", 300, 1, {{0, 0}, {48, 0}, {96, 0}, {252, 0}}},
        {"help wraps alone", 150, 2, {{0, 0}, {48, 0}, {96, 0}, {102, kBarItemHeight}}},
        {"two per row", 100, 2, {{0, 0}, {48, 0}, {0, kBarItemHeight}, {52, kBarItemHeight}}},
        {"one per row", 50, 4, {{0, 0}, {0, 17}, {0, 34}, {2, 51}}},
        {"narrower than any item", 10, 4, {{0, 0}, {0, 17}, {0, 34}, {0, 51}}},
    };
    for (const Row& r : rows) {
        BarLayout l = layoutBar(m, r.width, eight);
        EXPECT_EQ(l.rows, r.rows) << r.name;
        ASSERT_EQ(l.items.size(), r.topLefts.size()) << r.name;
        for (size_t i = 0; i < l.items.size(); ++i) {
            EXPECT_EQ(l.items[i].left, r.topLefts[i].x) << r.name << " item " << i;
            EXPECT_EQ(l.items[i].top, r.topLefts[i].y) << r.name << " item " << i;
            EXPECT_EQ(l.items[i].right - l.items[i].left, 48) << r.name << " item " << i;
            for (size_t j = 0; j < i; ++j) {
                const RECT& a = l.items[i];
                const RECT& b = l.items[j];
                EXPECT_FALSE(a.left < b.right && b.left < a.right && a.top < b.bottom &&
                             b.top < a.bottom)
                    << r.name << ": items " << j << " and " << i << " overlap";
            }
        }
    }
}

TEST(MenuLayout, PopupColumnsFitTheLongestLabelAndShortcut) {
    Menu m =
        menuOf({{"&Undo\tCtrl+Z", 0}, {"", MF_SEPARATOR}, {"Select all", 0}, {"More", MF_POPUP}});
    PopupLayout l = layoutPopup(m, 16, eight);
    const int item = 16 + kItemExtra;
    EXPECT_EQ(l.itemHeight, item);
    EXPECT_EQ(l.labelX, kBorder + kCheckColumn);
    // Longest label "Select all" (80) then the gap and "Ctrl+Z" (48).
    EXPECT_EQ(l.shortcutRight, l.labelX + 80 + kShortcutGap + 48);
    EXPECT_EQ(l.size.cx, l.shortcutRight + kArrowColumn + kBorder);
    EXPECT_EQ(l.size.cy, 2 * kBorder + 3 * item + kSeparatorHeight);
    ASSERT_EQ(l.items.size(), 4u);
    EXPECT_TRUE(same(l.items[1], RECT{kBorder, kBorder + item, l.size.cx - kBorder,
                                      kBorder + item + kSeparatorHeight}));
    EXPECT_EQ(itemAt(l.items, POINT{5, kBorder + item + 2}), 1);
    EXPECT_EQ(itemAt(l.items, POINT{0, 5}), -1);  // the frame is no item

    Menu plain = menuOf({{"A", 0}});
    EXPECT_EQ(layoutPopup(plain, 16, eight).shortcutRight, kBorder + kCheckColumn + 8);
}

TEST(MenuLayout, SelectionSkipsSeparatorsAndWraps) {
    Menu m = menuOf(
        {{"", MF_SEPARATOR}, {"a", 0}, {"", MF_SEPARATOR}, {"b", MF_GRAYED}, {"", MF_SEPARATOR}});
    EXPECT_EQ(nextSelectable(m, -1, 1), 1);
    EXPECT_EQ(nextSelectable(m, 1, 1), 3);  // grayed items can be selected
    EXPECT_EQ(nextSelectable(m, 3, 1), 1);
    EXPECT_EQ(nextSelectable(m, 1, -1), 3);
    EXPECT_EQ(nextSelectable(m, -1, -1), 3);
    EXPECT_EQ(nextSelectable(menuOf({{"", MF_SEPARATOR}}), -1, 1), -1);
    EXPECT_EQ(nextSelectable(Menu{}, -1, 1), -1);
}

}  // namespace
