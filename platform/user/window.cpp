// Window classes, creation and destruction, per-window values and text.

#include "platform/user/internal/window.h"

// platform
#include "platform/user/internal/caret.h"
#include "platform/user/internal/input.h"
#include "platform/user/detail/control.h"
#include "platform/user/detail/menu_window.h"
#include "platform/user/detail/nonclient.h"
#include "platform/user/internal/paint.h"

// std
#include <algorithm>
#include <cctype>
#include <cstring>

namespace platform::user {

namespace {

// A null pointer becomes an empty string. The cast to unsigned char is needed because tolower is
// undefined for negative values, which a plain char above 127 can have.
std::string lower(LPCSTR s) {
    std::string out = s ? s : "";
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Returns a shared pointer, so a window that keeps it also keeps its class record alive.
std::shared_ptr<WindowClass> findClass(LPCSTR name) {
    if (!name || IS_INTRESOURCE(name))
        return nullptr;
    auto it = core().classes.find(lower(name));
    return it == core().classes.end() ? nullptr : it->second;
}

// Places the window in its parent's list: top-levels on top, children at the bottom, which
// makes a dialog's tab order the order its controls were created in.
void link(Window& w, Window& parent) {
    if (w.isChild())
        parent.children.push_back(w.hwnd);
    else
        parent.children.insert(parent.children.begin(), w.hwnd);
}

// Does nothing when the parent can't be found or no longer lists the window.
void unlink(Window& w) {
    if (Window* p = parentOf(w))
        p->children.erase(std::remove(p->children.begin(), p->children.end(), w.hwnd),
                          p->children.end());
}

RECT defaultRect(int x, int y, int cx, int cy, bool child) {
    if (child) {
        // For a child, CW_USEDEFAULT in x also discards y, and in cx also discards cy, giving
        // zeros.
        if (x == CW_USEDEFAULT)
            x = y = 0;
        if (cx == CW_USEDEFAULT)
            cx = cy = 0;
        return RECT{x, y, x + cx, y + cy};
    }
    // Until the desktop rectangle has a width, a 1024 by 768 screen is assumed.
    SIZE screen = desktopWindow().rect.right > 0
                      ? SIZE{desktopWindow().rect.right, desktopWindow().rect.bottom}
                      : SIZE{1024, 768};
    if (x == CW_USEDEFAULT) {
        // Default positions step down a diagonal and wrap after eight windows: 24, 48 and so on up
        // to 192, then 24 again. The y passed in is ignored.
        int n = core().defaultPosCount++ % 8;
        x = 24 + n * 24;
        y = 24 + n * 24;
    }
    if (cx == CW_USEDEFAULT) {
        // The default size is three quarters of the screen, so 1024 by 768 gives 768 by 576.
        cx = screen.cx * 3 / 4;
        cy = screen.cy * 3 / 4;
    }
    return RECT{x, y, x + cx, y + cy};
}

}  // namespace

// Sends WM_NCCALCSIZE and takes the answer as the client area.
void recalcClientArea(Window& w) {
    NCCALCSIZE_PARAMS params{};
    WINDOWPOS pos{w.hwnd, HWND(), w.rect.left, w.rect.top, w.width(), w.height(), 0};
    params.rgrc[0] = w.rect;
    params.rgrc[1] = w.rect;
    params.rgrc[2] = w.rect;
    params.lppos = &pos;
    // The window procedure may destroy the window while it answers, so the handle is kept and
    // looked up again before anything is stored.
    HWND h = w.hwnd;
    callWindowProc(h, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&params));
    Window* again = findWindow(h);
    if (!again)
        return;
    RECT c = params.rgrc[0];
    // The answer is in the parent's coordinates, but client is kept relative to the window's own
    // corner. For a window at (100, 100), an answer of (104, 120, 496, 396) becomes (4, 20, 396,
    // 296).
    OffsetRect(&c, -again->rect.left, -again->rect.top);
    // Left and top are clamped first because right and bottom are then bounded by them. Whatever
    // the procedure answers, the client area stays inside the window and is at worst empty, never
    // inverted.
    c.left = std::clamp(int(c.left), 0, again->width());
    c.top = std::clamp(int(c.top), 0, again->height());
    c.right = std::clamp(int(c.right), int(c.left), again->width());
    c.bottom = std::clamp(int(c.bottom), int(c.top), again->height());
    again->client = c;
}

namespace {

// Children first: the order of WM_NCDESTROY.
void sendNcDestroy(HWND h) {
    Window* w = findWindow(h);
    if (!w)
        return;
    // A copy is walked because a handler may change the children list during the loop.
    std::vector<HWND> kids = w->children;
    for (HWND c : kids) sendNcDestroy(c);
    callWindowProc(h, WM_NCDESTROY, 0, 0);
}

// Parent first: the order of WM_DESTROY.
void sendDestroy(HWND h) {
    if (!findWindow(h))
        return;
    callWindowProc(h, WM_DESTROY, 0, 0);
    // The handler may have removed the window, so it is looked up again before its children are
    // read.
    Window* w = findWindow(h);
    if (!w)
        return;
    std::vector<HWND> kids = w->children;
    for (HWND c : kids) sendDestroy(c);
}

void freeSubtree(HWND h) {
    // The shared pointer keeps the object alive after its handle leaves the window table, so the
    // last line can still reach w->top.
    WindowPtr w = shareWindow(h);
    if (!w)
        return;
    // Each child unlinks itself from this list as it is freed, so the loop needs its own copy.
    std::vector<HWND> kids = w->children;
    for (HWND c : kids) freeSubtree(c);
    killTimersOf(h);
    caretWindowDestroyed(h);
    nonClientWindowDestroyed(h);
    menuWindowDestroyed(h);
    // Children are freed before their parent, so the parent is still registered here and its list
    // can be edited.
    unlink(*w);
    core().windows.remove(h);
    w->top.reset();  // the driver surface goes with it
}

}  // namespace

void destroyWindowTree(HWND hwnd) {
    // Holding a shared pointer keeps the object valid through all the messages sent below. A
    // window already being destroyed is left to the call that began it, and the desktop is never
    // destroyed.
    WindowPtr w = shareWindow(hwnd);
    if (!w || w->destroying || hwnd == core().desktop)
        return;
    // The whole subtree is marked before the first message goes out. A handler that calls
    // DestroyWindow on any of these windows then gets FALSE instead of starting a second teardown.
    std::vector<HWND> subtree;
    collectSubtree(*w, subtree);
    for (HWND h : subtree)
        if (Window* s = findWindow(h))
            s->destroying = true;

    // Owned top-levels go first.
    if (isTopLevel(*w)) {
        // Each owned window goes through its own complete teardown, messages included, before its
        // owner receives WM_DESTROY.
        for (HWND t : topLevels())
            if (Window* tw = findWindow(t); tw && tw->owner == hwnd && !tw->destroying)
                destroyWindowTree(t);
    }

    // Hide it from the screen: what it covered is repainted.
    if (w->visible() && w->created) {
        // When the parent is going too there is no point in repainting it, so only a surviving
        // parent is exposed.
        if (Window* p = parentOf(*w); p && w->isChild() && !p->destroying)
            exposeInParent(*p, w->rect, hwnd);
    }
    releaseInputFrom(*w);

    // A top-level window can be destroyed by its WM_GETMINMAXINFO handler, before created is set;
    // it then goes without destroy messages.
    if (w->created)
        sendDestroy(hwnd);
    // The WM_DESTROY pass over the tree ends before this one starts. For a parent P with a child C
    // the order is WM_DESTROY to P, then to C, then WM_NCDESTROY to C, then to P.
    if (w->created)
        sendNcDestroy(hwnd);
    if (w->top && w->top->surface)
        driver().showSurface(w->top->surface, false);
    // Records are released last, so handlers of both passes could still look the windows up by
    // handle.
    freeSubtree(hwnd);
}

namespace {

// What a new window goes under: a child's live parent that is not on its way out, or the
// desktop for a top-level window whose owner, if it names one, is live; null when neither holds.
Window* creationParent(bool child, HWND parent) {
    if (child) {
        Window* p = liveWindow(parent);
        return p && !p->destroying ? p : nullptr;
    }
    if (parent && !liveWindow(parent))
        return nullptr;
    return &desktopWindow();
}

std::shared_ptr<Window> newWindow(std::shared_ptr<WindowClass> cls, DWORD exStyle,
                                  LPCSTR windowName, DWORD style, HWND parent, HMENU menuOrId,
                                  bool child) {
    auto w = std::make_shared<Window>();
    w->cls = cls;
    // The procedure is copied from the class, so replacing it later through SetWindowLongPtr
    // affects this window alone.
    w->proc = cls->wc.lpfnWndProc;
    // These three styles are held back until showAsCreated, so the creation messages run while the
    // window is still hidden.
    w->style = style & ~(WS_VISIBLE | WS_MAXIMIZE | WS_MINIMIZE);
    w->exStyle = exStyle;
    w->text = windowName ? windowName : "";
    // A negative cbWndExtra counts as zero; the extra bytes start out as zeros.
    w->extra.assign(std::max(0, cls->wc.cbWndExtra), 0);
    if (child) {
        w->parent = parent;
        // One argument serves two purposes: a child takes it as its control id, cut to 16 bits,
        // and a top-level window as its menu.
        w->id = WORD(menuOrId);
    } else {
        w->parent = core().desktop;
        // An owner is a top-level window where one can be found: naming a button inside a dialog
        // makes the dialog the owner.
        if (Window* o = liveWindow(parent))
            w->owner = topLevelOf(*o) ? topLevelOf(*o)->hwnd : parent;
        w->menu = menuOrId;
    }
    return w;
}

// Never inside out, and a top-level window no larger than the largest the screen takes.
RECT initialRect(int x, int y, int width, int height, bool child) {
    RECT rc = defaultRect(x, y, width, height, child);
    // A negative size collapses to an empty one: x 10 with width -5 gives right 5, which is raised
    // to 10.
    rc.right = std::max(rc.right, rc.left);
    rc.bottom = std::max(rc.bottom, rc.top);
    if (!child) {
        const SIZE largest = maxTopLevelSize();
        // Only the right and bottom edges move when the size is capped; the position stays as
        // asked.
        rc.right = rc.left + std::min(rc.right - rc.left, int(largest.cx));
        rc.bottom = rc.top + std::min(rc.bottom - rc.top, int(largest.cy));
    }
    return rc;
}

CREATESTRUCT creationParams(const Window& w, DWORD exStyle, LPCSTR className, LPCSTR windowName,
                            DWORD requested, HWND parent, HMENU menuOrId, HINSTANCE instance,
                            void* param) {
    CREATESTRUCT cs{};
    cs.lpCreateParams = param;
    cs.hInstance = instance;
    cs.hMenu = menuOrId;
    cs.hwndParent = parent;
    // The position and size come from the resolved rectangle, so the handler sees real numbers
    // even where CW_USEDEFAULT was passed.
    cs.x = w.rect.left;
    cs.y = w.rect.top;
    cs.cx = w.width();
    cs.cy = w.height();
    // This is the style as the caller asked for it, including WS_VISIBLE, which the window's own
    // style lacks at this point.
    cs.style = LONG(requested);
    cs.lpszName = windowName;
    cs.lpszClass = className;
    cs.dwExStyle = exStyle;
    return cs;
}

void askMinMaxInfo(HWND h) {
    MINMAXINFO mmi{};
    RECT desk = desktopWindow().rect;
    mmi.ptMaxSize = POINT{desk.right, desk.bottom};
    mmi.ptMaxTrackSize = mmi.ptMaxSize;
    callWindowProc(h, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
}

// WM_NCCREATE, WM_CREATE and the first WM_SIZE and WM_MOVE; false when the window refused to
// be made or was destroyed on the way.
bool sendCreation(HWND h, Window& w, CREATESTRUCT& cs) {
    // Set before the first message, so a window destroyed inside its WM_NCCREATE still gets
    // WM_DESTROY and WM_NCDESTROY.
    w.created = true;
    // Zero from WM_NCCREATE refuses the window. DestroyWindow returns FALSE without effect if the
    // handler has already destroyed it.
    if (!findWindow(h) || !callWindowProc(h, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
        DestroyWindow(h);
        return false;
    }
    // Reading w after the window has gone is valid because CreateWindowEx holds a shared pointer
    // to it.
    if (!findWindow(h) || w.destroying)
        return false;
    // The client area is computed before WM_CREATE, so that handler can already lay out its
    // contents by it.
    recalcClientArea(w);
    // WM_CREATE refuses with -1, unlike WM_NCCREATE, where zero refuses.
    if (callWindowProc(h, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1 || !findWindow(h)) {
        DestroyWindow(h);
        return false;
    }
    if (w.destroying)
        return false;
    // Read after WM_CREATE, so a size changed by that handler is the one reported. WM_SIZE carries
    // the client size, and WM_MOVE the client area's corner in the parent's coordinates.
    RECT c = clientRect(w);
    callWindowProc(h, WM_SIZE, SIZE_RESTORED, MAKELPARAM(c.right, c.bottom));
    callWindowProc(h, WM_MOVE, 0,
                   MAKELPARAM(w.rect.left + w.client.left, w.rect.top + w.client.top));
    return findWindow(h) && !w.destroying;
}

// The visible, maximised and minimised styles asked at creation are shown, not set.
void showAsCreated(HWND h, DWORD requested) {
    // When both styles are asked for, maximised wins.
    if (requested & WS_MAXIMIZE)
        ShowWindow(h, (requested & WS_VISIBLE) ? SW_SHOWMAXIMIZED : SW_MAXIMIZE);
    else if (requested & WS_MINIMIZE)
        ShowWindow(h, (requested & WS_VISIBLE) ? SW_SHOWMINIMIZED : SW_MINIMIZE);
    else if (requested & WS_VISIBLE)
        ShowWindow(h, SW_SHOW);
}

}  // namespace

}  // namespace platform::user

using namespace platform;
using namespace platform::user;

BOOL RegisterClass(const WNDCLASS* wndClass) {
    if (!wndClass || !wndClass->lpszClassName || IS_INTRESOURCE(wndClass->lpszClassName) ||
        !wndClass->lpfnWndProc)
        return FALSE;
    std::string key = lower(wndClass->lpszClassName);
    // Keys are lower case, so "Rec" and "REC" are the same class and the second registration
    // fails.
    if (key.empty() || core().classes.count(key))
        return FALSE;
    auto cls = std::make_shared<WindowClass>();
    cls->wc = *wndClass;
    cls->name = wndClass->lpszClassName;
    if (wndClass->lpszMenuName && !IS_INTRESOURCE(wndClass->lpszMenuName))
        cls->menuName = wndClass->lpszMenuName;
    // The copied structure still points at the caller's strings. It is pointed at the record's own
    // copies, so the caller may free its buffers afterwards; a menu given by number is kept as it
    // is.
    cls->wc.lpszClassName = cls->name.c_str();
    cls->wc.lpszMenuName = IS_INTRESOURCE(wndClass->lpszMenuName)
                               ? wndClass->lpszMenuName
                               : (cls->menuName.empty() ? nullptr : cls->menuName.c_str());
    core().classes[key] = cls;
    return TRUE;
}

BOOL UnregisterClass(LPCSTR className, HINSTANCE) {
    if (!className || IS_INTRESOURCE(className))
        return FALSE;
    std::string key = lower(className);
    auto it = core().classes.find(key);
    if (it == core().classes.end())
        return FALSE;
    // Window records are compared by class record, so one existing window of the class is enough
    // to refuse.
    for (HWND h : core().windows.all())
        if (Window* w = findWindow(h); w && w->cls == it->second)
            return FALSE;  // still in use
    core().classes.erase(it);
    return TRUE;
}

BOOL GetClassInfo(HINSTANCE, LPCSTR className, WNDCLASS* wndClass) {
    // The structure handed out points at strings inside the class record, so its names must not be
    // used after the class is unregistered.
    auto cls = findClass(className);
    if (!cls || !wndClass)
        return FALSE;
    *wndClass = cls->wc;
    return TRUE;
}

HWND CreateWindow(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                  int height, HWND parent, HMENU menuOrId, HINSTANCE instance, void* param) {
    return CreateWindowEx(0, className, windowName, style, x, y, width, height, parent, menuOrId,
                          instance, param);
}

HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU menuOrId, HINSTANCE instance,
                    void* param) {
    // The program's own classes are looked up first, and the control classes are set up only when
    // the name is not found.
    auto cls = findClass(className);
    if (!cls) {
        // The predefined control classes exist for every program, whether it made a dialog
        // yet or not.
        ensureControlClasses();
        cls = findClass(className);
    }
    if (!cls)
        return HWND();
    const bool child = (style & WS_CHILD) != 0;
    // The parent or owner is checked before anything is allocated, so a failure here needs no
    // cleanup.
    Window* under = creationParent(child, parent);
    if (!under)
        return HWND();

    // This shared pointer lasts until the function returns, so the object outlives its handle if a
    // handler destroys the window during creation.
    auto w = newWindow(cls, exStyle, windowName, style, parent, menuOrId, child);
    w->rect = initialRect(x, y, width, height, child);
    // Until WM_NCCALCSIZE is answered, the client area is taken to be the whole window.
    w->client = RECT{0, 0, w->width(), w->height()};
    HWND h = core().windows.add(w);
    if (!h)
        return HWND();
    // Linking comes before the messages, so handlers can already reach the parent and siblings.
    link(*w, *under);
    if (!child)
        createBackingStore(*w);

    CREATESTRUCT cs = creationParams(*w, exStyle, className, windowName, style, parent, menuOrId,
                                     instance, param);
    // WM_GETMINMAXINFO reaches a top-level window ahead of WM_NCCREATE, so a procedure must be
    // able to take it before its own data exists.
    if (!child)
        askMinMaxInfo(h);
    if (!sendCreation(h, *w, cs))
        return HWND();
    // Only the direct parent is told, and only once creation has succeeded. Its handler may
    // destroy the new window, hence the check that follows.
    if (child && !(exStyle & 0x00000004L /* WS_EX_NOPARENTNOTIFY */))
        callWindowProc(parent, WM_PARENTNOTIFY, WM_CREATE, MAKELPARAM(WORD(h), w->id));
    if (!findWindow(h))
        return HWND();
    showAsCreated(h, style);
    // Showing the window sends messages too, so the handle is checked once more before it is
    // returned.
    return findWindow(h) ? h : HWND();
}

BOOL DestroyWindow(HWND hwnd) {
    Window* w = liveWindow(hwnd);
    if (!w || w->destroying)
        return FALSE;
    destroyWindowTree(hwnd);
    return TRUE;
}

BOOL IsWindow(HWND hwnd) {
    return liveWindow(hwnd) != nullptr;
}

BOOL IsChild(HWND parent, HWND hwnd) {
    Window* p = liveWindow(parent);
    Window* w = liveWindow(hwnd);
    if (!p || !w || p == w)
        return FALSE;
    // The climb stops at the first window that is not a child, so an owned popup does not count as
    // a child of its owner.
    for (Window* c = w; c && c->isChild(); c = parentOf(*c))
        if (c->parent == parent)
            return TRUE;
    return FALSE;
}

LONG GetWindowLong(HWND hwnd, int index) {
    return LONG(GetWindowLongPtr(hwnd, index));
}

LPARAM GetWindowLongPtr(HWND hwnd, int index) {
    Window* w = liveWindow(hwnd);
    if (!w)
        return 0;
    switch (index) {
        case GWL_WNDPROC:
            return reinterpret_cast<LPARAM>(w->proc);
        case GWL_STYLE:
            // Styles pass through the signed LONG, so one with the top bit set, such as WS_POPUP,
            // comes back negative.
            return LONG(w->style);
        case GWL_EXSTYLE:
            return LONG(w->exStyle);
        case GWL_USERDATA:
            return w->userData;
        case GWW_ID:
            return w->id;
        case GWW_HWNDPARENT:
            // A child answers with its parent and any other window with its owner, cut to a 16-bit
            // word.
            return WORD(w->isChild() ? w->parent : w->owner);
        case GWW_HINSTANCE:
            return 0;
        default:
            // All four bytes must lie inside the extra area: with 8 extra bytes, indexes 0 to 4
            // work and 5 gives 0. The bytes are copied with memcpy because the index need not be
            // aligned.
            if (index >= 0 && size_t(index) + 4 <= w->extra.size()) {
                LONG v;
                std::memcpy(&v, &w->extra[index], 4);
                return v;
            }
            return 0;
    }
}

LONG SetWindowLong(HWND hwnd, int index, LONG value) {
    if (index == GWL_WNDPROC || index == GWL_USERDATA)
        return LONG(SetWindowLongPtr(hwnd, index, value));
    return LONG(SetWindowLongPtr(hwnd, index, value));
}

LPARAM SetWindowLongPtr(HWND hwnd, int index, LPARAM value) {
    Window* w = liveWindow(hwnd);
    if (!w)
        return 0;
    // The old value is read before the switch, so it is returned even when the index or the new
    // value is ignored.
    LPARAM old = GetWindowLongPtr(hwnd, index);
    switch (index) {
        case GWL_WNDPROC:
            // A null procedure is ignored and the current one stays.
            if (value)
                w->proc = reinterpret_cast<WNDPROC>(value);
            break;
        case GWL_STYLE: {
            // Visibility and disabling change through ShowWindow and EnableWindow only.
            const DWORD keep = WS_VISIBLE | WS_DISABLED | WS_CHILD;
            // The kept bits come from the current style and the rest from the new value: setting 0
            // on a visible child leaves WS_CHILD and WS_VISIBLE. Nothing is recomputed or
            // repainted here.
            w->style = (w->style & keep) | (DWORD(LONG(value)) & ~keep);
            break;
        }
        case GWL_EXSTYLE:
            w->exStyle = DWORD(LONG(value));
            break;
        case GWL_USERDATA:
            w->userData = value;
            break;
        case GWW_ID:
            w->id = WORD(value);
            break;
        default:
            // A negative index without a case above, or a value that would run past the extra
            // bytes, changes nothing.
            if (index >= 0 && size_t(index) + 4 <= w->extra.size()) {
                LONG v = LONG(value);
                std::memcpy(&w->extra[index], &v, 4);
            }
            break;
    }
    return old;
}

WORD GetWindowWord(HWND hwnd, int index) {
    Window* w = liveWindow(hwnd);
    if (!w)
        return 0;
    // Negative indexes share the long version, cut to the low 16 bits.
    if (index < 0)
        return WORD(GetWindowLongPtr(hwnd, index));
    // Two bytes must fit, so with 8 extra bytes the last usable index is 6.
    if (size_t(index) + 2 > w->extra.size())
        return 0;
    WORD v;
    std::memcpy(&v, &w->extra[index], 2);
    return v;
}

WORD SetWindowWord(HWND hwnd, int index, WORD value) {
    Window* w = liveWindow(hwnd);
    if (!w)
        return 0;
    WORD old = GetWindowWord(hwnd, index);
    // GWW_ID is the only negative index written here; for the others the call just reports the
    // current value.
    if (index == GWW_ID)
        w->id = value;
    else if (index >= 0 && size_t(index) + 2 <= w->extra.size())
        std::memcpy(&w->extra[index], &value, 2);
    return old;
}

WORD GetClassWord(HWND hwnd, int index) {
    Window* w = liveWindow(hwnd);
    if (!w)
        return 0;
    // These values come from the class record, which all windows of the class share.
    switch (index) {
        case GCW_HBRBACKGROUND:
            return WORD(w->cls->wc.hbrBackground);
        case GCW_HCURSOR:
            return WORD(w->cls->wc.hCursor);
        case GCW_HICON:
            return WORD(w->cls->wc.hIcon);
        case GCW_STYLE:
            return WORD(w->cls->wc.style);
        default:
            return 0;
    }
}

int GetDlgCtrlID(HWND hwnd) {
    Window* w = liveWindow(hwnd);
    // Only a child has a control id; for a top-level window the same creation argument was its
    // menu.
    return w && w->isChild() ? w->id : 0;
}

int GetClassName(HWND hwnd, LPSTR buffer, int size) {
    Window* w = liveWindow(hwnd);
    if (!w || !buffer || size <= 0)
        return 0;
    // One byte is reserved for the terminator: "Button" into a buffer of 4 gives "But" and returns
    // 3.
    int n = std::min(int(w->cls->name.size()), size - 1);
    std::memcpy(buffer, w->cls->name.data(), size_t(n));
    buffer[n] = 0;
    return n;
}

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // A subclass passing a message on: exceptions go on to the dispatch that sent it.
    return proc ? proc(hwnd, message, wParam, lParam) : 0;
}

int GetWindowText(HWND hwnd, LPSTR buffer, int size) {
    if (!buffer || size <= 0 || !liveWindow(hwnd))
        return 0;
    // Terminated beforehand, so a procedure that ignores WM_GETTEXT leaves an empty string rather
    // than the caller's old bytes.
    buffer[0] = 0;
    LRESULT n = SendMessage(hwnd, WM_GETTEXT, WPARAM(size), reinterpret_cast<LPARAM>(buffer));
    buffer[size - 1] = 0;
    // The procedure's answer is not taken at its word: with a size of 8, an answer of 20 is
    // returned as 7.
    return int(std::clamp<LRESULT>(n, 0, size - 1));
}

void SetWindowText(HWND hwnd, LPCSTR text) {
    // The text travels as a message, so the window's own procedure decides how to store it; null
    // is sent as an empty string.
    SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : ""));
}

int GetWindowTextLength(HWND hwnd) {
    return int(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

BOOL SetProp(HWND hwnd, LPCSTR name, LPARAM value) {
    Window* w = liveWindow(hwnd);
    if (!w || !name)
        return FALSE;
    // Property names ignore case, and setting an existing name replaces its value.
    w->props[lower(name)] = value;
    return TRUE;
}

LPARAM GetProp(HWND hwnd, LPCSTR name) {
    Window* w = liveWindow(hwnd);
    if (!w || !name)
        return 0;
    auto it = w->props.find(lower(name));
    // A missing property and one stored as 0 give the same answer.
    return it == w->props.end() ? 0 : it->second;
}

LPARAM RemoveProp(HWND hwnd, LPCSTR name) {
    Window* w = liveWindow(hwnd);
    if (!w || !name)
        return 0;
    auto it = w->props.find(lower(name));
    if (it == w->props.end())
        return 0;
    // The value is taken out first because erasing invalidates the iterator.
    LPARAM v = it->second;
    w->props.erase(it);
    return v;
}

HINSTANCE GetAppInstance() {
    return HINSTANCE(WORD(1));
}
