#pragma once
// Owners and helpers for one Xlib connection: closing the display, freeing Xlib memory,
// recording protocol errors instead of exiting, interned atoms, and bounded waits.

// platform
#include "platform/driver/x11/detail/xlib.h"

// std
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace platform::x11 {

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

struct XFreeDeleter {
    void operator()(void* p) const {
        if (p)
            XFree(p);
    }
};
template <class T>
using XPtr = std::unique_ptr<T, XFreeDeleter>;

// Xlib's default error handler exits the process; a window destroyed by another client
// would then take the editor and its unsaved changes with it. The handler installed here
// records errors per display so callers that care can look, and everything else goes on.
class ErrorLog {
public:
    struct Entry {
        unsigned long serial = 0;
        int code = 0;
        int request = 0;
        XID resource = 0;
    };
    static void install();
    // Errors of requests from serial on (older ones are dropped from the log as it fills).
    static std::vector<Entry> since(Display* display, unsigned long serial);
    static unsigned long total(Display* display);
    static void forget(Display* display);
};

// Records the next request's serial; failed() syncs and reports whether any request since
// caused an error.
class ErrorTrap {
public:
    explicit ErrorTrap(Display* display) : m_display(display), m_serial(NextRequest(display)) {}
    bool failed(int* code = nullptr) const;

private:
    Display* m_display;
    unsigned long m_serial;
};

class Atoms {
public:
    explicit Atoms(Display* display);
    Atom intern(const std::string& name);
    // Empty for None or an unknown atom; an unknown one is not asked for again.
    std::string name(Atom atom);
    // The names of many atoms, in order, asking the server once for all it was not asked
    // before. Unknown atoms are remembered too, so a hostile list costs its round trip once.
    std::vector<std::string> names(const std::vector<Atom>& atoms);

    Atom clipboard, targets, timestamp, multiple, incr, atomPair, utf8String, text, saveTargets;
    Atom deleteTarget, insertSelection, insertProperty;
    Atom wmProtocols, wmDeleteWindow, wmState, wmChangeState, netWmPing, netWmName, netWmPid;
    Atom byteloomRepaint;  // a client of the tests asks for every window to be painted afresh
    Atom byteloomIdle;     // ... and is told, on this property, once all that is on screen
    Atom netWmState, netWmStateMaxVert, netWmStateMaxHorz, netWmStateHidden, netActiveWindow;
    Atom netWmWindowType, netWmWindowTypeNormal, netWmWindowTypeDialog, netWmWindowTypePopupMenu;
    Atom netWmIcon, motifWmHints;
    Atom xdndAware, xdndEnter, xdndPosition, xdndStatus, xdndLeave, xdndDrop, xdndFinished;
    Atom xdndSelection, xdndTypeList, xdndActionCopy, textUriList;
    Atom selectionProperty, dropProperty, timestampProperty;

private:
    Display* m_display;
    std::unordered_map<std::string, Atom> m_byName;
    std::unordered_map<Atom, std::string> m_byAtom;
    std::unordered_set<Atom> m_unknown;
    void rememberUnknown(Atom atom);
};

using Clock = std::chrono::steady_clock;

// Waits for an event that matches, leaving every other event queued in Xlib for the normal
// loop. False when the deadline passes first.
using EventMatch = bool (*)(const XEvent& event, const void* context);
bool waitForEvent(Display* display, EventMatch match, const void* context,
                  Clock::time_point deadline, XEvent* out);

// A server timestamp for "now", from the PropertyNotify that a zero-length append causes.
// The window must select PropertyChangeMask. CurrentTime when the server does not answer.
Time serverTime(Display* display, Window window, Atom property);

// A whole window property as bytes (format-32 items narrowed to 4 bytes each, format-16 to
// 2), read in pieces so its size is bounded only by maxBytes.
struct Property {
    Atom type = None;
    int format = 0;
    std::vector<uint8_t> bytes;
};
enum class PropertyRead { Ok, Missing, TooLarge };
PropertyRead readProperty(Display* display, Window window, Atom property, bool remove,
                          size_t maxBytes, Property* out);

// Format-32 items of a property read by readProperty, as the 32-bit values they carry.
std::vector<uint32_t> items32(const Property& property);

}  // namespace platform::x11
