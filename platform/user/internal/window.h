#pragma once
// The window core's own records: window classes, windows in their tree, the state of one
// top-level's surface, and the program-wide state of the window system.

#include "platform/user/user.h"

// platform
#include "platform/driver/driver.h"
#include "platform/gdi/internal/region.h"

// std
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace platform::user {

using gdi::Region;

struct WindowClass {
    WNDCLASS wc{};
    std::string name;
    std::string menuName;
};

// A top-level window's surface: the backing store every window of the tree draws on, the
// driver's surface that shows it, and what has changed since it was last presented.
struct TopLevel {
    SurfaceId surface = 0;
    cairo_surface_t* backing = nullptr;
    Region damage;
    ~TopLevel();
};

struct Window {
    HWND hwnd;
    std::shared_ptr<WindowClass> cls;
    WNDPROC proc = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    HWND parent;  // the desktop for top-levels
    HWND owner;
    std::vector<HWND> children;      // Z order, topmost first
    mutable size_t siblingHint = 0;  // where siblingIndex last found it in its parent's list
    RECT rect{};                     // in the parent's client coordinates (screen for top-levels)
    RECT client{};                   // in window coordinates
    std::string text;
    WORD id = 0;
    HMENU menu;
    LPARAM userData = 0;
    std::vector<uint8_t> extra;
    std::map<std::string, LPARAM> props;

    // Set through markFrameDirty and addToUpdate (paint.h), which list the window as awaiting
    // a paint, so that finding what to paint never walks every window.
    Region update;  // client coordinates
    Region erase;   // the part of update that asked for erasing
    bool ncDirty = false;
    bool painted = false;  // BeginPaint ran during the current WM_PAINT

    bool created = false;  // past WM_NCCREATE
    bool destroying = false;
    bool zoomed = false;
    bool iconic = false;
    bool desktopIcon = false;  // an iconic top-level that the core shows as an icon itself
    RECT normal{};             // the restored rectangle while zoomed or iconic
    bool hasNormal = false;

    std::unique_ptr<TopLevel> top;

    bool visible() const { return (style & WS_VISIBLE) != 0; }
    bool isChild() const { return (style & WS_CHILD) != 0; }
    int width() const { return rect.right - rect.left; }
    int height() const { return rect.bottom - rect.top; }
};

using WindowPtr = std::shared_ptr<Window>;

// Handles index this table; a freed slot waits before it is reused, so a stale handle fails.
class WindowTable {
public:
    HWND add(WindowPtr w);
    Window* find(HWND h) const;
    WindowPtr share(HWND h) const;
    void remove(HWND h);
    std::vector<HWND> all() const;

private:
    static constexpr WORD kBase = 0x20;
    static constexpr size_t kReuseDelay = 4096;
    std::vector<WindowPtr> m_slots;
    std::deque<size_t> m_freed;
};

struct Core {
    WindowTable windows;
    HWND desktop;
    std::map<std::string, std::shared_ptr<WindowClass>> classes;  // lower-case names
    HWND active;
    HWND focus;
    HWND capture;
    int defaultPosCount = 0;
    // Windows whose frame or update region may wait for a paint: a superset, pruned as it is
    // read (handles of windows that went, or that were painted meanwhile, drop out then).
    std::unordered_set<WORD> paintPending;
};

Core& core();

inline Window* findWindow(HWND h) {
    return core().windows.find(h);
}
inline WindowPtr shareWindow(HWND h) {
    return core().windows.share(h);
}
Window& desktopWindow();

// Live windows only: not yet through WM_NCDESTROY.
inline Window* liveWindow(HWND h) {
    Window* w = findWindow(h);
    return w && h != core().desktop ? w : nullptr;
}

// Tree and geometry.
bool isTopLevel(const Window& w);
Window* topLevelOf(Window& w);
HWND topLevelOf(HWND hwnd);            // a handle that names no live window comes back as it is
Window* parentOf(const Window& w);     // null for the desktop
bool isVisibleChain(const Window& w);  // it and every ancestor visible
bool isEnabledChain(const Window& w);
bool isDescendant(const Window& ancestor, const Window& w);  // w inside ancestor, or itself
// The window's place in parent's children, or kNotASibling. Walks from one sibling to the
// next, and lists that change by one window at a time, find it at once.
inline constexpr size_t kNotASibling = size_t(-1);
size_t siblingIndex(const Window& parent, HWND hwnd);
// Origin of the window and of its client area in its top-level's surface pixels.
POINT windowOrigin(const Window& w);
POINT clientOrigin(const Window& w);
POINT clientToScreen(const Window& w, POINT pt);
RECT windowRectInSurface(const Window& w);
RECT clientRectInSurface(const Window& w);
RECT clientRect(const Window& w);  // (0, 0, width, height) of the client area
// The largest top-level window, as Win16 holds overlapped windows to their largest tracking
// size: the screen with a sizing border around it. No backing store is larger.
SIZE maxTopLevelSize();

// Sending: the outermost catching point. A procedure that throws ends the message with 0
// (-1 for WM_CREATE, FALSE for WM_NCCREATE).
LRESULT callWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// WM_NCCALCSIZE: the window's answer becomes its client area.
void recalcClientArea(Window& w);
// DestroyWindow's work: owned windows, WM_DESTROY down the tree, WM_NCDESTROY up it.
void destroyWindowTree(HWND hwnd);

// The windows of the system in a stable snapshot, for walks that send messages.
std::vector<HWND> topLevels();
void collectSubtree(const Window& w, std::vector<HWND>& out);  // pre-order, w first

}  // namespace platform::user
