/*
 * Paints a menu bar or a popup from the menu's items, their rectangles and the index of the
 * selected item. MenuFont puts the system font into the DC and supplies the text measure; the bar
 * is laid out here with that measure, while a popup's layout comes from the caller and has to be
 * made with the same font for its columns to fit. Backgrounds go first, then each item's
 * highlight, then its text and marks, since later fills would cover earlier drawing. Text colour,
 * background mode and font are put back at the end.
 */
#include "platform/user/detail/menu_paint.h"

// std
#include <algorithm>

namespace platform::user {

using namespace menu_metrics;

MenuFont::MenuFont(HDC dc) : m_dc(dc), m_old(SelectObject(dc, GetStockObject(SYSTEM_FONT))) {
    // Without metrics, a 16-pixel cell with its baseline 13 down stands in, so heights and
    // underlines still have usable values.
    if (!GetTextMetrics(dc, &m_tm)) {
        m_tm.tmHeight = 16;
        m_tm.tmAscent = 13;
    }
}

// The DC must still be valid here. The system font is a stock object, so it is deselected but not
// deleted.
MenuFont::~MenuFont() {
    if (m_old)
        SelectObject(m_dc, m_old);
}

int MenuFont::width(std::string_view text) const {
    if (text.empty())
        return 0;
    SIZE size{0, 0};
    GetTextExtentPoint(m_dc, text.data(), int(text.size()), &size);
    return size.cx;
}

ScreenMenuFont::ScreenMenuFont() : m_dc(GetDC(HWND())), m_font(std::make_unique<MenuFont>(m_dc)) {}

ScreenMenuFont::~ScreenMenuFont() {
    // The font goes before the DC is released, because its destructor selects the old font back
    // into that DC. Left to member destruction, it would run after ReleaseDC.
    m_font.reset();
    ReleaseDC(HWND(), m_dc);
}

namespace {

void fill(HDC dc, const RECT& rc, int sysColor) {
    HBRUSH brush = CreateSolidBrush(GetSysColor(sysColor));
    FillRect(dc, &rc, brush);
    DeleteObject(brush);
}

void fillColor(HDC dc, const RECT& rc, COLORREF color) {
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &rc, brush);
    DeleteObject(brush);
}

// A label with its mnemonic underlined; top is the text cell's top.
void drawLabel(HDC dc, const MenuFont& font, int x, int top, const LabelParts& p, COLORREF color) {
    SetTextColor(dc, color);
    TextOut(dc, x, top, p.label.data(), int(p.label.size()));
    if (!p.mnemonic)
        return;
    // The underline starts after the width of the text before the mnemonic. At 8 pixels a byte,
    // "Save as" with mnemonicAt 5 puts it at x + 40, 8 wide.
    const int ux = x + font.width(std::string_view(p.label).substr(0, p.mnemonicAt));
    const int uw = font.width(std::string_view(p.label).substr(p.mnemonicAt, p.mnemonicLen));
    const int uy = top + font.ascent() + 1;
    fillColor(dc, RECT{ux, uy, ux + uw, uy + 1}, color);
}

// What an item's text looks like: selected items are inverted; grayed ones stay gray.
COLORREF textColor(const MenuEntry& e, bool selected) {
    // Gray is tested first, so a selected grayed item keeps its gray text on the highlight.
    // MF_DISABLED alone does not change the colour.
    if (e.flags & MF_GRAYED)
        return GetSysColor(COLOR_GRAYTEXT);
    return GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
}

void drawCheck(HDC dc, int x, int centerY, COLORREF color) {
    // A tick of 2-pixel strokes: down-right for 3 rows, then up-right for 5.
    for (int i = 0; i < 3; ++i)
        fillColor(dc, RECT{x + i, centerY - 1 + i, x + i + 1, centerY + 1 + i}, color);
    // This stroke starts on the rows where the first one ended, centerY + 1 and centerY + 2, so
    // the two join. The tick spans columns x to x + 7.
    for (int i = 0; i < 5; ++i)
        fillColor(dc, RECT{x + 3 + i, centerY + 1 - i, x + 4 + i, centerY + 3 - i}, color);
}

void drawArrow(HDC dc, int x, int centerY, COLORREF color) {
    // A solid triangle pointing right, 4 pixels deep and 7 tall.
    for (int i = 0; i < 4; ++i)
        fillColor(dc, RECT{x + i, centerY - 3 + i, x + i + 1, centerY + 4 - i}, color);
}

}  // namespace

void drawMenuBar(HDC dc, const RECT& rc, const Menu& menu, int selected) {
    MenuFont font(dc);
    // The last pixel row is kept for the bottom line; max stops an empty rc from giving a band
    // with negative height.
    const RECT band{rc.left, rc.top, rc.right, std::max(rc.top, rc.bottom - 1)};
    fill(dc, band, COLOR_MENU);
    if (rc.bottom > rc.top)
        fill(dc, RECT{rc.left, rc.bottom - 1, rc.right, rc.bottom}, COLOR_WINDOWFRAME);
    BarLayout l = layoutBar(menu, rc.right - rc.left, font.measure());
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColor = GetTextColor(dc);
    for (size_t i = 0; i < menu.items.size(); ++i) {
        const MenuEntry& e = menu.items[i];
        if (e.isSeparator())
            continue;
        RECT item = l.items[i];
        // The layout is relative to the bar's corner, so it moves to DC coordinates before being
        // clipped to the band. An item wider than the bar loses its right part.
        OffsetRect(&item, rc.left, rc.top);
        item.right = std::min(item.right, int(rc.right));
        item.bottom = std::min(item.bottom, int(band.bottom));
        if (item.left >= item.right)
            continue;
        // A negative selected matches no index, so nothing is highlighted.
        const bool sel = int(i) == selected;
        if (sel)
            fill(dc, item, COLOR_HIGHLIGHT);
        const int top = item.top + (item.bottom - item.top - font.height()) / 2;
        drawLabel(dc, font, item.left + kBarPad, top, splitLabel(e.text), textColor(e, sel));
    }
    SetTextColor(dc, oldColor);
    SetBkMode(dc, oldMode);
}

void drawPopupMenu(HDC dc, const Menu& menu, const PopupLayout& l, int selected) {
    MenuFont font(dc);
    const RECT whole{0, 0, l.size.cx, l.size.cy};
    fill(dc, whole, COLOR_WINDOWFRAME);
    // Filling all but a kBorder margin leaves the first fill visible as the frame.
    fill(dc, RECT{kBorder, kBorder, l.size.cx - kBorder, l.size.cy - kBorder}, COLOR_MENU);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColor = GetTextColor(dc);
    // The layout was computed by the caller, so both sizes bound the index.
    for (size_t i = 0; i < menu.items.size() && i < l.items.size(); ++i) {
        const MenuEntry& e = menu.items[i];
        const RECT& item = l.items[i];
        const int centerY = (item.top + item.bottom) / 2;
        if (e.isSeparator()) {
            // A separator from 19 to 27 gets its one-pixel line at 23, across the full item width.
            fill(dc, RECT{item.left, centerY, item.right, centerY + 1}, COLOR_MENUTEXT);
            continue;
        }
        const bool sel = int(i) == selected;
        if (sel)
            fill(dc, item, COLOR_HIGHLIGHT);
        const COLORREF color = textColor(e, sel);
        const int top = item.top + (item.bottom - item.top - font.height()) / 2;
        LabelParts p = splitLabel(e.text);
        drawLabel(dc, font, l.labelX, top, p, color);
        if (!p.shortcut.empty()) {
            SetTextColor(dc, color);
            const int w = font.width(p.shortcut);
            // Shortcuts end on a common edge: with shortcutRight 161, a 48-pixel "Ctrl+Z" starts
            // at 113.
            TextOut(dc, l.shortcutRight - w, top, p.shortcut.data(), int(p.shortcut.size()));
        }
        if (e.flags & MF_CHECKED)
            drawCheck(dc, item.left + 4, centerY, color);
        // The arrow is 4 wide in a 16-pixel column, which leaves 6 pixels on each side.
        if (e.flags & MF_POPUP)
            drawArrow(dc, l.shortcutRight + (kArrowColumn - 4) / 2, centerY, color);
    }
    SetTextColor(dc, oldColor);
    SetBkMode(dc, oldMode);
}

}  // namespace platform::user
