/*
 * Opens an X connection and turns the platform's surface calls into requests on X windows. The
 * open call checks the visual, then builds the shared State (connection, atoms, input method,
 * hidden window, clipboard owner, wake pipe) that the methods here work on. A surface id leads
 * through State to its record, which holds the geometry, the mapped flag and any request still
 * awaiting an answer; that record is updated along with the requests, so repeated calls can be
 * dropped early. Cursor changes and pointer grabs are recorded first and may reach the server
 * later. Destruction releases server objects while the connection is still open.
 */
#include "platform/driver/x11/x11_driver.h"

// platform
#include "platform/driver/x11/detail/x11_driver_state.h"

#include "platform/driver/x11/detail/xlib.h"
#include <fcntl.h>
#include <unistd.h>

// std
#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

// The server sends a window's client just the event kinds selected here, apart from those it
// delivers unasked, such as ClientMessage. State::notePointer lives on the button, motion and
// crossing events, so dropping one of those bits leaves the cached pointer state stale.
constexpr long kSurfaceEvents = KeyPressMask | KeyReleaseMask | ButtonPressMask |
                                ButtonReleaseMask | PointerMotionMask | EnterWindowMask |
                                LeaveWindowMask | ExposureMask | StructureNotifyMask |
                                FocusChangeMask | PropertyChangeMask;

void openInputMethod(X11Driver::State& s) {
    // The input method binds to LC_CTYPE when it opens; the rest of the process keeps its
    // locale, so character classification elsewhere does not change with the user's.
    std::string previous = std::setlocale(LC_CTYPE, nullptr);
    std::setlocale(LC_CTYPE, "");
    XSetLocaleModifiers("");
    s.im = XOpenIM(s.d, nullptr, nullptr, nullptr);
    if (!s.im) {
        // This modifier names no external input method server, so the second XOpenIM can succeed
        // where the configured one is not running.
        XSetLocaleModifiers("@im=none");
        s.im = XOpenIM(s.d, nullptr, nullptr, nullptr);
    }
    std::setlocale(LC_CTYPE, previous.c_str());
}

}  // namespace

// Scans the resource text line by line; the first line starting with the key decides, even if its
// value is unusable and a later one would be fine. The result is 0 for null text, a missing key, a
// value that is no number or one outside 24 to 960, and open then falls back to 96. For example
// "Xft.dpi: 120" gives 120, and 143.6 rounds to 144.
int x11::dpiFromResources(const char* resources) {
    if (!resources)
        return 0;
    std::string_view text(resources);
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without a newline leaves the rest empty, which ends the loop after this
        // pass.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        constexpr std::string_view key = "Xft.dpi:";
        if (line.substr(0, key.size()) != key)
            continue;
        std::string value(line.substr(key.size()));
        char* stop = nullptr;
        double dpi = std::strtod(value.c_str(), &stop);
        // Written as a negated range so that NaN, which strtod accepts and which fails both
        // comparisons, is refused too.
        if (stop == value.c_str() || !(dpi >= 24 && dpi <= 960))
            return 0;
        return int(std::lround(dpi));
    }
    return 0;
}

// Creates a server cursor on first use and keeps it in the cursors map, so each shape costs its
// requests once. The map owns the result: callers must not free it, since windows created later
// get the same id and the destructor frees what the map holds.
Cursor X11Driver::State::cursorFor(CursorShape shape) {
    auto it = cursors.find(shape);
    if (it != cursors.end())
        return it->second;
    Cursor cursor = None;
    if (shape == CursorShape::Hidden) {
        // A cursor whose mask has no bit set paints nothing, which is how X hides the pointer over
        // a window. The pixmap can go right after, because the cursor does not need it once
        // created.
        char bits[1] = {0};
        Pixmap blank = XCreateBitmapFromData(d, root, bits, 1, 1);
        XColor black{};
        cursor = XCreatePixmapCursor(d, blank, blank, &black, &black, 0, 0);
        XFreePixmap(d, blank);
    } else {
        // Shapes the switch does not list keep this arrow.
        unsigned glyph = XC_left_ptr;
        switch (shape) {
            case CursorShape::Arrow:
                glyph = XC_left_ptr;
                break;
            case CursorShape::IBeam:
                glyph = XC_xterm;
                break;
            case CursorShape::Wait:
                glyph = XC_watch;
                break;
            case CursorShape::Cross:
                glyph = XC_crosshair;
                break;
            case CursorShape::UpArrow:
                glyph = XC_sb_up_arrow;
                break;
            case CursorShape::Size:
                glyph = XC_fleur;
                break;
            case CursorShape::SizeNWSE:
                glyph = XC_bottom_right_corner;
                break;
            case CursorShape::SizeNESW:
                glyph = XC_bottom_left_corner;
                break;
            case CursorShape::SizeWE:
                glyph = XC_sb_h_double_arrow;
                break;
            case CursorShape::SizeNS:
                glyph = XC_sb_v_double_arrow;
                break;
            case CursorShape::Hidden:
                break;
        }
        cursor = XCreateFontCursor(d, glyph);
    }
    cursors[shape] = cursor;
    return cursor;
}

// Builds the State step by step and hands it to the driver at the very end, so a failure on the
// way returns null and no half-built driver exists. Order matters: the atoms and the hidden window
// must exist before the clipboard owner made from them, and the input method must be open before
// createSurface asks it for contexts.
std::unique_ptr<X11Driver> X11Driver::open(const char* displayName, std::string* error) {
    auto fail = [&](std::string reason) {
        if (error)
            *error = std::move(reason);
        return nullptr;
    };
    // Installed before the connection is opened, so that no request is sent under Xlib's default
    // handler, which ends the process on a protocol error.
    x11::ErrorLog::install();
    // Wanted for the error text alone; XOpenDisplay looks up DISPLAY itself when given null.
    const char* name = displayName ? displayName : std::getenv("DISPLAY");
    auto s = std::make_unique<State>();
    s->display.reset(XOpenDisplay(displayName));
    if (!s->display)
        return fail(std::string("cannot open the X display \"") + (name ? name : "") +
                    "\" (is the X server running, and may this user connect to it?)");
    s->d = s->display.get();
    s->screen = DefaultScreen(s->d);
    s->root = RootWindow(s->d, s->screen);
    s->visual = DefaultVisual(s->d, s->screen);
    s->depth = DefaultDepth(s->d, s->screen);
    s->colormap = DefaultColormap(s->d, s->screen);
    // The backing stores are cairo RGB24: 32 bits per pixel, red in bits 16-23. Anything else
    // would need a conversion on every present.
    if (s->visual->c_class != TrueColor || s->depth < 24 || s->visual->red_mask != 0xFF0000 ||
        s->visual->green_mask != 0x00FF00 || s->visual->blue_mask != 0x0000FF)
        return fail("the X display's default visual is not 24-bit true colour (depth " +
                    std::to_string(s->depth) + "); start the X server with a 24-bit screen");
    s->atoms = std::make_unique<x11::Atoms>(s->d);
    s->gc = XCreateGC(s->d, s->root, 0, nullptr);
    int major = 0, minor = 0;
    Bool pixmaps = False;
    // Setting the variable to any value turns shared memory off, as its presence is tested and not
    // its content.
    if (!std::getenv("BYTELOOM_X11_NO_SHM") && XShmQueryVersion(s->d, &major, &minor, &pixmaps)) {
        s->shm = true;
        // Extension event numbers are handed out by the server at run time, so the completion
        // event's type has to be computed for this connection.
        s->shmCompletionType = XShmGetEventBase(s->d) + ShmCompletion;
    }
    Bool detectable = False;
    // Held keys then repeat as presses alone, as Win16 programs expect.
    XkbSetDetectableAutoRepeat(s->d, True, &detectable);
    s->masks = x11::findModifierMasks(s->d);
    openInputMethod(*s);
    XrmInitialize();
    s->dpi = x11::dpiFromResources(XResourceManagerString(s->d));
    if (s->dpi == 0)
        s->dpi = 96;

    XSetWindowAttributes attrs{};
    attrs.event_mask = PropertyChangeMask;
    // An unmapped InputOnly window that serves as the clipboard's window: it owns the selection
    // and is the one passed when reading from others. It selects property changes because
    // selection data and server timestamps travel through window properties.
    s->hidden = XCreateWindow(s->d, s->root, -10, -10, 1, 1, 0, 0, InputOnly, CopyFromParent,
                              CWEventMask, &attrs);
    s->clipboard =
        std::make_unique<x11::SelectionOwner>(s->d, *s->atoms, s->hidden, s->atoms->clipboard);
    s->xdnd = std::make_unique<x11::XdndTarget>(s->d, *s->atoms);

    int fds[2];
    // Non-blocking, so a write to a full pipe or a read from an empty one returns at once instead
    // of hanging; close-on-exec, so child processes do not inherit the descriptors.
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return fail(std::string("cannot create the wake pipe: ") + std::strerror(errno));
    s->wakeRead = fds[0];
    s->wakeWrite = fds[1];
    XFlush(s->d);
    return std::unique_ptr<X11Driver>(new X11Driver(std::move(s)));
}

X11Driver::X11Driver(std::unique_ptr<State> state) : m_state(std::move(state)) {}

// Releases things in order of dependence: images and input contexts before their windows, contexts
// before the input method, the clipboard before the hidden window it was built on. The connection
// belongs to m_state, which is destroyed after this body, so the calls here still have it.
X11Driver::~X11Driver() {
    State& s = *m_state;
    for (auto& [id, surface] : s.surfaces) {
        surface.image.reset();
        if (surface.ic)
            XDestroyIC(surface.ic);
        // A window already marked destroyed is gone on the server, and destroying it again would
        // raise a BadWindow error.
        if (!surface.destroyed)
            XDestroyWindow(s.d, surface.window);
    }
    s.surfaces.clear();
    // Backing stores the core still holds keep their memory, not the server's attachment.
    for (const auto& weak : s.images)
        if (auto image = weak.lock())
            image->displayClosing();
    s.clipboard->release();
    s.clipboard.reset();
    for (auto& [shape, cursor] : s.cursors) XFreeCursor(s.d, cursor);
    if (s.im)
        XCloseIM(s.im);
    XDestroyWindow(s.d, s.hidden);
    XFreeGC(s.d, s.gc);
    // Waits until the server has handled the requests above, so errors they cause arrive before
    // the log forgets this display.
    XSync(s.d, False);
    x11::ErrorLog::forget(s.d);
    close(s.wakeRead);
    close(s.wakeWrite);
}

std::unique_ptr<Driver> createX11Driver(std::string* error) {
    return X11Driver::open(nullptr, error);
}

void registerX11Driver() {
    registerDriverFactory("x11", createX11Driver);
}

// Creates the window unmapped, sets the properties a window manager reads when it is mapped, then
// registers the surface under a new id. Nothing is visible until showSurface.
SurfaceId X11Driver::createSurface(const SurfaceDesc& desc) {
    State& s = *m_state;
    const x11::Atoms& a = *s.atoms;
    // X refuses windows of zero width or height, so empty and inverted rectangles become one
    // pixel: left 10, right 10 gives width 1.
    int width = std::max(1, int(desc.rect.right - desc.rect.left));
    int height = std::max(1, int(desc.rect.bottom - desc.rect.top));
    XSetWindowAttributes attrs{};
    // No background: the server would clear exposed areas that we are about to put anyway.
    attrs.background_pixmap = None;
    attrs.border_pixel = 0;
    attrs.colormap = s.colormap;
    // On a resize the server keeps the old pixels at the top left instead of discarding them.
    attrs.bit_gravity = NorthWestGravity;
    attrs.event_mask = kSurfaceEvents;
    // Popup menus bypass the window manager, so they appear where placed, without a frame or a
    // change of focus.
    attrs.override_redirect = desc.kind == SurfaceKind::PopupMenu ? True : False;
    // New windows take the cursor now shown, not the one waiting in s.cursor; sendCursor later
    // reaches them through the surfaces map.
    attrs.cursor = s.cursorFor(s.shownCursor);
    Window w = XCreateWindow(s.d, s.root, desc.rect.left, desc.rect.top, unsigned(width),
                             unsigned(height), 0, s.depth, InputOutput, s.visual,
                             CWBackPixmap | CWBorderPixel | CWColormap | CWBitGravity |
                                 CWEventMask | CWOverrideRedirect | CWCursor,
                             &attrs);

    XClassHint classHint{const_cast<char*>("byteloom"), const_cast<char*>("Byteloom")};
    XWMHints wmHints{};
    wmHints.flags = InputHint | StateHint;
    wmHints.input = True;
    wmHints.initial_state = NormalState;
    XSetWMProperties(s.d, w, nullptr, nullptr, nullptr, 0, nullptr, &wmHints, &classHint);
    Atom protocols[] = {a.wmDeleteWindow, a.netWmPing};
    XSetWMProtocols(s.d, w, protocols, 2);
    // Xlib takes format-32 property data as an array of C longs, even where a long has 64 bits, so
    // the pid is widened first.
    long pid = long(getpid());
    XChangeProperty(s.d, w, a.netWmPid, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&pid), 1);
    char host[256] = {};
    // The buffer is zeroed and one byte is held back, so the name is terminated even when it is
    // cut short.
    if (gethostname(host, sizeof host - 1) == 0)
        XChangeProperty(s.d, w, XA_WM_CLIENT_MACHINE, XA_STRING, 8, PropModeReplace,
                        reinterpret_cast<unsigned char*>(host), int(std::strlen(host)));
    Atom type = desc.kind == SurfaceKind::Dialog      ? a.netWmWindowTypeDialog
                : desc.kind == SurfaceKind::PopupMenu ? a.netWmWindowTypePopupMenu
                                                      : a.netWmWindowTypeNormal;
    XChangeProperty(s.d, w, a.netWmWindowType, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&type), 1);
    if (desc.kind != SurfaceKind::PopupMenu) {
        // The platform draws its own caption and frame; a window manager's would be a second.
        long motif[5] = {2 /* decorations field valid */, 0, 0, 0, 0};
        XChangeProperty(s.d, w, a.motifWmHints, a.motifWmHints, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(motif), 5);
    }
    // An owner id of 0 means none, and an id that is no longer known is ignored.
    if (desc.owner)
        if (X11Surface* owner = s.find(desc.owner))
            XSetTransientForHint(s.d, w, owner->window);
    if (desc.kind == SurfaceKind::Frame)
        x11::XdndTarget::markAware(s.d, *s.atoms, w);

    SurfaceId id = s.nextId++;
    X11Surface& surface = s.surfaces[id];
    surface.id = id;
    surface.window = w;
    surface.kind = desc.kind;
    // Stores the clamped size, the same form setSurfaceRect compares against.
    surface.rect =
        RECT{desc.rect.left, desc.rect.top, desc.rect.left + width, desc.rect.top + height};
    if (s.im)
        surface.ic = XCreateIC(s.im, XNInputStyle, XIMPreeditNothing | XIMStatusNothing,
                               XNClientWindow, w, XNFocusWindow, w, nullptr);
    // The surface must be in the map before setSurfaceTitle runs, because that method looks it up
    // by id and returns silently when it is missing.
    s.byWindow[w] = id;
    x11::announceGeometry(s, surface);
    setSurfaceTitle(id, desc.title);
    XFlush(s.d);
    return id;
}

// Unknown ids are ignored, so destroying twice does no harm. The surface reference dies with the
// map entry, so everything that reads it comes before the erase.
void X11Driver::destroySurface(SurfaceId id) {
    State& s = *m_state;
    auto it = s.surfaces.find(id);
    if (it == s.surfaces.end())
        return;
    X11Surface& surface = it->second;
    if (s.grab == id) {
        XUngrabPointer(s.d, CurrentTime);
        s.grab = 0;
    }
    surface.image.reset();
    if (surface.ic)
        XDestroyIC(surface.ic);
    if (!surface.destroyed)
        XDestroyWindow(s.d, surface.window);
    // Without this the count of awaited requests would keep including a surface that no longer
    // exists.
    s.requestSettled(surface);
    s.byWindow.erase(surface.window);
    s.surfaces.erase(it);
    // Queued events for the surface are dropped except keys, so nextEvent's caller may still meet
    // a Key event whose surface id is unknown by now.
    auto gone = [id](const Event& e) { return e.surface == id && e.type != EventType::Key; };
    s.events.erase(std::remove_if(s.events.begin(), s.events.end(), gone), s.events.end());
    XFlush(s.d);
}

// Clamps the size as createSurface does, records it, and asks the server only once the window has
// been shown. An empty width such as 100 to 100 is stored as 100 to 101.
void X11Driver::setSurfaceRect(SurfaceId id, const RECT& rc) {
    State& s = *m_state;
    X11Surface* surface = s.find(id);
    if (!surface)
        return;
    int width = std::max(1, int(rc.right - rc.left)), height = std::max(1, int(rc.bottom - rc.top));
    const RECT next{rc.left, rc.top, rc.left + width, rc.top + height};
    // Where the host last put it or where we last asked: asking again would only echo the
    // host's own moves back to it.
    if (std::memcmp(&next, &surface->rect, sizeof next) == 0)
        return;
    surface->rect = next;
    if (!surface->everMapped)
        return;  // placed when it is first shown
    x11::announceGeometry(s, *surface);
    XMoveResizeWindow(s.d, surface->window, rc.left, rc.top, unsigned(width), unsigned(height));
    s.awaitRequest(*surface);
    XFlush(s.d);
}

// Writes the size hints, marked as the user's choice as well as the program's, since window
// managers tend to honour a user's position over their own placement. Popups are unmanaged and
// need none. Called before a configure or map request so that the hints are already there when the
// manager acts on it.
void x11::announceGeometry(X11Driver::State& s, const X11Surface& surface) {
    if (surface.kind == SurfaceKind::PopupMenu)
        return;
    XSizeHints hints{};
    hints.flags = USPosition | USSize | PPosition | PSize;
    hints.x = surface.rect.left;
    hints.y = surface.rect.top;
    hints.width = surface.rect.right - surface.rect.left;
    hints.height = surface.rect.bottom - surface.rect.top;
    XSetWMNormalHints(s.d, surface.window, &hints);
}

// Counts surfaces with a request outstanding, not requests: a second move of the same surface
// replaces the expected rectangle and restarts its time, but leaves the count alone. Two moves in
// a row therefore add 1, and one requestSettled takes it back.
void X11Driver::State::awaitRequest(X11Surface& surface) {
    if (!surface.requested)
        ++requestsAwaited;
    surface.requested = surface.rect;
    surface.requestedAt = x11::Clock::now();
}

// Does nothing when no request is outstanding, so callers need not check and the count cannot drop
// twice for one surface.
void X11Driver::State::requestSettled(X11Surface& surface) {
    if (surface.requested) {
        surface.requested.reset();
        --requestsAwaited;
    }
}

// Acts on a change of the mapped flag alone. The first show also sends the geometry that
// setSurfaceRect had merely stored until then; later shows skip that step because everMapped stays
// set.
void X11Driver::showSurface(SurfaceId id, bool show) {
    State& s = *m_state;
    X11Surface* surface = s.find(id);
    if (!surface || surface->mapped == show)
        return;
    surface->mapped = show;
    if (show) {
        const RECT& r = surface->rect;
        if (!surface->everMapped) {
            // A window manager turns a configure of a window it watches into a request it
            // answers when it gets to it, possibly after it has managed the window at its old
            // size and place. Unmanaged for a moment, the window takes the geometry at once.
            surface->everMapped = true;
            XSetWindowAttributes attrs{};
            attrs.override_redirect = True;
            if (surface->kind != SurfaceKind::PopupMenu)
                XChangeWindowAttributes(s.d, surface->window, CWOverrideRedirect, &attrs);
            XMoveResizeWindow(s.d, surface->window, r.left, r.top, unsigned(r.right - r.left),
                              unsigned(r.bottom - r.top));
            attrs.override_redirect = False;
            if (surface->kind != SurfaceKind::PopupMenu)
                XChangeWindowAttributes(s.d, surface->window, CWOverrideRedirect, &attrs);
        }
        x11::announceGeometry(s, *surface);
        // Sent after the hints and geometry, because a window manager reads them when it sees the
        // map request.
        XMapRaised(s.d, surface->window);
        if (surface->kind != SurfaceKind::PopupMenu && s.windowManagerRunningCached()) {
            // A window manager may place a window where it likes unless told again once mapped.
            XMoveWindow(s.d, surface->window, r.left, r.top);
            s.awaitRequest(*surface);
        }
    } else if (surface->kind == SurfaceKind::PopupMenu) {
        XUnmapWindow(s.d, surface->window);
    } else {
        // Besides unmapping, this sends the root window a synthetic UnmapNotify, so the window
        // manager lets go of a window that was iconified and hence already unmapped.
        XWithdrawWindow(s.d, surface->window, s.screen);
    }
    XFlush(s.d);
}

// Raises the window and, for a mapped one that is no popup, also asks for activation and focus.
// Popups leave the focus where it is.
void X11Driver::raiseSurface(SurfaceId id) {
    State& s = *m_state;
    X11Surface* surface = s.find(id);
    if (!surface)
        return;
    XRaiseWindow(s.d, surface->window);
    if (surface->mapped && surface->kind != SurfaceKind::PopupMenu) {
        // A window manager decides who has the focus and listens to _NET_ACTIVE_WINDOW; without
        // one, the focus is ours to set. Both are harmless where the other applies.
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = surface->window;
        e.xclient.message_type = s.atoms->netActiveWindow;
        e.xclient.format = 32;
        e.xclient.data.l[0] = 1;  // from an application
        e.xclient.data.l[1] = long(s.lastTime);
        // Window managers listen on the root window with these two masks, so the request goes
        // there and not to the surface itself.
        XSendEvent(s.d, s.root, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
        XSetInputFocus(s.d, surface->window, RevertToParent, CurrentTime);
    }
    XFlush(s.d);
}

// Changes the stacking alone; unlike raiseSurface it asks for neither activation nor focus.
void X11Driver::stackSurfaceOnTop(SurfaceId id) {
    State& s = *m_state;
    if (X11Surface* surface = s.find(id)) {
        XRaiseWindow(s.d, surface->window);
        XFlush(s.d);
    }
}

// Sets the title twice: as UTF-8 for window managers that know _NET_WM_NAME, and converted for
// those reading WM_NAME.
void X11Driver::setSurfaceTitle(SurfaceId id, const std::string& utf8) {
    State& s = *m_state;
    X11Surface* surface = s.find(id);
    if (!surface)
        return;
    XChangeProperty(s.d, surface->window, s.atoms->netWmName, s.atoms->utf8String, 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(utf8.data()),
                    int(utf8.size()));
    // WM_NAME for older tools: Latin-1 where the title allows, compound text otherwise.
    char* list[] = {const_cast<char*>(utf8.c_str())};
    XTextProperty text{};
    // Negative results are failures; a positive one counts characters that could not be converted,
    // and the title is still usable then. Xlib allocated the text, hence the XFree.
    if (Xutf8TextListToTextProperty(s.d, list, 1, XStdICCTextStyle, &text) >= Success) {
        XSetWMName(s.d, surface->window, &text);
        XFree(text.value);
    }
    XFlush(s.d);
}

// Compares both flags with the recorded ones and sends requests just for what changed, so
// repeating a state costs nothing beyond a flush.
void X11Driver::setSurfaceState(SurfaceId id, bool maximized, bool minimized) {
    State& s = *m_state;
    X11Surface* surface = s.find(id);
    if (!surface)
        return;
    const x11::Atoms& a = *s.atoms;
    if (maximized != surface->maximized) {
        surface->maximized = maximized;
        // Once a window is mapped the window manager owns its state property, so a change has to
        // be requested by message.
        if (surface->mapped) {
            XEvent e{};
            e.xclient.type = ClientMessage;
            e.xclient.window = surface->window;
            e.xclient.message_type = a.netWmState;
            e.xclient.format = 32;
            e.xclient.data.l[0] = maximized ? 1 : 0;  // add or remove
            e.xclient.data.l[1] = long(a.netWmStateMaxVert);
            e.xclient.data.l[2] = long(a.netWmStateMaxHorz);
            e.xclient.data.l[3] = 1;
            XSendEvent(s.d, s.root, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
        } else {
            // Before mapping, the window manager reads the property itself.
            Atom states[] = {a.netWmStateMaxVert, a.netWmStateMaxHorz};
            // With a count of 0 this writes an empty list, which clears an earlier maximized
            // state.
            XChangeProperty(s.d, surface->window, a.netWmState, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<unsigned char*>(states), maximized ? 2 : 0);
        }
    }
    if (minimized != surface->minimized) {
        surface->minimized = minimized;
        surface->minimizePending = surface->mapped;
        // Restoring an iconified window is done by mapping it again. A hidden surface just has its
        // flag updated, since mapping it would show it.
        if (minimized)
            XIconifyWindow(s.d, surface->window, s.screen);
        else if (surface->mapped)
            XMapRaised(s.d, surface->window);
    }
    XFlush(s.d);
}

// Packs the images one after another as width, height and pixels: a 16x16 and a 32x32 icon make
// 258 + 1026 = 1284 items. An image whose pixel count does not match its size is left out, because
// a reader finds the next image by that size. With no usable image the property is deleted, so an
// older icon does not linger.
void X11Driver::setSurfaceIcon(SurfaceId id, const std::vector<IconImage>& images) {
    State& s = *m_state;
    X11Surface* surface = s.find(id);
    if (!surface)
        return;
    std::vector<long> data;  // format-32 items are C longs
    for (const IconImage& image : images) {
        if (image.width <= 0 || image.height <= 0 ||
            image.argb.size() != size_t(image.width) * size_t(image.height))
            continue;
        data.push_back(image.width);
        data.push_back(image.height);
        data.insert(data.end(), image.argb.begin(), image.argb.end());
    }
    if (data.empty())
        XDeleteProperty(s.d, surface->window, s.atoms->netWmIcon);
    else
        XChangeProperty(s.d, surface->window, s.atoms->netWmIcon, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(data.data()), int(data.size()));
    XFlush(s.d);
}

// Keeps the pointer position in root coordinates, whether it is inside one of our windows, and
// which buttons are down, so pointerPosition and setGrab can decide without asking the server.
void X11Driver::State::notePointer(const XEvent& event) {
    switch (event.type) {
        case ButtonPress:
        case ButtonRelease: {
            const XButtonEvent& b = event.xbutton;
            pointer = POINT{b.x_root, b.y_root};
            pointerKnown = true;
            // X reports wheel steps as buttons from 4 up, which are not held buttons. Buttons 1 to
            // 3 map to bits 1, 2 and 4: left and right held give 5, and releasing left leaves 4.
            if (b.button >= 1 && b.button <= 3) {
                const unsigned bit = 1u << (b.button - 1);
                buttonsHeld = event.type == ButtonPress ? buttonsHeld | bit : buttonsHeld & ~bit;
            }
            break;
        }
        case MotionNotify:
            pointer = POINT{event.xmotion.x_root, event.xmotion.y_root};
            pointerKnown = true;
            break;
        case EnterNotify:
        case LeaveNotify:
            pointer = POINT{event.xcrossing.x_root, event.xcrossing.y_root};
            pointerKnown = true;
            pointerInside = event.type == EnterNotify;
            break;
        default:
            break;
    }
}

// Uses the cached position while events keep it current: pointer inside, a button held, or an
// explicit grab. Otherwise it may be moving over other programs' windows unseen, so the server is
// asked, at the cost of a round trip.
POINT X11Driver::pointerPosition() {
    State& s = *m_state;
    if (s.pointerKnown && (s.pointerInside || s.buttonsHeld || s.grabExplicit))
        return s.pointer;
    Window root = None, child = None;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned mask = 0;
    XQueryPointer(s.d, s.root, &root, &child, &rootX, &rootY, &x, &y, &mask);
    s.pointer = POINT{rootX, rootY};
    return s.pointer;
}

void X11Driver::setPointerPosition(POINT pt) {
    State& s = *m_state;
    XWarpPointer(s.d, None, s.root, 0, 0, 0, 0, pt.x, pt.y);
    // Recorded at once, so a pointerPosition answered from the cache sees the new place before the
    // motion event arrives.
    s.pointer = pt;
    XFlush(s.d);
}

// Long enough that a wait cursor shown for one step of a long job is not worth sending, short
// enough that a job of any length shows it.
constexpr int64_t kCursorHoldNs = 50 * 1000000;

// Sends the wanted cursor to the windows and makes it the shown one. The time is noted even when
// there is nothing to send, which restarts the hold that setCursor measures.
void X11Driver::State::sendCursor(int64_t nowNs) {
    cursorSentNs = nowNs;
    if (cursor == shownCursor)
        return;
    shownCursor = cursor;
    Cursor c = cursorFor(cursor);
    for (auto& [id, surface] : surfaces)
        if (!surface.destroyed)
            XDefineCursor(d, surface.window, c);
    // An active grab shows its own cursor whatever the window's is, so it has to be changed
    // separately.
    if (grab)
        XChangeActivePointerGrab(d, ButtonPressMask | ButtonReleaseMask | PointerMotionMask, c,
                                 CurrentTime);
    XFlush(d);
}

unsigned long X11Driver::requestsSent() const {
    // NextRequest is the serial number the next request will get, and numbering starts at 1: a
    // value of 57 means 56 were sent.
    return NextRequest(m_state->d) - 1;
}

unsigned long X11Driver::pollsMade() const {
    return m_state->polls;
}

CursorShape X11Driver::shownCursor() const {
    return m_state->shownCursor;
}

// Records the wanted shape and sends it only if the last send is at least 50 ms old. With a send
// at 100 ms, a change at 130 ms just waits in s.cursor, and one at 150 ms goes out. Returning to
// the shown shape in between sends nothing at all.
void X11Driver::setCursor(CursorShape shape) {
    State& s = *m_state;
    s.cursor = shape;
    if (shape == s.shownCursor)
        return;
    int64_t now = clockNs();
    if (now - s.cursorSentNs >= kCursorHoldNs)
        s.sendCursor(now);
}

// Takes the pointer for the surface in grab, or does nothing when that surface is gone. The flag
// set at the end says that the request went out, as no status is read back.
void X11Driver::State::grabExplicitly() {
    X11Surface* surface = find(grab);
    if (!surface)
        return;
    // owner_events: over our own windows events go there as usual; everywhere else, to the
    // grabbing surface. Either way pump reports them to the grabbing surface. The grab holds
    // from when the server reads the request: its reply is not waited for (Xlib would).
    xcb_connection_t* c = XGetXCBConnection(d);
    const xcb_grab_pointer_cookie_t cookie = xcb_grab_pointer(
        c, 1, xcb_window_t(surface->window),
        XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION,
        XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE, xcb_cursor_t(cursorFor(shownCursor)),
        XCB_CURRENT_TIME);
    // Without this xcb would keep the unread reply queued for the life of the connection.
    xcb_discard_reply(c, cookie.sequence);
    grabExplicit = true;
    XFlush(d);
}

// An id of 0 or of an unknown surface ends the capture. Just an explicit grab is undone on the
// server, since the one that comes with a button press ends by itself on release. While a button
// is held the new capture is merely recorded.
void X11Driver::setGrab(SurfaceId id) {
    State& s = *m_state;
    X11Surface* surface = id ? s.find(id) : nullptr;
    if (!surface) {
        if (s.grabExplicit) {
            XUngrabPointer(s.d, CurrentTime);
            XFlush(s.d);
        }
        s.grab = 0;
        s.grabExplicit = false;
        return;
    }
    if (s.grab == id && s.grabExplicit)
        return;
    s.grab = id;
    // The press's own grab holds the pointer until its release; wait grabs for real when
    // the capture is still there after it.
    if (s.buttonsHeld)
        return;
    s.grabExplicit = false;
    s.grabExplicitly();
}

void X11Driver::beep(UINT) {
    // The volume is relative, so 0 rings at the user's own bell setting; the type argument is
    // ignored.
    XBell(m_state->d, 0);
    XFlush(m_state->d);
}

SIZE X11Driver::screenSize() {
    State& s = *m_state;
    // Read from Xlib's own copy of the screen data, without a round trip.
    return SIZE{DisplayWidth(s.d, s.screen), DisplayHeight(s.d, s.screen)};
}

int X11Driver::dpi() {
    return m_state->dpi;
}

bool X11Driver::hostShowsIcons() {
    return x11::windowManagerRunning(*m_state);
}

unsigned long X11Driver::nativeWindow(SurfaceId id) const {
    X11Surface* surface = m_state->find(id);
    return surface ? surface->window : 0;
}

bool X11Driver::usesSharedMemory() const {
    return m_state->shm;
}

unsigned long X11Driver::protocolErrors() const {
    return x11::ErrorLog::total(m_state->d);
}

void X11Driver::roundTrip() {
    // False keeps the events that arrive meanwhile in the queue for pump; True would throw them
    // away.
    XSync(m_state->d, False);
}

}  // namespace platform
