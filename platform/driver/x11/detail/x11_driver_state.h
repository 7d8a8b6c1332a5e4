#pragma once
// What X11Driver keeps, shared by its topic files.

#include "platform/driver/x11/x11_driver.h"

// platform
#include "platform/driver/x11/detail/present_image.h"
#include "platform/driver/x11/detail/selection_owner.h"
#include "platform/driver/x11/detail/x11_connection.h"
#include "platform/driver/x11/detail/x11_keys.h"
#include "platform/driver/x11/detail/xdnd_target.h"

// std
#include <deque>
#include <map>
#include <optional>
#include <unordered_map>
#include <vector>

namespace platform {

struct X11Surface {
    SurfaceId id = 0;
    Window window = None;
    XIC ic = nullptr;
    SurfaceKind kind = SurfaceKind::Frame;
    RECT rect{0, 0, 0, 0};  // root coordinates
    bool mapped = false;
    bool destroyed = false;  // by another client
    bool maximized = false;
    bool minimized = false;
    // Our own minimise or restore is on its way to the window manager: what its properties
    // say meanwhile is the state before it, not a change the host made.
    bool minimizePending = false;
    // Never mapped: its place and size are set directly when it is first shown, so that a
    // window manager meets it at its real size and place.
    bool everMapped = false;
    // A move or resize of ours on its way through the window manager: the geometry the server
    // reports until the manager acts on it is from before, not a change the host made.
    std::optional<RECT> requested;
    x11::Clock::time_point requestedAt{};
    // What Expose is answered from: the backing store last presented, when it is one of our
    // images, or a copy of what the core presented from its own.
    std::shared_ptr<x11::PresentImage> image;
    bool imageIsBacking = false;  // the core draws in it: never copied into here
    bool presented = false;       // the image holds what the core last presented
};

struct X11Driver::State {
    x11::DisplayPtr display;
    Display* d = nullptr;
    int screen = 0;
    Window root = None;
    Visual* visual = nullptr;
    int depth = 0;
    Colormap colormap = None;
    GC gc = nullptr;
    std::unique_ptr<x11::Atoms> atoms;
    bool shm = false;
    int shmCompletionType = -1;
    // Every image made, to route completions and to let go of shared memory on closing.
    std::vector<std::weak_ptr<x11::PresentImage>> images;
    unsigned long long presentBytesCopied = 0;
    std::shared_ptr<x11::PresentImage> newImage(int width, int height);
    XIM im = nullptr;
    x11::ModifierMasks masks;
    Window hidden = None;  // owns the clipboard, receives selections, gives timestamps
    std::unique_ptr<x11::SelectionOwner> clipboard;
    std::unique_ptr<x11::XdndTarget> xdnd;
    std::function<void()> clipboardLost;
    std::chrono::milliseconds clipboardTimeout{2000};
    // The menu asks for the owner's types every time it opens: it must not wait long. A
    // paste may take longer, but not for ever.
    std::chrono::milliseconds typesDeadline{1000};
    std::chrono::milliseconds readDeadline{30000};
    size_t textReadLimit = 0;  // the next text reads end past this (0: no bound of its own)
    bool clipboardInterrupted = false;  // the last read was ended by the user's Escape

    std::map<SurfaceId, X11Surface> surfaces;
    std::unordered_map<Window, SurfaceId> byWindow;
    SurfaceId nextId = 1;
    std::deque<Event> events;
    int wakeRead = -1, wakeWrite = -1;
    Time lastTime = CurrentTime;
    SurfaceId grab = 0;
    // A capture taken while a button is held rides on the press's own grab; an explicit grab
    // (a round trip) is made only if the capture outlives the buttons.
    bool grabExplicit = false;
    void grabExplicitly();
    Window focusWindow = None;  // ours with the keyboard focus, from the focus events
    bool wmKnown = false;
    bool wmRunning = false;
    x11::Clock::time_point wmCheckedAt{};
    bool windowManagerRunningCached();
    // Where the pointer is, from the events, while they are sure to tell: over our windows,
    // with a button held or under our grab. Otherwise the server is asked.
    POINT pointer{0, 0};
    bool pointerKnown = false;
    bool pointerInside = false;
    unsigned buttonsHeld = 0;  // bits of buttons 1 to 3
    void notePointer(const XEvent& event);
    // The shape asked for and the one the windows show. A change is sent at once when the
    // last was sent a while ago, otherwise when the program next waits: code that flips to
    // the wait cursor and back for every short step costs no requests.
    unsigned long polls = 0;
    // Tests' questions "tell me when you are idle": the window and the number to answer with.
    std::vector<std::pair<Window, long>> idleAnswers;
    bool socketFoundEmpty = false;  // by the poll that just ended, so pump need not read
    CursorShape cursor = CursorShape::Arrow;
    CursorShape shownCursor = CursorShape::Arrow;
    int64_t cursorSentNs = 0;
    void sendCursor(int64_t nowNs);
    std::map<CursorShape, Cursor> cursors;
    int dpi = 96;

    X11Surface* find(SurfaceId id) {
        auto it = surfaces.find(id);
        return it == surfaces.end() || it->second.destroyed ? nullptr : &it->second;
    }
    X11Surface* byXWindow(Window w) {
        auto it = byWindow.find(w);
        return it == byWindow.end() ? nullptr : find(it->second);
    }
    Cursor cursorFor(CursorShape shape);
    size_t requestsAwaited = 0;  // surfaces with a move or resize in flight
    void awaitRequest(X11Surface& surface);
    void requestSettled(X11Surface& surface);
};

namespace x11 {
// Turns one X event into driver events and answers what the protocols ask of us.
void handleEvent(X11Driver& driver, X11Driver::State& state, XEvent& event);
// Whether a window manager runs on the screen: one owns WM_Sn or names its check window.
bool windowManagerRunning(X11Driver::State& state);
// Runs while a clipboard read waits on another program: shows the cursor asked for, puts
// exposed parts of our windows back from their images, and answers FALSE (the read ends)
// when the user presses Escape. Every other event stays queued for afterwards.
bool keepReadingClipboard(X11Driver::State& state);
// WM_NORMAL_HINTS from the surface's rectangle: the place and size the program gave it.
void announceGeometry(X11Driver::State& state, const X11Surface& surface);
// The geometry of requests a window manager has not answered for a while, as the server has it.
void expireRequests(X11Driver::State& state);
// Xft.dpi from the resource string, rounded; 0 when absent or unreadable.
int dpiFromResources(const char* resources);
}  // namespace x11

}  // namespace platform
