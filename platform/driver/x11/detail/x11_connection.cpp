/*
 * Keeps one Xlib connection usable when requests fail or other clients are slow. Protocol errors
 * go through a process-wide handler into a log per display, and ErrorTrap searches that log by
 * request serial to tell whether a stretch of requests went wrong. The atom cache sets such traps
 * while asking the server for names, and the timestamp helper rests on the bounded event wait. A
 * mutex guards the log but nothing guards the atom maps, so threads must not share an Atoms object
 * without their own locking.
 */
#include "platform/driver/x11/detail/x11_connection.h"

// std
#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>

// platform
#include <poll.h>

namespace platform::x11 {

namespace {

// The total keeps counting after old entries have been dropped from the deque, so the two differ
// once more than kKeptErrors errors have come in.
struct DisplayErrors {
    std::deque<ErrorLog::Entry> recent;
    unsigned long total = 0;
};

// Never destroyed: drivers held in statics forget their display during exit, after any
// function-local static made later (at the first error) would already be gone.
std::mutex& logMutex() {
    static auto* mutex = new std::mutex;
    return *mutex;
}

std::map<Display*, DisplayErrors>& logs() {
    static auto* map = new std::map<Display*, DisplayErrors>;
    return *map;
}

constexpr size_t kKeptErrors = 64;

// Xlib calls this while it is processing the connection, so it must not make requests on the
// display; it only writes to the log. Xlib ignores the return value.
int recordError(Display* display, XErrorEvent* error) {
    std::lock_guard lock(logMutex());
    DisplayErrors& log = logs()[display];
    log.recent.push_back(
        ErrorLog::Entry{error->serial, error->error_code, error->request_code, error->resourceid});
    // The 65th error pushes out the first, so a connection that fails constantly does not grow the
    // log.
    if (log.recent.size() > kKeptErrors)
        log.recent.pop_front();
    ++log.total;
    return 0;
}

}  // namespace

// The handler is global to the process, not to a display, which is why one call serves every
// connection and recordError sorts the errors by display.
void ErrorLog::install() {
    static std::once_flag once;
    std::call_once(once, [] { XSetErrorHandler(recordError); });
}

// Returns copies, so the caller can look at them after the lock is released while new errors
// arrive.
std::vector<ErrorLog::Entry> ErrorLog::since(Display* display, unsigned long serial) {
    std::lock_guard lock(logMutex());
    std::vector<Entry> result;
    auto it = logs().find(display);
    if (it == logs().end())
        return result;
    for (const Entry& e : it->second.recent)
        if (e.serial >= serial)
            result.push_back(e);
    return result;
}

unsigned long ErrorLog::total(Display* display) {
    std::lock_guard lock(logMutex());
    auto it = logs().find(display);
    return it == logs().end() ? 0 : it->second.total;
}

// A later connection may be given the same Display address; without this it would inherit the
// errors of the closed one.
void ErrorLog::forget(Display* display) {
    std::lock_guard lock(logMutex());
    logs().erase(display);
}

bool ErrorTrap::failed(int* code) const {
    // Errors arrive asynchronously. The round trip makes sure those of all requests sent so far
    // have reached the log; False keeps the queued events.
    XSync(m_display, False);
    std::vector<ErrorLog::Entry> errors = ErrorLog::since(m_display, m_serial);
    if (errors.empty())
        return false;
    // The log is in order of arrival, so the front entry is the first error since the trap was
    // set.
    if (code)
        *code = errors.front().code;
    return true;
}

Atoms::Atoms(Display* display) : m_display(display) {
    struct Named {
        Atom* atom;
        const char* name;
    };
    // The Atom members have no initialisers: one that is added to the class without a row here
    // stays indeterminate.
    const Named names[] = {
        {&clipboard, "CLIPBOARD"},
        {&targets, "TARGETS"},
        {&timestamp, "TIMESTAMP"},
        {&multiple, "MULTIPLE"},
        {&incr, "INCR"},
        {&atomPair, "ATOM_PAIR"},
        {&utf8String, "UTF8_STRING"},
        {&text, "TEXT"},
        {&saveTargets, "SAVE_TARGETS"},
        {&deleteTarget, "DELETE"},
        {&insertSelection, "INSERT_SELECTION"},
        {&insertProperty, "INSERT_PROPERTY"},
        {&wmProtocols, "WM_PROTOCOLS"},
        {&wmDeleteWindow, "WM_DELETE_WINDOW"},
        {&wmState, "WM_STATE"},
        {&wmChangeState, "WM_CHANGE_STATE"},
        {&netWmPing, "_NET_WM_PING"},
        {&netWmName, "_NET_WM_NAME"},
        {&netWmPid, "_NET_WM_PID"},
        {&byteloomRepaint, "_BYTELOOM_REPAINT"},
        {&byteloomIdle, "_BYTELOOM_IDLE"},
        {&netWmState, "_NET_WM_STATE"},
        {&netWmStateMaxVert, "_NET_WM_STATE_MAXIMIZED_VERT"},
        {&netWmStateMaxHorz, "_NET_WM_STATE_MAXIMIZED_HORZ"},
        {&netWmStateHidden, "_NET_WM_STATE_HIDDEN"},
        {&netActiveWindow, "_NET_ACTIVE_WINDOW"},
        {&netWmWindowType, "_NET_WM_WINDOW_TYPE"},
        {&netWmWindowTypeNormal, "_NET_WM_WINDOW_TYPE_NORMAL"},
        {&netWmWindowTypeDialog, "_NET_WM_WINDOW_TYPE_DIALOG"},
        {&netWmWindowTypePopupMenu, "_NET_WM_WINDOW_TYPE_POPUP_MENU"},
        {&netWmIcon, "_NET_WM_ICON"},
        {&motifWmHints, "_MOTIF_WM_HINTS"},
        {&xdndAware, "XdndAware"},
        {&xdndEnter, "XdndEnter"},
        {&xdndPosition, "XdndPosition"},
        {&xdndStatus, "XdndStatus"},
        {&xdndLeave, "XdndLeave"},
        {&xdndDrop, "XdndDrop"},
        {&xdndFinished, "XdndFinished"},
        {&xdndSelection, "XdndSelection"},
        {&xdndTypeList, "XdndTypeList"},
        {&xdndActionCopy, "XdndActionCopy"},
        {&textUriList, "text/uri-list"},
        {&selectionProperty, "_BYTELOOM_SELECTION"},
        {&dropProperty, "_BYTELOOM_DROP"},
        {&timestampProperty, "_BYTELOOM_TIMESTAMP"},
    };
    constexpr size_t count = sizeof(names) / sizeof(names[0]);
    std::vector<char*> strings;
    for (const Named& n : names) strings.push_back(const_cast<char*>(n.name));
    std::vector<Atom> atoms(count);
    // One call for the whole table avoids a round trip per name. False creates the atoms that do
    // not exist yet, and the const_cast above only satisfies Xlib's signature.
    XInternAtoms(display, strings.data(), int(count), False, atoms.data());
    for (size_t i = 0; i < count; ++i) {
        *names[i].atom = atoms[i];
        m_byName[names[i].name] = atoms[i];
        m_byAtom[atoms[i]] = names[i].name;
    }
}

// Creates the atom on the server if need be, and stores it in both maps so that name() can answer
// for it without a round trip.
Atom Atoms::intern(const std::string& name) {
    auto it = m_byName.find(name);
    if (it != m_byName.end())
        return it->second;
    Atom atom = XInternAtom(m_display, name.c_str(), False);
    m_byName[name] = atom;
    m_byAtom[atom] = name;
    return atom;
}

std::string Atoms::name(Atom atom) {
    if (atom == None)
        return {};
    auto it = m_byAtom.find(atom);
    if (it != m_byAtom.end())
        return it->second;
    // Checked after m_byAtom, so an atom once remembered as unknown is still found if intern() has
    // stored it since.
    if (m_unknown.count(atom))
        return {};
    // An atom that does not exist makes the server answer with a BadAtom error, which the trap
    // finds in the log.
    ErrorTrap trap(m_display);
    XPtr<char> text(XGetAtomName(m_display, atom));
    if (trap.failed() || !text) {
        rememberUnknown(atom);
        return {};
    }
    std::string name = text.get();
    m_byAtom[atom] = name;
    m_byName[name] = atom;
    return name;
}

void Atoms::rememberUnknown(Atom atom) {
    // Anyone can make up atoms: the memory of unknown ones is bounded.
    constexpr size_t kUnknownKept = 1 << 16;
    // Forgetting all of them costs only another question to the server for those that turn up
    // again.
    if (m_unknown.size() >= kUnknownKept)
        m_unknown.clear();
    m_unknown.insert(atom);
}

// Works in two passes: the first fills the maps with whatever is missing, the second answers from
// the maps alone. For A, None, A, B with neither A nor B known, the server is asked for A and B,
// and the result is four strings, the second one empty.
std::vector<std::string> Atoms::names(const std::vector<Atom>& atoms) {
    std::vector<Atom> ask;
    for (Atom atom : atoms)
        if (atom != None && !m_byAtom.count(atom) && !m_unknown.count(atom))
            ask.push_back(atom);
    std::sort(ask.begin(), ask.end());
    ask.erase(std::unique(ask.begin(), ask.end()), ask.end());
    if (!ask.empty()) {
        // Starts as nulls, so an entry that gets no name reads as unknown below.
        std::vector<char*> texts(ask.size(), nullptr);
        ErrorTrap trap(m_display);
        // Unknown atoms fail alone: the others still get their names.
        XGetAtomNames(m_display, ask.data(), int(ask.size()), texts.data());
        // The result is not needed: the null entries tell which atoms failed.
        trap.failed();
        for (size_t i = 0; i < ask.size(); ++i) {
            // Xlib allocates each name separately, so each is freed on its own at the end of its
            // turn.
            XPtr<char> text(texts[i]);
            if (!text) {
                rememberUnknown(ask[i]);
                continue;
            }
            m_byAtom[ask[i]] = text.get();
            m_byName[text.get()] = ask[i];
        }
    }
    std::vector<std::string> result;
    result.reserve(atoms.size());
    for (Atom atom : atoms) {
        auto it = m_byAtom.find(atom);
        result.push_back(it == m_byAtom.end() ? std::string() : it->second);
    }
    return result;
}

namespace {

struct PredicateArg {
    EventMatch match;
    const void* context;
};

// Adapts an EventMatch to the callback Xlib expects. It runs inside XCheckIfEvent, so a match
// function must not call Xlib itself.
Bool predicate(Display*, XEvent* event, XPointer arg) {
    const auto* p = reinterpret_cast<const PredicateArg*>(arg);
    return p->match(*event, p->context) ? True : False;
}

}  // namespace

bool waitForEvent(Display* display, EventMatch match, const void* context,
                  Clock::time_point deadline, XEvent* out) {
    PredicateArg arg{match, context};
    for (;;) {
        // Looked at before the clock, so an event that is already queued is returned even if the
        // deadline has passed. A match is removed from the queue.
        if (XCheckIfEvent(display, out, predicate, reinterpret_cast<XPointer>(&arg)))
            return true;
        auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return false;
        // Requests still in the output buffer must go out before sleeping, or the answer waited
        // for would never be caused.
        XFlush(display);
        pollfd fd{ConnectionNumber(display), POLLIN, 0};
        // Sleeps at most 100 ms at a time, so 250 ms left becomes roughly 100, 100 and 50. The
        // result of poll is ignored because the queue is checked again in any case.
        poll(&fd, 1, int(std::min<long long>(left, 100)));
    }
}

Time serverTime(Display* display, Window window, Atom property) {
    // Appending nothing leaves the value as it was but still raises PropertyNotify. If the
    // property exists, it must be a format-8 XA_STRING: the server rejects an append of another
    // type or format.
    XChangeProperty(display, window, property, XA_STRING, 8, PropModeAppend, nullptr, 0);
    struct Want {
        Window window;
        Atom property;
    } want{window, property};
    auto match = [](const XEvent& e, const void* c) {
        const auto* w = static_cast<const Want*>(c);
        return e.type == PropertyNotify && e.xproperty.window == w->window &&
               e.xproperty.atom == w->property;
    };
    XEvent event;
    // Blocks the caller for up to two seconds when no event comes.
    if (!waitForEvent(display, match, &want, Clock::now() + std::chrono::seconds(2), &event))
        return CurrentTime;
    return event.xproperty.time;
}

PropertyRead readProperty(Display* display, Window window, Atom property, bool remove,
                          size_t maxBytes, Property* out) {
    out->bytes.clear();
    out->type = None;
    out->format = 0;
    // Pieces of 1 MiB keep each reply well inside the request size limit.
    constexpr long kPieceLongs = 256 * 1024;
    // Counted in 32-bit units whatever the property's format, as XGetWindowProperty expects.
    long offset = 0;
    for (;;) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* raw = nullptr;
        ErrorTrap trap(display);
        // The server honours the delete flag only when the reply reaches the end of the property,
        // so it can be passed for every piece: the value goes away with the last one.
        int status = XGetWindowProperty(display, window, property, offset, kPieceLongs,
                                        remove ? True : False, AnyPropertyType, &type, &format,
                                        &count, &after, &raw);
        XPtr<unsigned char> data(raw);
        // A property that changes type between pieces was replaced under us: treat as gone.
        if (status != Success || type == None ||
            (out->type != None && (type != out->type || format != out->format)))
            return PropertyRead::Missing;
        out->type = type;
        out->format = format;
        // The size on the wire, not in memory: a format-32 item counts as 4 bytes even where Xlib
        // hands it over as an 8-byte long.
        size_t itemSize = format == 32 ? 4 : format == 16 ? 2 : 1;
        // Tested before the piece is appended, so the output never grows beyond maxBytes; it may
        // still hold earlier pieces on failure. The deletion is explicit because the server keeps
        // a property that was only partly read.
        if (out->bytes.size() + count * itemSize > maxBytes) {
            if (remove)
                XDeleteProperty(display, window, property);
            return PropertyRead::TooLarge;
        }
        if (format == 8) {
            out->bytes.insert(out->bytes.end(), raw, raw + count);
        } else {
            // Xlib hands format-32 items as C longs and format-16 as shorts, whatever their size.
            for (unsigned long i = 0; i < count; ++i) {
                uint8_t b[4];
                if (format == 32) {
                    // Keeps the low 32 bits, which hold the item; where long has 64 bits the rest
                    // is only padding or sign.
                    uint32_t v = uint32_t(reinterpret_cast<const long*>(raw)[i]);
                    std::memcpy(b, &v, 4);
                } else {
                    uint16_t v = uint16_t(reinterpret_cast<const short*>(raw)[i]);
                    std::memcpy(b, &v, 2);
                }
                out->bytes.insert(out->bytes.end(), b, b + itemSize);
            }
        }
        if (after == 0)
            return PropertyRead::Ok;
        // A full format-8 piece has 1048576 items of 1 byte, which moves the offset by 262144,
        // exactly kPieceLongs.
        offset += long(count * itemSize / 4);
    }
}

// Any other format gives an empty list, and trailing bytes that do not fill an item are dropped:
// 10 bytes give 2 items. The values are in host byte order, as readProperty stored them.
std::vector<uint32_t> items32(const Property& property) {
    std::vector<uint32_t> items;
    if (property.format != 32 || property.bytes.size() < 4)
        return items;
    items.resize(property.bytes.size() / 4);
    std::memcpy(items.data(), property.bytes.data(), items.size() * 4);
    return items;
}

}  // namespace platform::x11
