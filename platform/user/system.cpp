// System colours, cursors, stock icons and the beep.

#include "platform/user/internal/window.h"

// platform
#include "platform/user/internal/paint.h"

// std
#include <array>

namespace platform::user {

namespace {

// Windows 3.1's default colour scheme.
constexpr std::array<COLORREF, 21> kDefaultColors = {
    RGB(192, 192, 192),  // COLOR_SCROLLBAR
    RGB(192, 192, 192),  // COLOR_BACKGROUND
    RGB(0, 0, 128),      // COLOR_ACTIVECAPTION
    RGB(255, 255, 255),  // COLOR_INACTIVECAPTION
    RGB(255, 255, 255),  // COLOR_MENU
    RGB(255, 255, 255),  // COLOR_WINDOW
    RGB(0, 0, 0),        // COLOR_WINDOWFRAME
    RGB(0, 0, 0),        // COLOR_MENUTEXT
    RGB(0, 0, 0),        // COLOR_WINDOWTEXT
    RGB(255, 255, 255),  // COLOR_CAPTIONTEXT
    RGB(192, 192, 192),  // COLOR_ACTIVEBORDER
    RGB(192, 192, 192),  // COLOR_INACTIVEBORDER
    RGB(255, 255, 255),  // COLOR_APPWORKSPACE
    RGB(0, 0, 128),      // COLOR_HIGHLIGHT
    RGB(255, 255, 255),  // COLOR_HIGHLIGHTTEXT
    RGB(192, 192, 192),  // COLOR_BTNFACE
    RGB(128, 128, 128),  // COLOR_BTNSHADOW
    RGB(128, 128, 128),  // COLOR_GRAYTEXT
    RGB(0, 0, 0),        // COLOR_BTNTEXT
    RGB(0, 0, 0),        // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255),  // COLOR_BTNHIGHLIGHT
};

std::array<COLORREF, 21>& colors() {
    static std::array<COLORREF, 21> c = kDefaultColors;
    return c;
}

struct StockCursor {
    WORD id;
    CursorShape shape;
};

constexpr StockCursor kCursors[] = {
    {32512, CursorShape::Arrow},  {32513, CursorShape::IBeam},    {32514, CursorShape::Wait},
    {32515, CursorShape::Cross},  {32516, CursorShape::UpArrow},  {32640, CursorShape::Size},
    {32641, CursorShape::Arrow},  {32642, CursorShape::SizeNWSE}, {32643, CursorShape::SizeNESW},
    {32644, CursorShape::SizeWE}, {32645, CursorShape::SizeNS},
};

struct CursorState {
    HCURSOR current = HCURSOR(WORD(32512));
    int showCount = 0;
};

CursorState& cursorState() {
    static CursorState s;
    return s;
}

CursorShape shapeOf(HCURSOR h) {
    for (const StockCursor& c : kCursors)
        if (c.id == WORD(h))
            return c.shape;
    return CursorShape::Arrow;
}

void applyCursor() {
    // Before anything is on a screen (a file opened by a command-line tool or a test) there is
    // no pointer to change; the driver starts with the arrow.
    if (!hasDriver())
        return;
    CursorState& s = cursorState();
    driver().setCursor(!s.current || s.showCount < 0 ? CursorShape::Hidden : shapeOf(s.current));
}

}  // namespace

void resetSystemColors() {
    colors() = kDefaultColors;
}

}  // namespace platform::user

using namespace platform;
using namespace platform::user;

COLORREF GetSysColor(int index) {
    if (index < 0 || size_t(index) >= colors().size())
        return 0;
    return colors()[size_t(index)];
}

void SetSysColors(int count, const int* indexes, const COLORREF* values) {
    if (count <= 0 || !indexes || !values)
        return;
    for (int i = 0; i < count; ++i)
        if (indexes[i] >= 0 && size_t(indexes[i]) < colors().size())
            colors()[size_t(indexes[i])] = values[i];
    for (HWND t : topLevels()) SendMessage(t, WM_SYSCOLORCHANGE, 0, 0);
    for (HWND h : core().windows.all())
        if (Window* w = liveWindow(h))
            invalidateWindowArea(*w, Region(RECT{0, 0, w->width(), w->height()}), true);
}

HCURSOR LoadCursor(HINSTANCE, LPCSTR name) {
    if (!IS_INTRESOURCE(name))
        return HCURSOR();  // the program's resources hold no cursors
    WORD id = WORD(uintptr_t(name));
    for (const StockCursor& c : kCursors)
        if (c.id == id)
            return HCURSOR(id);
    return HCURSOR();
}

HCURSOR SetCursor(HCURSOR cursor) {
    CursorState& s = cursorState();
    HCURSOR old = s.current;
    s.current = cursor;
    if (!(old == cursor))
        applyCursor();
    return old;
}

void MessageBeep(UINT type) {
    driver().beep(type);
}
