// Handing the clipboard to a clipboard manager before the program exits, as the freedesktop
// clipboard manager convention has it: the owner converts CLIPBOARD_MANAGER to SAVE_TARGETS
// with the targets to keep in the property; the manager reads them from us as any requestor
// would, then replies and takes CLIPBOARD over.

#include "platform/driver/x11/x11_driver.h"

// platform
#include "platform/driver/x11/detail/x11_driver_state.h"

// std
#include <algorithm>

// host
#include <poll.h>

namespace platform {

namespace {

struct HandOffReply {
    Window window;
    Atom manager;
};

bool isHandOffReply(const XEvent& e, const HandOffReply& want) {
    return e.type == SelectionNotify && e.xselection.requestor == want.window &&
           e.xselection.selection == want.manager;
}

}  // namespace

bool X11Driver::clipboardHandOff(std::chrono::milliseconds limit) {
    State& s = *m_state;
    // Whatever arrived already may be the news that someone else took the clipboard.
    pump();
    if (!s.clipboard->owns())
        return false;
    const Atom manager = s.atoms->intern("CLIPBOARD_MANAGER");
    if (XGetSelectionOwner(s.d, manager) == None)
        return false;

    const Atom property = s.atoms->intern("_BYTELOOM_SAVE_TARGETS");
    std::vector<long> targets;
    for (const std::string& type : s.clipboard->types())
        targets.push_back(long(s.atoms->intern(type)));
    XChangeProperty(s.d, s.hidden, property, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(targets.data()), int(targets.size()));
    Time now = x11::serverTime(s.d, s.hidden, s.atoms->timestampProperty);
    XConvertSelection(s.d, manager, s.atoms->saveTargets, property, s.hidden, now);
    XFlush(s.d);

    // A large copy takes the manager a while to read: the limit is for silence, and a manager
    // that keeps asking still has to finish within a few times the limit.
    const HandOffReply want{s.hidden, manager};
    const auto start = x11::Clock::now();
    const auto cap = start + limit * 6;
    auto deadline = start + limit;
    for (;;) {
        while (XEventsQueued(s.d, QueuedAfterFlush) > 0) {
            XEvent event;
            XNextEvent(s.d, &event);
            if (isHandOffReply(event, want)) {
                XDeleteProperty(s.d, s.hidden, property);
                XFlush(s.d);
                return event.xselection.property != None;
            }
            // The manager's reads of our data, and its INCR pieces, are answered here.
            x11::handleEvent(*this, s, event);
            deadline = std::min(cap, x11::Clock::now() + limit);
        }
        auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - x11::Clock::now());
        if (left.count() <= 0)
            break;
        if (s.clipboard->transfersInProgress())
            s.clipboard->expire(x11::Clock::now());
        pollfd fd{ConnectionNumber(s.d), POLLIN, 0};
        poll(&fd, 1, int(std::min<long long>(left.count(), 1000)));
    }
    XDeleteProperty(s.d, s.hidden, property);
    XFlush(s.d);
    return false;
}

}  // namespace platform
