#pragma once
// Drawing the menu bar and popup menus, in the system font and the menu colours.

#include "platform/user/detail/menu_layout.h"
#include "platform/user/user.h"

namespace platform::user {

// The system font selected into a DC for the lifetime of the object, with its metrics and a
// measure of shown labels.
class MenuFont {
public:
    explicit MenuFont(HDC dc);
    ~MenuFont();
    MenuFont(const MenuFont&) = delete;
    MenuFont& operator=(const MenuFont&) = delete;

    int height() const { return m_tm.tmHeight; }
    int ascent() const { return m_tm.tmAscent; }
    int width(std::string_view text) const;
    TextMeasure measure() const {
        return [this](std::string_view t) { return width(t); };
    }

private:
    HDC m_dc;
    HGDIOBJ m_old;
    TEXTMETRIC m_tm{};
};

// The system font on the screen's DC, for layouts computed outside painting.
class ScreenMenuFont {
public:
    ScreenMenuFont();
    ~ScreenMenuFont();
    ScreenMenuFont(const ScreenMenuFont&) = delete;
    ScreenMenuFont& operator=(const ScreenMenuFont&) = delete;
    const MenuFont& font() const { return *m_font; }

private:
    HDC m_dc;
    std::unique_ptr<MenuFont> m_font;
};

// The bar in rc (DC coordinates), its bottom line included; `selected` is highlighted.
void drawMenuBar(HDC dc, const RECT& rc, const Menu& menu, int selected);
// A whole popup menu window's client area.
void drawPopupMenu(HDC dc, const Menu& menu, const PopupLayout& layout, int selected);

}  // namespace platform::user
