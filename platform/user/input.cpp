// Input: driver events into queued messages, and those messages addressed as they are taken
// from the queue. Translation, activation, focus and capture are in the sibling input_ files.

#include "platform/user/internal/input.h"

// platform
#include "platform/user/internal/paint.h"

// std
#include <algorithm>
#include <cstdlib>
#include <ctime>

namespace platform::user {

BOOL setWindowPos(Window& w, HWND after, int x, int y, int cx, int cy, UINT flags);

namespace {

constexpr UINT kDoubleClickTime = 500;

struct ClickMemory {
    HWND hwnd;
    UINT message = 0;
    DWORD time = 0;
    POINT pt{0, 0};
};

ClickMemory& lastClick() {
    static ClickMemory c;
    return c;
}

DropHandler& dropHandler() {
    static DropHandler h;
    return h;
}

Window* topLevelOfSurface(SurfaceId id) {
    for (HWND t : topLevels())
        if (Window* w = liveWindow(t); w && w->top && w->top->surface == id)
            return w;
    return nullptr;
}

void setDown(KeyStateTable& keys, int vk, bool down) {
    if (down)
        keys[size_t(vk)] |= 0x80;
    else
        keys[size_t(vk)] &= BYTE(~0x80);
}

// Keys whose scan codes Win16 marks as extended (bit 24).
bool extendedKey(int vk) {
    return (vk >= VK_PRIOR && vk <= VK_DOWN) || vk == VK_INSERT || vk == VK_DELETE ||
           vk == VK_DIVIDE;
}

WPARAM mouseKeys(const KeyStateTable& k) {
    WPARAM mk = 0;
    if (k[VK_LBUTTON] & 0x80)
        mk |= MK_LBUTTON;
    if (k[VK_RBUTTON] & 0x80)
        mk |= MK_RBUTTON;
    if (k[VK_MBUTTON] & 0x80)
        mk |= MK_MBUTTON;
    if (k[VK_SHIFT] & 0x80)
        mk |= MK_SHIFT;
    if (k[VK_CONTROL] & 0x80)
        mk |= MK_CONTROL;
    return mk;
}

UINT buttonMessage(MouseButton b, bool down) {
    switch (b) {
        case MouseButton::Left:
            return down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
        case MouseButton::Right:
            return down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
        case MouseButton::Middle:
            return down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
    }
    return WM_MOUSEMOVE;
}

int buttonVk(MouseButton b) {
    return b == MouseButton::Left ? VK_LBUTTON : b == MouseButton::Right ? VK_RBUTTON : VK_MBUTTON;
}

bool isButtonDown(UINT m) {
    return m == WM_LBUTTONDOWN || m == WM_RBUTTONDOWN || m == WM_MBUTTONDOWN;
}

Window* deepestAt(Window& top, POINT screen) {
    Window* w = &top;
    for (;;) {
        POINT inner = screen;
        POINT o = clientToScreen(*w, POINT{0, 0});
        inner.x -= o.x;
        inner.y -= o.y;
        // Children show only inside the client area, and not at all in an icon.
        if (w->iconic || !rectContains(clientRect(*w), inner))
            return w;
        Window* hit = nullptr;
        // A child that answers HTTRANSPARENT (a group box over its buttons) lets the point
        // through to the siblings beneath it. The list is copied: the answer is a message.
        const std::vector<HWND> children = w->children;
        for (HWND c : children) {
            Window* cw = findWindow(c);
            if (!cw || !cw->visible() || !rectContains(cw->rect, inner))
                continue;
            if (SendMessage(c, WM_NCHITTEST, 0,
                            MAKELPARAM(WORD(short(screen.x)), WORD(short(screen.y)))) ==
                HTTRANSPARENT)
                continue;
            hit = findWindow(c);
            break;
        }
        if (!hit || (hit->style & WS_DISABLED) || hit->iconic)
            return hit ? hit : w;
        w = hit;
    }
}

void handleKey(const Event& e) {
    KeyStateTable& keys = eventKeyState();
    int vk = e.vk & 0xFF;
    if (!vk) {
        // A key the host has no virtual-key code for (another layout's letters, text from an
        // input method) still types its text: it comes as a VK_PACKET key-down, which
        // TranslateMessage turns into its characters, and leaves no key down behind it.
        if (!e.down || e.text.empty())
            return;
        QueuedMessage m;
        m.input = true;
        m.msg.message = WM_KEYDOWN;
        m.msg.wParam = WPARAM(VK_PACKET);
        m.msg.lParam = 1;
        m.msg.time = e.time;
        m.keys = keys;
        m.text = e.text;
        postInput(std::move(m));
        return;
    }
    const bool wasDown = (keys[size_t(vk)] & 0x80) != 0;
    // The host's modifier state corrects what separate modifier events may have missed.
    if (vk != VK_SHIFT)
        setDown(keys, VK_SHIFT, (e.modifiers & kModShift) != 0);
    if (vk != VK_CONTROL)
        setDown(keys, VK_CONTROL, (e.modifiers & kModControl) != 0);
    if (vk != VK_MENU)
        setDown(keys, VK_MENU, (e.modifiers & kModAlt) != 0);
    setDown(keys, vk, e.down);
    if (e.down && !wasDown && (vk == VK_CAPITAL || vk == VK_NUMLOCK || vk == VK_SCROLL))
        keys[size_t(vk)] ^= 0x01;
    if (vk != VK_CAPITAL)
        keys[VK_CAPITAL] = BYTE((keys[VK_CAPITAL] & 0x80) | ((e.modifiers & kModCapsLock) ? 1 : 0));
    if (vk != VK_NUMLOCK)
        keys[VK_NUMLOCK] = BYTE((keys[VK_NUMLOCK] & 0x80) | ((e.modifiers & kModNumLock) ? 1 : 0));

    const bool alt = (keys[VK_MENU] & 0x80) != 0;
    const bool ctrl = (keys[VK_CONTROL] & 0x80) != 0;
    const bool sys = (alt && !ctrl) || vk == VK_MENU || vk == VK_F10;

    // The window is chosen when the message is retrieved, as Win16 reads its system queue: keys
    // typed ahead go to whatever has the focus by then (Tab, then Space, presses the next
    // button).
    QueuedMessage m;
    m.input = true;
    m.msg.hwnd = HWND();
    m.msg.message = e.down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    m.msg.wParam = WPARAM(vk);
    DWORD lp = 1;
    if (extendedKey(vk))
        lp |= 1u << 24;
    if (alt)
        lp |= 1u << 29;
    if (!e.down || wasDown)
        lp |= 1u << 30;
    if (!e.down)
        lp |= 1u << 31;
    m.msg.lParam = LPARAM(LONG(lp));
    m.msg.time = e.time;
    m.keys = keys;
    if (e.down)
        m.text = e.text;
    postInput(std::move(m));
}

void handlePointer(const Event& e) {
    Window* top = topLevelOfSurface(e.surface);
    if (!top)
        return;
    KeyStateTable& keys = eventKeyState();
    setDown(keys, VK_SHIFT, (e.modifiers & kModShift) != 0);
    setDown(keys, VK_CONTROL, (e.modifiers & kModControl) != 0);
    if (e.type == EventType::Button)
        setDown(keys, buttonVk(e.button), e.down);
    POINT screen{top->rect.left + e.pos.x, top->rect.top + e.pos.y};

    if (e.type == EventType::Wheel) {
        HWND target = liveWindow(core().focus) ? core().focus : core().active;
        if (!liveWindow(target))
            return;
        QueuedMessage m;
        m.input = true;
        m.msg.hwnd = target;
        m.msg.message = WM_MOUSEWHEEL;
        m.msg.wParam = WPARAM(DWORD(mouseKeys(keys)) | (DWORD(WORD(short(e.wheelDelta))) << 16));
        m.msg.lParam = MAKELPARAM(WORD(short(screen.x)), WORD(short(screen.y)));
        m.msg.time = e.time;
        m.msg.pt = screen;
        m.keys = keys;
        postInput(std::move(m));
        return;
    }
    if (e.type == EventType::Motion) {
        if (QueuedMessage* pending = lastPendingMouseMove();
            pending && pending->surface == e.surface) {
            pending->msg.pt = screen;
            pending->msg.time = e.time;
            pending->keys = keys;
            return;
        }
    }
    QueuedMessage m;
    m.input = true;
    m.msg.message = e.type == EventType::Button ? buttonMessage(e.button, e.down) : WM_MOUSEMOVE;
    m.msg.pt = screen;
    m.msg.time = e.time;
    m.keys = keys;
    m.surface = e.surface;
    postInput(std::move(m));
}

// The top-levels hwnd owns, directly or through one another: its boxes, dialogs and menus.
std::vector<HWND> ownedTopLevels(HWND hwnd) {
    std::vector<HWND> owned{hwnd};
    for (size_t i = 0; i < owned.size(); ++i)
        for (HWND t : topLevels())
            if (Window* w = liveWindow(t); w && w->owner == owned[i])
                owned.push_back(t);
    owned.erase(owned.begin());
    return owned;
}

// Main windows whose host window is gone but that are still here: their close was refused
// (Cancel in a prompt). Nothing shows them any more, so they are asked again until they go.
std::vector<HWND>& goneWindows() {
    static std::vector<HWND> windows;
    return windows;
}
UINT g_goneTimer = 0;

void askGoneWindowsAgain(HWND, UINT, UINT, DWORD) {
    std::vector<HWND>& gone = goneWindows();
    gone.erase(std::remove_if(gone.begin(), gone.end(), [](HWND h) { return !IsWindow(h); }),
               gone.end());
    for (HWND h : gone)
        if (IsWindowEnabled(h))  // not while a box of its close sequence is up
            PostMessage(h, WM_SYSCOMMAND, SC_CLOSE, 0);
    if (gone.empty() && g_goneTimer) {
        KillTimer(HWND(), g_goneTimer);
        g_goneTimer = 0;
    }
}

// Another client destroyed the host window of hwnd: the window is gone, disabled or not. The
// boxes and dialogs over it go too, which ends their modal loops (as Cancel); a window of
// its own (the program's main window) is then asked to close, once those loops are done.
void windowGoneFromOutside(HWND hwnd) {
    Window* w = liveWindow(hwnd);
    if (!w)
        return;
    const HWND owner = w->owner;
    for (HWND t : ownedTopLevels(hwnd))
        if (IsWindow(t))
            DestroyWindow(t);
    if (!owner) {
        PostMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        goneWindows().push_back(hwnd);
        if (!g_goneTimer)
            g_goneTimer = SetTimer(HWND(), 0, 1000, &askGoneWindowsAgain);
        return;
    }
    DestroyWindow(hwnd);
    // A modal loop waiting for messages learns that its window went from this one.
    if (IsWindow(owner))
        PostMessage(owner, WM_NULL, 0, 0);
}

void handleConfigure(const Event& e) {
    Window* top = topLevelOfSurface(e.surface);
    if (!top)
        return;
    // The host (its window manager, a task bar) minimised the window or gave it back.
    if (e.minimized != top->iconic && !top->desktopIcon) {
        const HWND h = top->hwnd;
        ShowWindow(h, e.minimized ? SW_SHOWMINNOACTIVE : SW_RESTORE);
        top = liveWindow(h);
        if (!top || top->iconic)
            return;
    }
    if (e.maximized != top->zoomed && !top->iconic) {
        if (e.maximized) {
            top->normal = top->rect;
            top->hasNormal = true;
            top->style |= WS_MAXIMIZE;
        } else {
            top->style &= ~WS_MAXIMIZE;
        }
        top->zoomed = e.maximized;
    }
    const RECT& rc = e.rect;
    if (rc.right > rc.left && rc.bottom > rc.top)
        setWindowPos(*top, HWND(), rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

// Another program took the keyboard from the active window: it is active no more, the focus
// goes (and with it the caret its owner puts away), and keys held now are not seen released,
// so they count as released.
void handleFocusLost(const Event& e) {
    Window* top = topLevelOfSurface(e.surface);
    if (!top || core().active != top->hwnd)
        return;  // activation has moved on to another of our windows already
    if (Window* c = liveWindow(core().capture); c && topLevelOf(*c) == top)
        ReleaseCapture();
    activateWindow(HWND(), WA_INACTIVE);
    SetFocus(HWND());
    for (KeyStateTable* keys : {&eventKeyState(), &currentKeyState()})
        for (BYTE& k : *keys) k &= BYTE(~0x80);
    driver().asyncKeys().releaseAll();
}

void handleFocusGained(const Event& e) {
    Window* top = topLevelOfSurface(e.surface);
    if (!top || core().active == top->hwnd)
        return;
    // A disabled window hands activation to the window that disabled it (a dialog),
    // down a chain of them: a box over a disabled dialog over a disabled frame.
    HWND target = top->hwnd;
    for (int depth = 0; depth < 16; ++depth) {
        Window* tw = liveWindow(target);
        if (!tw || !(tw->style & WS_DISABLED))
            break;
        HWND next = HWND();
        for (HWND t : topLevels())
            if (Window* o = liveWindow(t); o && o->owner == target && o->visible()) {
                next = t;
                if (!(o->style & WS_DISABLED))
                    break;
            }
        if (!next)
            break;
        target = next;
    }
    if (Window* tw = liveWindow(target); tw && !(tw->style & WS_DISABLED))
        activateWindow(target, WA_ACTIVE);
}

void handleClose(const Event& e) {
    Window* top = topLevelOfSurface(e.surface);
    if (top && e.gone)
        windowGoneFromOutside(top->hwnd);
    else if (top && !(top->style & WS_DISABLED))
        SendMessage(top->hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
}

void handleDrop(const Event& e) {
    Window* top = topLevelOfSurface(e.surface);
    if (!top || !dropHandler())
        return;
    POINT screen{top->rect.left + e.pos.x, top->rect.top + e.pos.y};
    Window* target = deepestAt(*top, screen);
    POINT client = screen;
    ScreenToClient(target->hwnd, &client);
    dropHandler()(target->hwnd, client, e.paths);
}

// A press in an inactive top-level, or in a child of the active one, asks the window (and
// through DefWindowProc its parents, an MDI document window among them) whether the click
// activates. The cursor is set either way; false when the click is eaten.
bool activateAndSetCursor(Window& target, LRESULT hit, UINT message) {
    const HWND h = target.hwnd;
    const LPARAM hitAndMessage = MAKELPARAM(WORD(short(hit)), WORD(message));
    Window* targetTop = topLevelOf(target);
    const bool topInactive = targetTop && core().active != targetTop->hwnd;
    if (!isButtonDown(message) || !targetTop || (!topInactive && &target == targetTop)) {
        SendMessage(h, WM_SETCURSOR, WPARAM(WORD(h)), hitAndMessage);
        return true;
    }
    LRESULT r = SendMessage(h, WM_MOUSEACTIVATE, WPARAM(WORD(targetTop->hwnd)), hitAndMessage);
    if (topInactive && r != MA_NOACTIVATE && r != 4 /* MA_NOACTIVATEANDEAT */)
        activateWindow(targetTop->hwnd, WA_CLICKACTIVE);
    SendMessage(h, WM_SETCURSOR, WPARAM(WORD(h)), hitAndMessage);
    return r != MA_ACTIVATEANDEAT && r != 4;
}

// The window under the pointer that takes a mouse message no window has captured, with its
// hit-test answer in hit; null when the message is dropped.
Window* windowUnderPointer(const QueuedMessage& m, LRESULT& hit) {
    const POINT screen = m.msg.pt;
    const UINT message = m.msg.message;
    Window* top = topLevelOfSurface(m.surface);
    if (!top || !top->visible())
        return nullptr;
    Window* target = deepestAt(*top, screen);
    if (!target || !isEnabledChain(*target))
        return nullptr;
    const HWND h = target->hwnd;
    hit = SendMessage(h, WM_NCHITTEST, 0, MAKELPARAM(WORD(short(screen.x)), WORD(short(screen.y))));
    target = liveWindow(h);
    if (!target || hit == HTTRANSPARENT || hit == HTERROR) {
        if (target && hit == HTERROR && isButtonDown(message))
            MessageBeep(0);
        return nullptr;
    }
    if (!activateAndSetCursor(*target, hit, message))
        return nullptr;
    return liveWindow(h);
}

// A press close enough in time and place to the last one, on the same window, is the button's
// double click (outside the client area, or for a class that asks for double clicks).
UINT countClick(const Window& target, UINT message, DWORD time, POINT screen, bool client) {
    ClickMemory& last = lastClick();
    const bool dblClass = !client || (target.cls->wc.style & CS_DBLCLKS);
    const int cx = GetSystemMetrics(SM_CXDOUBLECLK) / 2 + 1;
    const int cy = GetSystemMetrics(SM_CYDOUBLECLK) / 2 + 1;
    if (last.hwnd == target.hwnd && last.message == message &&
        time - last.time <= kDoubleClickTime && std::abs(screen.x - last.pt.x) < cx &&
        std::abs(screen.y - last.pt.y) < cy && dblClass) {
        last = ClickMemory{};
        return message + 2;  // the button's DBLCLK message
    }
    last = ClickMemory{target.hwnd, message, time, screen};
    return message;
}

}  // namespace

void forgetGoneWindows() {
    goneWindows().clear();
    g_goneTimer = 0;  // the session's timers go with it
}

KeyStateTable& eventKeyState() {
    static KeyStateTable keys{};
    return keys;
}

void setDropHandler(DropHandler handler) {
    dropHandler() = std::move(handler);
}

void handleDriverEvent(const Event& e) {
    switch (e.type) {
        case EventType::Key:
            handleKey(e);
            break;
        case EventType::Button:
        case EventType::Motion:
        case EventType::Wheel:
            handlePointer(e);
            break;
        case EventType::FocusIn:
            handleFocusGained(e);
            break;
        case EventType::FocusOut:
            handleFocusLost(e);
            break;
        case EventType::Close:
            handleClose(e);
            break;
        case EventType::Expose:
            if (Window* top = topLevelOfSurface(e.surface))
                addDamage(*top, e.rect);
            break;
        case EventType::Configure:
            handleConfigure(e);
            break;
        case EventType::Repaint:
            repaintAllFromScratch();
            break;
        case EventType::Drop:
            handleDrop(e);
            break;
    }
}

bool resolveKeyMessage(QueuedMessage& m) {
    HWND target = core().focus;
    if (!liveWindow(target)) {
        // With no focus, keys go to the active window as system keys.
        target = core().active;
        if (m.msg.message == WM_KEYDOWN)
            m.msg.message = WM_SYSKEYDOWN;
        else if (m.msg.message == WM_KEYUP)
            m.msg.message = WM_SYSKEYUP;
    }
    if (!liveWindow(target))
        return false;
    m.msg.hwnd = target;
    return true;
}

bool resolveMouseMessage(QueuedMessage& m) {
    const POINT screen = m.msg.pt;
    UINT message = m.msg.message;
    LRESULT hit = HTCLIENT;
    Window* target = liveWindow(core().capture);
    if (!target)
        target = windowUnderPointer(m, hit);
    if (!target)
        return false;

    const bool client = hit == HTCLIENT;
    if (isButtonDown(message))
        message = countClick(*target, message, m.msg.time, screen, client);
    m.msg.hwnd = target->hwnd;
    if (client) {
        POINT pt = screen;
        ScreenToClient(target->hwnd, &pt);
        m.msg.message = message;
        m.msg.wParam = mouseKeys(m.keys);
        m.msg.lParam = MAKELPARAM(WORD(short(pt.x)), WORD(short(pt.y)));
    } else {
        m.msg.message = message - (WM_MOUSEMOVE - WM_NCMOUSEMOVE);
        m.msg.wParam = WPARAM(hit);
        m.msg.lParam = MAKELPARAM(WORD(short(screen.x)), WORD(short(screen.y)));
    }
    return true;
}

void releaseInputFrom(Window& w) {
    HWND h = w.hwnd;
    if (Window* f = liveWindow(core().focus); f && isDescendant(w, *f)) {
        Window* p = parentOf(w);
        SetFocus(w.isChild() && p && !p->destroying ? w.parent : HWND());
    }
    Window* again = liveWindow(h);
    if (!again)
        return;
    if (Window* c = liveWindow(core().capture); c && isDescendant(*again, *c))
        ReleaseCapture();
    if (isTopLevel(*again))
        activateNext(*again);
    if (lastClick().hwnd == h)
        lastClick() = ClickMemory{};
}

}  // namespace platform::user

using namespace platform;
using namespace platform::user;

BOOL GetCursorPos(POINT* point) {
    if (!point)
        return FALSE;
    *point = driver().pointerPosition();
    return TRUE;
}

BOOL SetCursorPos(int x, int y) {
    driver().setPointerPosition(POINT{x, y});
    return TRUE;
}

UINT GetDoubleClickTime() {
    return kDoubleClickTime;
}
