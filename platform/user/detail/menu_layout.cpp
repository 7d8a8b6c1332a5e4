/*
 * Computes where the items of a menu bar and of a popup go, and finds items by point or by
 * keyboard step. Nothing is drawn here: text widths come from the measure callback, and the
 * results are plain rectangles. Both layouts give each entry a rectangle, separators too, in menu
 * order, so an index into the rectangles is also an index into the menu's items. Hit testing and
 * stepping rely on that and return such an index, or -1 for none.
 */
#include "platform/user/detail/menu_layout.h"

// std
#include <algorithm>

namespace platform::user {

using namespace menu_metrics;

BarLayout layoutBar(const Menu& menu, int barWidth, const TextMeasure& measure) {
    BarLayout l;
    std::vector<int> widths;
    size_t help = menu.items.size();
    for (size_t i = 0; i < menu.items.size(); ++i) {
        const MenuEntry& e = menu.items[i];
        widths.push_back(e.isSeparator() ? kBarPad
                                         : measure(splitLabel(e.text).label) + 2 * kBarPad);
        // The first MF_HELP item starts the right-aligned group; those after it belong to the
        // group with or without the flag.
        if ((e.flags & MF_HELP) && help == menu.items.size())
            help = i;
    }
    int x = 0, y = 0;
    auto place = [&](size_t i) {
        // An item wider than the bar still gets placed, at the start of a row, because a row is
        // only left once something stands in it.
        if (x > 0 && x + widths[i] > barWidth) {
            x = 0;
            y += kBarItemHeight;
            ++l.rows;
        }
        l.items.push_back(RECT{x, y, x + widths[i], y + kBarItemHeight});
        x += widths[i];
    };
    for (size_t i = 0; i < help; ++i) place(i);
    int tail = 0;
    for (size_t i = help; i < widths.size(); ++i) tail += widths[i];
    if (x > 0 && x + tail > barWidth && tail <= barWidth) {
        x = 0;
        y += kBarItemHeight;
        ++l.rows;
    }
    // Right-aligned items never slide over the ones before them; too wide for any row, they
    // flow on like the others.
    if (x + tail <= std::max(barWidth, tail)) {
        // With a bar of 200, x at 110 and group widths 30 and 40, tail is 70: the items start at
        // 130 and 160 and end flush at 200.
        int right = std::max(barWidth, x + tail);
        for (size_t i = help; i < widths.size(); ++i) {
            int left = right - tail;
            l.items.push_back(RECT{left, y, left + widths[i], y + kBarItemHeight});
            tail -= widths[i];
        }
    } else {
        for (size_t i = help; i < widths.size(); ++i) place(i);
    }
    return l;
}

PopupLayout layoutPopup(const Menu& menu, int textHeight, const TextMeasure& measure) {
    PopupLayout l;
    l.itemHeight = textHeight + kItemExtra;
    int labels = 0, shortcuts = 0;
    // A first pass finds the widest label and shortcut, since every row's rectangle needs the
    // final width. The shortcut gap is added only if some item has a shortcut.
    for (const MenuEntry& e : menu.items) {
        if (e.isSeparator())
            continue;
        LabelParts p = splitLabel(e.text);
        labels = std::max(labels, measure(p.label));
        if (!p.shortcut.empty())
            shortcuts = std::max(shortcuts, measure(p.shortcut));
    }
    l.labelX = kBorder + kCheckColumn;
    l.shortcutRight = l.labelX + labels + (shortcuts ? kShortcutGap + shortcuts : 0);
    const int width = l.shortcutRight + kArrowColumn + kBorder;
    int y = kBorder;
    for (const MenuEntry& e : menu.items) {
        int h = e.isSeparator() ? kSeparatorHeight : l.itemHeight;
        l.items.push_back(RECT{kBorder, y, width - kBorder, y + h});
        y += h;
    }
    l.size = SIZE{width, y + kBorder};
    return l;
}

// Separators have rectangles as well, so the index returned may be that of one.
int itemAt(const std::vector<RECT>& items, POINT pt) {
    for (size_t i = 0; i < items.size(); ++i)
        if (rectContains(items[i], pt))
            return int(i);
    return -1;
}

// Steps from one entry to the next with wrap-around and passes over separators only, so greyed
// items are returned too. A from outside the menu starts at the first item going forward and at
// the last going back.
int nextSelectable(const Menu& menu, int from, int step) {
    const int n = int(menu.items.size());
    if (n == 0)
        return -1;
    int i = from;
    if (i < 0 || i >= n)
        i = step > 0 ? -1 : n;
    for (int k = 0; k < n; ++k) {
        // The added n keeps the remainder from going negative: from 0 with step -1 and 3 items, -1
        // becomes 2. The last of the n tries comes back to from itself.
        i = ((i + step) % n + n) % n;
        if (!menu.items[size_t(i)].isSeparator())
            return i;
    }
    return -1;
}

}  // namespace platform::user
