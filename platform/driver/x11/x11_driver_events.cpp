// Reading X events: translation into driver events, the async key state, waiting and waking.

#include "platform/driver/x11/x11_driver.h"

// platform
#include "platform/driver/x11/detail/x11_driver_state.h"

#include "platform/driver/x11/detail/xlib.h"
#include <poll.h>
#include <unistd.h>

// std
#include <cstring>

namespace platform {

namespace {

constexpr int kVkLButton = 0x01, kVkRButton = 0x02, kVkMButton = 0x04, kVkDelete = 0x2E;

void push(X11Driver::State& s, Event event) {
    // Motion is a position, not a history: one pending motion per surface is enough.
    if (event.type == EventType::Motion && !s.events.empty() &&
        s.events.back().type == EventType::Motion && s.events.back().surface == event.surface) {
        // Just the newest queued event is compared, so order against other input holds: motion,
        // motion, press becomes two events, while motion, press, motion stays three.
        s.events.back() = std::move(event);
        return;
    }
    s.events.push_back(std::move(event));
}

// XLookupString returns Latin-1, while event text is UTF-8. ASCII bytes pass unchanged and the
// rest become two bytes each.
std::string latin1ToUtf8(const char* text, int length) {
    std::string out;
    for (int i = 0; i < length; ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            out += char(c);
        } else {
            // The top two bits go into the lead byte and the low six into the second: 0xE9 gives
            // 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Works out two independent things: the text typed, from the input context where there is one, and
// the virtual key, from the key's unshifted symbol. Either may be missing; a press with text but
// no key, as an input method can produce, is still reported.
void keyEvent(X11Driver& driver, X11Driver::State& s, XKeyEvent& key) {
    X11Surface* surface = s.byXWindow(key.window);
    const bool down = key.type == KeyPress;
    KeySym keysym = NoSymbol;
    std::string text;
    char buffer[64];
    // Xutf8LookupString is defined for presses alone, so releases take the XLookupString path
    // below, as do presses on a surface without an input context.
    if (down && surface && surface->ic) {
        Status status = 0;
        int n = Xutf8LookupString(surface->ic, &key, buffer, sizeof buffer, &keysym, &status);
        if (status == XBufferOverflow) {
            // On overflow nothing was written and n is the size needed, so the same event is
            // looked up again into a buffer of exactly that size.
            std::string big(size_t(n), '\0');
            n = Xutf8LookupString(surface->ic, &key, big.data(), n, &keysym, &status);
            big.resize(size_t(std::max(0, n)));
            text = big;
        } else if (status == XLookupChars || status == XLookupBoth) {
            text.assign(buffer, size_t(n));
        }
        // Xlib sets the keysym just for these two statuses; with any other its value means nothing
        // and must not reach the key mapping.
        if (status != XLookupKeySym && status != XLookupBoth)
            keysym = NoSymbol;
    } else {
        int n = XLookupString(&key, buffer, sizeof buffer, &keysym, nullptr);
        if (down)
            text = latin1ToUtf8(buffer, n);
    }
    // Index 0 is the symbol without Shift, so a key keeps one virtual key whatever is held: on a
    // US layout Shift+1 yields exclam as keysym but 1 as base. Keypad keys use the effective
    // keysym instead, because Num Lock decides whether they are digits or arrows.
    KeySym base = XLookupKeysym(&key, 0);
    int vk = x11::vkFromKeysym(x11::isKeypadKeysym(keysym) || base == NoSymbol ? keysym : base);
    // When the unshifted symbol has no virtual key, the symbol actually produced gets a second
    // chance.
    if (vk == 0)
        vk = x11::vkFromKeysym(keysym);
    // Delete types nothing on the platform (X makes it a DEL character); Shift+Tab types a
    // tab, as Tab does (X gives ISO_Left_Tab no text).
    if (vk == kVkDelete)
        text.clear();
    if (down && keysym == XK_ISO_Left_Tab && text.empty())
        text.assign(1, '\t');
    // The async state is updated before the early return and without regard to the surface, so a
    // release for an unknown window still lets the key go.
    driver.asyncKeys().record(vk, down);
    if (vk == 0 && text.empty())
        return;
    Event e;
    e.type = EventType::Key;
    e.surface = surface ? surface->id : 0;
    e.vk = vk;
    e.down = down;
    e.text = std::move(text);
    e.modifiers = x11::modifiersFromState(key.state, s.masks);
    e.time = uint32_t(key.time);
    push(s, std::move(e));
}

// Pointer events go to the grabbing surface, wherever the pointer is, in its coordinates.
X11Surface* pointerTarget(X11Driver::State& s, Window window, int rootX, int rootY, int x, int y,
                          POINT* pos) {
    // With a grab the position is computed from root coordinates and the surface's stored rect, so
    // it can be negative or beyond the size: a surface at left 100 with the pointer at root x 80
    // gives -20. A grab whose surface is not found falls through to the window that got the event.
    if (s.grab)
        if (X11Surface* grab = s.find(s.grab)) {
            *pos = POINT{rootX - grab->rect.left, rootY - grab->rect.top};
            return grab;
        }
    *pos = POINT{x, y};
    return s.byXWindow(window);
}

void buttonEvent(X11Driver& driver, X11Driver::State& s, const XButtonEvent& b) {
    Event e;
    X11Surface* surface = pointerTarget(s, b.window, b.x_root, b.y_root, b.x, b.y, &e.pos);
    const bool down = b.type == ButtonPress;
    int vk = 0;
    switch (b.button) {
        case Button1:
            e.button = MouseButton::Left, vk = kVkLButton;
            break;
        case Button2:
            e.button = MouseButton::Middle, vk = kVkMButton;
            break;
        case Button3:
            e.button = MouseButton::Right, vk = kVkRButton;
            break;
        case Button4:
        case Button5:
            if (!down || !surface)
                return;
            e.type = EventType::Wheel;
            e.wheelDelta = b.button == Button4 ? 120 : -120;
            break;
        default:
            return;
    }
    if (vk) {
        driver.asyncKeys().record(vk, down);
        e.type = EventType::Button;
        e.down = down;
    }
    if (!surface)
        return;
    // Without a window manager nobody gives a clicked window the keyboard or raises it.
    if (down && surface->window == b.window && surface->kind != SurfaceKind::PopupMenu && !s.grab &&
        !s.windowManagerRunningCached()) {
        if (s.focusWindow != surface->window) {
            XRaiseWindow(s.d, surface->window);
            XSetInputFocus(s.d, surface->window, RevertToParent, b.time);
        }
    }
    e.surface = surface->id;
    e.modifiers = x11::modifiersFromState(b.state, s.masks);
    e.time = uint32_t(b.time);
    push(s, std::move(e));
}

// Reads the state from the window's properties as they are now. A property that cannot be read
// counts as not set, so a window without either one is reported as normal.
void readWindowState(X11Driver::State& s, X11Surface& surface, bool* maximized, bool* minimized) {
    const x11::Atoms& a = *s.atoms;
    x11::Property state;
    bool vert = false, horz = false, hidden = false;
    if (x11::readProperty(s.d, surface.window, a.netWmState, false, 4096, &state) ==
        x11::PropertyRead::Ok)
        for (uint32_t atom : x11::items32(state)) {
            // Maximized needs both directions: a window stretched just vertically sets vert alone
            // and stays unmaximized.
            vert |= atom == a.netWmStateMaxVert;
            horz |= atom == a.netWmStateMaxHorz;
            hidden |= atom == a.netWmStateHidden;
        }
    x11::Property wmState;
    bool iconic = false;
    if (x11::readProperty(s.d, surface.window, a.wmState, false, 64, &wmState) ==
        x11::PropertyRead::Ok) {
        std::vector<uint32_t> items = x11::items32(wmState);
        // The first item of WM_STATE is the state itself. Either this or the hidden state is
        // enough for minimized, so a window manager that sets just one of them is understood.
        iconic = !items.empty() && items[0] == IconicState;
    }
    *maximized = vert && horz;
    *minimized = hidden || iconic;
}

// How long a window manager may take to answer a move or resize of ours before the geometry
// the server has counts again.
constexpr auto kRequestAnswerLimit = std::chrono::milliseconds(1000);

void reportConfigure(X11Driver::State& s, X11Surface& surface, bool force) {
    Window child = None;
    int rootX = 0, rootY = 0;
    Window root = None;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    // The window's geometry now, not as of the event: a burst of moves ends in one report,
    // and the core's own moves do not come back to it.
    x11::ErrorTrap trap(s.d);
    if (!XGetGeometry(s.d, surface.window, &root, &x, &y, &width, &height, &border, &depth) ||
        !XTranslateCoordinates(s.d, surface.window, s.root, 0, 0, &rootX, &rootY, &child))
        return;
    RECT rect{rootX, rootY, rootX + int(width), rootY + int(height)};
    if (surface.requested) {
        // Until the manager has acted on our request, the window is where it was before it:
        // taken as a change, that would undo the request (a box laid out at its full size
        // shrunk back to the 1 by 1 it was created at). A manager's synthetic ConfigureNotify
        // is no sign, as it may answer an earlier request; a manager that places the window
        // elsewhere has its way once the limit has run out.
        const bool granted = std::memcmp(&rect, &*surface.requested, sizeof rect) == 0;
        if (!granted && !force && x11::Clock::now() - surface.requestedAt < kRequestAnswerLimit)
            return;
        s.requestSettled(surface);
    }
    bool changed = std::memcmp(&rect, &surface.rect, sizeof rect) != 0;
    if (!changed && !force)
        return;
    surface.rect = rect;
    Event e;
    e.type = EventType::Configure;
    e.surface = surface.id;
    e.rect = rect;
    e.maximized = surface.maximized;
    e.minimized = surface.minimized;
    push(s, std::move(e));
}

void clientMessage(X11Driver::State& s, XClientMessageEvent& m) {
    const x11::Atoms& a = *s.atoms;
    X11Surface* surface = s.byXWindow(m.window);
    if (m.message_type == a.wmProtocols && surface) {
        if (Atom(m.data.l[0]) == a.wmDeleteWindow) {
            Event e;
            e.type = EventType::Close;
            e.surface = surface->id;
            push(s, std::move(e));
        } else if (Atom(m.data.l[0]) == a.netWmPing) {
            XEvent reply{};
            reply.xclient = m;
            reply.xclient.window = s.root;
            XSendEvent(s.d, s.root, False, SubstructureRedirectMask | SubstructureNotifyMask,
                       &reply);
        }
        return;
    }
    if (m.message_type == a.byteloomRepaint && surface) {
        // l[0] 0 asks for a repaint, 1 only for the answer; l[2], when not 0, is a number the
        // test waits to see on the window's _BYTELOOM_IDLE once the program has nothing left
        // to do: every event before this one handled, painted and presented.
        if (m.data.l[0] == 0) {
            Event e;
            e.type = EventType::Repaint;
            e.surface = surface->id;
            push(s, std::move(e));
        }
        if (m.data.l[2] != 0)
            s.idleAnswers.emplace_back(surface->window, m.data.l[2]);
        return;
    }
    std::optional<x11::XdndTarget::Drop> drop;
    const bool dropWindow = surface && surface->kind == SurfaceKind::Frame;
    if (s.xdnd->handle(m, dropWindow, &drop) && drop) {
        X11Surface* target = s.byXWindow(drop->window);
        if (!target)
            return;
        Event e;
        e.type = EventType::Drop;
        e.surface = target->id;
        Window child = None;
        int x = 0, y = 0;
        XTranslateCoordinates(s.d, s.root, target->window, drop->rootX, drop->rootY, &x, &y,
                              &child);
        e.pos = POINT{x, y};
        e.paths = std::move(drop->paths);
        push(s, std::move(e));
    }
}

}  // namespace

bool X11Driver::State::windowManagerRunningCached() {
    // Asked at most once a second: two round trips on every click would cost more than a
    // window manager that started or quit a moment ago.
    const auto now = x11::Clock::now();
    if (!wmKnown || now - wmCheckedAt > std::chrono::seconds(1)) {
        wmRunning = x11::windowManagerRunning(*this);
        wmKnown = true;
        wmCheckedAt = now;
    }
    return wmRunning;
}

// Looks for either sign of a window manager: an owner of the screen's selection, WM_S0 for screen
// 0, or the EWMH check property on the root. Nothing is cached, so one that starts or exits later
// is noticed, at the price of asking the server each time.
bool x11::windowManagerRunning(X11Driver::State& s) {
    const std::string selection = "WM_S" + std::to_string(s.screen);
    if (XGetSelectionOwner(s.d, XInternAtom(s.d, selection.c_str(), False)) != None)
        return true;
    x11::Property check;
    return x11::readProperty(s.d, s.root, XInternAtom(s.d, "_NET_SUPPORTING_WM_CHECK", False),
                             false, 64, &check) == x11::PropertyRead::Ok &&
           !x11::items32(check).empty();
}

namespace {

void motionEvent(X11Driver::State& s, const XMotionEvent& m) {
    s.lastTime = m.time;
    Event e;
    e.type = EventType::Motion;
    X11Surface* surface = pointerTarget(s, m.window, m.x_root, m.y_root, m.x, m.y, &e.pos);
    if (!surface)
        return;
    e.surface = surface->id;
    e.modifiers = x11::modifiersFromState(m.state, s.masks);
    e.time = uint32_t(m.time);
    push(s, std::move(e));
}

void exposeEvent(X11Driver::State& s, const XExposeEvent& x) {
    X11Surface* surface = s.byXWindow(x.window);
    if (!surface)
        return;
    const RECT rc{x.x, x.y, x.x + x.width, x.y + x.height};
    if (surface->image && surface->presented) {
        surface->image->put(surface->window, s.gc, &rc, 1);
        return;
    }
    Event e;
    e.type = EventType::Expose;
    e.surface = surface->id;
    e.rect = rc;
    push(s, std::move(e));
}

void propertyEvent(X11Driver::State& s, const XPropertyEvent& p) {
    X11Surface* surface = s.byXWindow(p.window);
    s.lastTime = p.time;
    if (!surface || (p.atom != s.atoms->netWmState && p.atom != s.atoms->wmState))
        return;
    bool maximized = false, minimized = false;
    readWindowState(s, *surface, &maximized, &minimized);
    if (surface->minimizePending) {
        if (minimized == surface->minimized)
            surface->minimizePending = false;
        minimized = surface->minimized;
    }
    if (maximized != surface->maximized || minimized != surface->minimized) {
        surface->maximized = maximized;
        surface->minimized = minimized;
        reportConfigure(s, *surface, true);
    }
}

void focusEvent(X11Driver::State& s, const XFocusChangeEvent& f) {
    const bool in = f.type == x11::kFocusInEvent;
    X11Surface* surface = s.byXWindow(f.window);
    // Which of our windows has the keyboard, so a click need not ask the server.
    if (surface && f.detail != NotifyPointer && f.detail != NotifyPointerRoot &&
        f.detail != NotifyDetailNone && f.detail != NotifyInferior) {
        if (in)
            s.focusWindow = f.window;
        else if (s.focusWindow == f.window)
            s.focusWindow = None;
    }
    // Keyboard grabs (a window manager's Alt+Tab) and moves inside the window are not
    // changes of focus.
    if (!surface || f.mode == NotifyGrab || f.mode == NotifyUngrab || f.detail == NotifyInferior ||
        f.detail == NotifyPointerRoot || f.detail == NotifyDetailNone)
        return;
    // The focus falling back to the root as our window goes away (destroyed, or unmapped by
    // another client) is not another program taking the keyboard.
    if (!in && f.detail == NotifyAncestor)
        return;
    if (surface->ic) {
        if (in)
            XSetICFocus(surface->ic);
        else
            XUnsetICFocus(surface->ic);
    }
    Event e;
    e.type = in ? EventType::FocusIn : EventType::FocusOut;
    e.surface = surface->id;
    push(s, std::move(e));
}

void destroyEvent(X11Driver::State& s, const XDestroyWindowEvent& d) {
    X11Surface* surface = s.byXWindow(d.window);
    if (!surface || d.window != d.event)
        return;
    // Another client destroyed it. The surface stays known so that later calls are quiet
    // no-ops, and the core is asked to close the window it belonged to.
    surface->image.reset();
    if (surface->ic)
        XDestroyIC(surface->ic);
    surface->ic = nullptr;
    surface->destroyed = true;
    s.byWindow.erase(surface->window);
    if (s.grab == surface->id)
        s.grab = 0;
    Event e;
    e.type = EventType::Close;
    e.surface = surface->id;
    e.gone = true;
    push(s, std::move(e));
}

void shmCompletionEvent(X11Driver::State& s, const XEvent& event) {
    const auto& done = reinterpret_cast<const XShmCompletionEvent&>(event);
    for (const auto& weak : s.images)
        if (auto image = weak.lock())
            image->putCompleted(done.drawable, done.serial);
}

}  // namespace

bool x11::keepReadingClipboard(X11Driver::State& s) {
    if (s.cursor != s.shownCursor) {
        timespec ts;
        clock_gettime(CLOCK_MONOTONIC, &ts);
        s.sendCursor(int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec);
    }
    XEvent event;
    while (XCheckTypedEvent(s.d, x11::kExposeEvent, &event)) exposeEvent(s, event.xexpose);
    auto isEscape = [](Display*, XEvent* e, XPointer) -> Bool {
        return e->type == KeyPress && XLookupKeysym(&e->xkey, 0) == XK_Escape;
    };
    XFlush(s.d);
    if (XCheckIfEvent(s.d, &event, isEscape, nullptr) &&
        s.byXWindow(event.xkey.window) != nullptr) {
        s.clipboardInterrupted = true;
        return false;
    }
    return true;
}

void x11::handleEvent(X11Driver& driver, X11Driver::State& s, XEvent& event) {
    s.notePointer(event);
    if (XFilterEvent(&event, None))
        return;
    bool lost = false;
    if (s.clipboard->handle(event, &lost)) {
        if (lost && s.clipboardLost)
            s.clipboardLost();
        return;
    }
    if (event.type == s.shmCompletionType)
        return shmCompletionEvent(s, event);
    switch (event.type) {
        case KeyPress:
        case KeyRelease:
            s.lastTime = event.xkey.time;
            return keyEvent(driver, s, event.xkey);
        case ButtonPress:
        case ButtonRelease:
            s.lastTime = event.xbutton.time;
            return buttonEvent(driver, s, event.xbutton);
        case MotionNotify:
            return motionEvent(s, event.xmotion);
        case x11::kExposeEvent:
            return exposeEvent(s, event.xexpose);
        case ConfigureNotify:
            if (X11Surface* surface = s.byXWindow(event.xconfigure.window))
                reportConfigure(s, *surface, false);
            return;
        case PropertyNotify:
            return propertyEvent(s, event.xproperty);
        case x11::kFocusInEvent:
        case x11::kFocusOutEvent:
            return focusEvent(s, event.xfocus);
        case DestroyNotify:
            return destroyEvent(s, event.xdestroywindow);
        case ClientMessage:
            return clientMessage(s, event.xclient);
        case MappingNotify:
            XRefreshKeyboardMapping(&event.xmapping);
            s.masks = x11::findModifierMasks(s.d);
            return;
        default:
            return;
    }
}

void X11Driver::pump() {
    State& s = *m_state;
    // The common case, nothing sent: at most one non-blocking read of the socket, none when
    // a poll has just found it empty; what arrives meanwhile wakes the next poll.
    int queued = XEventsQueued(s.d, s.socketFoundEmpty ? QueuedAlready : QueuedAfterReading);
    s.socketFoundEmpty = false;
    while (queued > 0) {
        XEvent event;
        XNextEvent(s.d, &event);
        x11::handleEvent(*this, s, event);
        queued = XEventsQueued(s.d, QueuedAlready);
    }
    if (s.clipboard->transfersInProgress())
        s.clipboard->expire(x11::Clock::now());
    if (s.requestsAwaited)
        x11::expireRequests(s);
}

void x11::expireRequests(X11Driver::State& s) {
    const auto now = x11::Clock::now();
    for (auto& [id, surface] : s.surfaces) {
        if (!surface.requested || now - surface.requestedAt < kRequestAnswerLimit)
            continue;
        s.requestSettled(surface);
        if (!surface.destroyed)
            reportConfigure(s, surface, false);
    }
}

// Takes from the driver's own queue, oldest first, and does not touch the connection: pump has to
// run to fill it. When empty, event is left unchanged.
bool X11Driver::nextEvent(Event& event) {
    State& s = *m_state;
    if (s.events.empty())
        return false;
    event = std::move(s.events.front());
    s.events.pop_front();
    return true;
}

int64_t X11Driver::clockNs() {
    // The monotonic clock does not jump when the system time is set, so differences between two
    // readings stay valid.
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

void X11Driver::wait(int timeoutMs) {
    State& s = *m_state;
    // The user sees the cursor the program asked for last before it waits.
    if (s.cursor != s.shownCursor)
        s.sendCursor(clockNs());
    // A capture that outlived the buttons needs a grab of its own from now on.
    if (s.grab && !s.grabExplicit && !s.buttonsHeld)
        s.grabExplicitly();
    auto deadline = x11::Clock::now() + std::chrono::milliseconds(std::max(0, timeoutMs));
    // Idle costs one poll a wake-up: what Xlib has already read is looked at without reading,
    // the socket is left to the poll, and the timeout is rounded up so that the end of a wait
    // is not reached by polling with 0 until the clock gets there.
    XFlush(s.d);
    for (;;) {
        if (!s.events.empty() || XEventsQueued(s.d, QueuedAlready) > 0)
            return;
        int timeout = -1;
        if (timeoutMs >= 0) {
            auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - x11::Clock::now());
            timeout = int(std::max<long long>(0, left.count()));
        }
        if (!s.idleAnswers.empty()) {
            for (auto [window, serial] : s.idleAnswers)
                XChangeProperty(s.d, window, s.atoms->byteloomIdle, XA_CARDINAL, 32,
                                PropModeReplace, reinterpret_cast<unsigned char*>(&serial), 1);
            s.idleAnswers.clear();
            XFlush(s.d);
        }
        // Stalled INCR requestors are dropped on time even when nothing else happens.
        if (s.clipboard->transfersInProgress() && (timeout < 0 || timeout > 1000))
            timeout = 1000;
        // A request the window manager never answers gives way to the server's geometry on
        // time, even when nothing else happens.
        constexpr int kRequestCheckMs = int(kRequestAnswerLimit.count()) / 4;
        if (s.requestsAwaited && (timeout < 0 || timeout > kRequestCheckMs))
            timeout = kRequestCheckMs;
        pollfd fds[2] = {{ConnectionNumber(s.d), POLLIN, 0}, {s.wakeRead, POLLIN, 0}};
        int ready = poll(fds, 2, timeout);
        ++s.polls;
        if (fds[1].revents & POLLIN) {
            char drain[64];
            while (read(s.wakeRead, drain, sizeof drain) > 0) {
            }
            return;
        }
        if (ready > 0)
            return;
        s.socketFoundEmpty = ready == 0;
        if (s.clipboard->transfersInProgress())
            s.clipboard->expire(x11::Clock::now());
        if (s.requestsAwaited) {
            x11::expireRequests(s);
            if (!s.events.empty())
                return;
        }
        if (timeoutMs >= 0 && x11::Clock::now() >= deadline)
            return;
    }
}

// Writes to the pipe that wait polls beside the X socket, and touches neither Xlib nor the event
// queue. A byte written while nobody waits stays there and ends a later poll at once.
void X11Driver::wake() {
    char byte = 1;
    // A full pipe already holds a wake-up.
    [[maybe_unused]] ssize_t n = write(m_state->wakeWrite, &byte, 1);
}

}  // namespace platform
