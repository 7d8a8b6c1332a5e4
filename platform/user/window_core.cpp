// The window table, the tree and coordinate walks, and the one place window procedures are
// called from.

#include "platform/user/internal/window.h"

// std
#include <algorithm>

namespace platform::user {

// A surface can only go back to a driver that is still installed, so without one just the cairo
// backing is released.
TopLevel::~TopLevel() {
    if (backing)
        cairo_surface_destroy(backing);
    if (surface && hasDriver())
        driver().destroySurface(surface);
}

// Freed slots are reused oldest first, and only once more than kReuseDelay of them wait, so a
// stale handle finds nothing for a while instead of naming a new window. A table at capacity
// reuses one at once, or returns a null handle if none is free.
HWND WindowTable::add(WindowPtr w) {
    size_t slot;
    const size_t capacity = 0x10000u - kBase;
    if (m_freed.size() > kReuseDelay || (m_slots.size() >= capacity && !m_freed.empty())) {
        slot = m_freed.front();
        m_freed.pop_front();
    } else if (m_slots.size() < capacity) {
        slot = m_slots.size();
        m_slots.emplace_back();
    } else {
        return HWND();
    }
    HWND h(static_cast<WORD>(slot + kBase));
    w->hwnd = h;
    m_slots[slot] = std::move(w);
    return h;
}

// The pointer is borrowed and may dangle once the window is removed; share() keeps the window
// alive. A removed window's handle gives null, like one out of range.
Window* WindowTable::find(HWND h) const {
    WORD v = WORD(h);
    if (v < kBase || size_t(v - kBase) >= m_slots.size())
        return nullptr;
    return m_slots[v - kBase].get();
}

WindowPtr WindowTable::share(HWND h) const {
    WORD v = WORD(h);
    if (v < kBase || size_t(v - kBase) >= m_slots.size())
        return nullptr;
    return m_slots[v - kBase];
}

void WindowTable::remove(HWND h) {
    WORD v = WORD(h);
    // An emptied slot is refused, because queueing it twice in m_freed would later give two
    // windows the same handle.
    if (v < kBase || size_t(v - kBase) >= m_slots.size() || !m_slots[v - kBase])
        return;
    m_slots[v - kBase].reset();
    m_freed.push_back(v - kBase);
}

std::vector<HWND> WindowTable::all() const {
    std::vector<HWND> out;
    for (size_t i = 0; i < m_slots.size(); ++i)
        if (m_slots[i])
            out.push_back(HWND(static_cast<WORD>(i + kBase)));
    return out;
}

Core& core() {
    // Never deleted, so it outlasts other statics. The desktop is added through made, since
    // calling core() here would re-enter its own initialisation.
    static Core* c = [] {
        Core* made = new Core;
        auto desk = std::make_shared<Window>();
        desk->style = WS_VISIBLE;
        made->desktop = made->windows.add(desk);
        return made;
    }();
    return *c;
}

Window& desktopWindow() {
    // Dereferenced unchecked: the desktop must stay in the table.
    Window& d = *findWindow(core().desktop);
    // The screen may change with the driver (tests install their own).
    SIZE screen = hasDriver() ? driver().screenSize() : SIZE{1024, 768};
    d.rect = RECT{0, 0, screen.cx, screen.cy};
    d.client = d.rect;
    return d;
}

bool isTopLevel(const Window& w) {
    return w.parent == core().desktop;
}

Window* parentOf(const Window& w) {
    return w.parent ? findWindow(w.parent) : nullptr;
}

Window* topLevelOf(Window& w) {
    Window* c = &w;
    while (c && !isTopLevel(*c)) {
        Window* p = parentOf(*c);
        if (!p)
            return nullptr;
        c = p;
    }
    return c;
}

HWND topLevelOf(HWND hwnd) {
    // A handle with no live window comes back unchanged, while a live window whose chain reaches
    // no top-level gives null.
    Window* w = liveWindow(hwnd);
    if (!w)
        return hwnd;
    Window* top = topLevelOf(*w);
    return top ? top->hwnd : HWND();
}

bool isVisibleChain(const Window& w) {
    // An iconic child shows as its icon; an iconic top-level is not on the screen at all unless
    // the core shows its icon, and nothing inside an iconic window is.
    for (const Window* c = &w; c && c->hwnd != core().desktop; c = parentOf(*c)) {
        if (!c->visible())
            return false;
        if (c->iconic && (c != &w || (isTopLevel(*c) && !c->desktopIcon)))
            return false;
    }
    return true;
}

bool isEnabledChain(const Window& w) {
    for (const Window* c = &w; c && c->hwnd != core().desktop; c = parentOf(*c))
        if (c->style & WS_DISABLED)
            return false;
    return true;
}

bool isDescendant(const Window& ancestor, const Window& w) {
    for (const Window* c = &w; c; c = parentOf(*c))
        if (c == &ancestor)
            return true;
    return false;
}

// A remembered place counts only if the handle still stands there; otherwise the list is searched
// and the result remembered. A hint of 0 less one wraps to a huge value, which the size check
// rejects.
size_t siblingIndex(const Window& parent, HWND hwnd) {
    const Window* w = findWindow(hwnd);
    if (!w)
        return kNotASibling;
    const std::vector<HWND>& list = parent.children;
    // A window raised or removed above it moves it by one.
    for (size_t at : {w->siblingHint, w->siblingHint + 1, w->siblingHint - 1})
        if (at < list.size() && list[at] == hwnd)
            return w->siblingHint = at;
    auto it = std::find(list.begin(), list.end(), hwnd);
    if (it == list.end())
        return kNotASibling;
    return w->siblingHint = size_t(it - list.begin());
}

// Measured from the top-level's own corner, so a top-level gives 0,0. A window at left 5, in a
// child at left 10 with client.left 1, in a top-level with client.left 4, gives (5 + 1) + (10 + 4)
// = 20.
POINT windowOrigin(const Window& w) {
    POINT pt{0, 0};
    for (const Window* c = &w; c && !isTopLevel(*c);) {
        const Window* p = parentOf(*c);
        if (!p)
            break;
        pt.x += c->rect.left + p->client.left;
        pt.y += c->rect.top + p->client.top;
        c = p;
    }
    return pt;
}

POINT clientOrigin(const Window& w) {
    POINT pt = windowOrigin(w);
    return POINT{pt.x + w.client.left, pt.y + w.client.top};
}

POINT clientToScreen(const Window& w, POINT pt) {
    if (w.hwnd == core().desktop)
        return pt;
    // The client origin is relative to the top-level's surface, so the top-level's screen position
    // is added: x 10 with client.left 4 in a top-level at 100 gives 114.
    POINT o = clientOrigin(w);
    const Window* top = topLevelOf(const_cast<Window&>(w));
    POINT base = top ? POINT{top->rect.left, top->rect.top} : POINT{0, 0};
    return POINT{pt.x + o.x + base.x, pt.y + o.y + base.y};
}

RECT windowRectInSurface(const Window& w) {
    POINT o = windowOrigin(w);
    return RECT{o.x, o.y, o.x + w.width(), o.y + w.height()};
}

RECT clientRectInSurface(const Window& w) {
    POINT o = windowOrigin(w);
    return RECT{o.x + w.client.left, o.y + w.client.top, o.x + w.client.right,
                o.y + w.client.bottom};
}

// Clamped at zero, so a client area with crossed edges comes out empty, not negative.
RECT clientRect(const Window& w) {
    return RECT{0, 0, std::max(0, int(w.client.right - w.client.left)),
                std::max(0, int(w.client.bottom - w.client.top))};
}

LRESULT callWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowPtr keep = shareWindow(hwnd);  // alive through the call, even if destroyed in it
    if (!keep || !keep->proc || hwnd == core().desktop)
        return 0;
    WNDPROC proc = keep->proc;
    // No exception leaves a window procedure. In WM_CREATE it becomes -1, which refuses the
    // creation; in other messages it ends as 0.
    try {
        return proc(hwnd, message, wParam, lParam);
    } catch (...) {
        if (message == WM_CREATE)
            return -1;
        return 0;
    }
}

std::vector<HWND> topLevels() {
    return desktopWindow().children;
}

// Parents come before their children, and child handles that no longer resolve are skipped.
void collectSubtree(const Window& w, std::vector<HWND>& out) {
    out.push_back(w.hwnd);
    for (HWND c : w.children)
        if (Window* cw = findWindow(c))
            collectSubtree(*cw, out);
}

}  // namespace platform::user
