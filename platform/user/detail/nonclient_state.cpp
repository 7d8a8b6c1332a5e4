/*
 * Keeps non-client state in one table keyed by the 16-bit window handle, and combines it with the
 * window's live style, size and flags. A value recorded in the state wins; without one, the style
 * bits or the active window decide. layoutOfWindow gathers these answers and hands them to
 * computeNcLayout. Only ncState creates an entry, so the queries leave the table as it was.
 */
#include "platform/user/detail/nonclient_state.h"

// platform
#include "platform/user/detail/nonclient_menu.h"

// std
#include <unordered_map>

namespace platform::user {

namespace {

std::unordered_map<WORD, NcState>& table() {
    // References to unordered_map elements survive rehashing, which the reference handed out by
    // ncState relies on.
    static std::unordered_map<WORD, NcState> states;
    return states;
}

}  // namespace

NcState& ncState(HWND hwnd) {
    return table()[WORD(hwnd)];
}

NcState* findNcState(HWND hwnd) {
    auto it = table().find(WORD(hwnd));
    return it == table().end() ? nullptr : &it->second;
}

void dropNcState(HWND hwnd) {
    table().erase(WORD(hwnd));
}

bool scrollBarShown(HWND hwnd, int bar) {
    // The bar number indexes the array directly, so it must be SB_HORZ or SB_VERT.
    if (const NcState* state = findNcState(hwnd); state && state->bars[bar].shown)
        return *state->bars[bar].shown;
    const DWORD style = DWORD(GetWindowLong(hwnd, GWL_STYLE));
    return (style & (bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL)) != 0;
}

bool captionActive(HWND hwnd) {
    if (const NcState* state = findNcState(hwnd); state && state->active)
        return *state->active;
    return GetActiveWindow() == hwnd;
}

NcLayout layoutOfWindow(HWND hwnd) {
    RECT rc;
    GetWindowRect(hwnd, &rc);
    return layoutOfWindow(hwnd, rc.right - rc.left, rc.bottom - rc.top);
}

NcLayout layoutOfWindow(HWND hwnd, int width, int height) {
    NcInput in;
    in.style = DWORD(GetWindowLong(hwnd, GWL_STYLE));
    in.exStyle = DWORD(GetWindowLong(hwnd, GWL_EXSTYLE));
    in.width = width;
    in.height = height;
    in.menuHeight = menuBarHeight(hwnd);
    in.vScroll = scrollBarShown(hwnd, SB_VERT);
    in.hScroll = scrollBarShown(hwnd, SB_HORZ);
    in.zoomed = IsZoomed(hwnd) != FALSE;
    in.iconic = IsIconic(hwnd) != FALSE;
    // The bar's width comes from the frame around it, and its rows from that width.
    if (in.menuHeight > 0 && !in.iconic) {
        // This first pass uses a one-row height only to learn the bar's width. The width does not
        // depend on the height, so one further pass is enough.
        const NcLayout oneRow = computeNcLayout(in);
        in.menuHeight = menuBarHeight(hwnd, oneRow.menu.right - oneRow.menu.left);
    }
    return computeNcLayout(in);
}

RECT clientInWindow(HWND hwnd) {
    RECT window;
    GetWindowRect(hwnd, &window);
    RECT client;
    GetClientRect(hwnd, &client);
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    // A client origin at screen (104,123) in a window at (100,100) gives a rectangle starting at
    // (4,23).
    OffsetRect(&client, origin.x - window.left, origin.y - window.top);
    return client;
}

}  // namespace platform::user
