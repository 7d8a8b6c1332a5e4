/*
 * Serves a selection to other X clients for as long as the window owns it. claim records the types
 * and a provider; the bytes are asked for when a SelectionRequest reaches handle, which passes
 * through answer to convert. Small data is written to the requestor's property at once. Larger
 * data becomes a Transfer, and each deletion of the property by the requestor makes handle send
 * the next piece. The caller must therefore pass in PropertyNotify events for foreign windows too,
 * and call expire so that abandoned transfers end.
 */
#include "platform/driver/x11/detail/selection_owner.h"

// std
#include <algorithm>

namespace platform::x11 {

SelectionOwner::SelectionOwner(Display* display, Atoms& atoms, Window window, Atom selection)
    : m_display(display), m_atoms(atoms), m_window(window), m_selection(selection) {
    // One ChangeProperty must fit in a request (262,140 bytes without BIG-REQUESTS).
    size_t requestBytes = size_t(XMaxRequestSize(display)) * 4;
    // The 1024 bytes leave room for the request's own header. With a limit of 262,140 bytes a
    // piece is 261,116; with a large limit it is 256 KiB.
    m_pieceSize = std::min<size_t>(256 * 1024, requestBytes - 1024);
    m_incrThreshold = m_pieceSize;
}

SelectionOwner::~SelectionOwner() {
    for (const Transfer& t : m_transfers) stopWatching(t.requestor);
}

bool SelectionOwner::claim(const std::vector<std::string>& types,
                           Driver::ClipboardProvider provider) {
    // A real server time, not CurrentTime: answer compares requests with it, and the TIMESTAMP
    // target reports it.
    Time now = serverTime(m_display, m_window, m_atoms.timestampProperty);
    XSetSelectionOwner(m_display, m_selection, m_window, now);
    // XSetSelectionOwner returns no failure, and the server ignores a call whose time is too old,
    // so the owner is read back.
    if (XGetSelectionOwner(m_display, m_selection) != m_window) {
        m_owned = false;
        m_types.clear();
        m_provider = nullptr;
        return false;
    }
    m_owned = true;
    m_time = now;
    m_types = types;
    m_provider = std::move(provider);
    for (const std::string& t : m_types) m_atoms.intern(t);
    return true;
}

void SelectionOwner::release() {
    // Another client may have taken the selection while its SelectionClear is still queued here;
    // the check avoids clearing that client's ownership.
    if (m_owned && XGetSelectionOwner(m_display, m_selection) == m_window)
        XSetSelectionOwner(m_display, m_selection, None,
                           serverTime(m_display, m_window, m_atoms.timestampProperty));
    // Transfers already started are kept: they carry their own data and no longer need the
    // provider.
    m_owned = false;
    m_types.clear();
    m_provider = nullptr;
}

std::optional<ClipboardBytes> SelectionOwner::render(const std::string& type) {
    // Only types named in claim reach the provider. An empty result makes convert refuse the
    // target.
    if (!m_owned || !m_provider || std::find(m_types.begin(), m_types.end(), type) == m_types.end())
        return std::nullopt;
    return m_provider(type);
}

// True means the event was dealt with here. *lost is set to true but never to false, so the caller
// initialises it.
bool SelectionOwner::handle(const XEvent& event, bool* lost) {
    if (event.type == SelectionRequest && event.xselectionrequest.selection == m_selection) {
        answer(event.xselectionrequest);
        return true;
    }
    if (event.type == SelectionClear && event.xselectionclear.selection == m_selection &&
        event.xselectionclear.window == m_window) {
        // After release, m_owned is already false, so a SelectionClear that follows it is not
        // reported as a loss.
        if (m_owned) {
            m_owned = false;
            m_types.clear();
            m_provider = nullptr;
            *lost = true;
        }
        return true;
    }
    if (event.type == PropertyNotify && event.xproperty.state == PropertyDelete) {
        for (auto it = m_transfers.begin(); it != m_transfers.end(); ++it) {
            if (it->requestor != event.xproperty.window || it->property != event.xproperty.atom)
                continue;
            // finished means that the empty last piece was sent, so this deletion confirms the
            // end.
            if (it->finished) {
                // Copied first because erase destroys the entry. stopWatching comes after it,
                // since it keeps the watch while any listed transfer names the window.
                Window requestor = it->requestor;
                m_transfers.erase(it);
                stopWatching(requestor);
            } else {
                sendPiece(*it);
            }
            return true;
        }
    }
    return false;
}

void SelectionOwner::expire(Clock::time_point now) {
    for (auto it = m_transfers.begin(); it != m_transfers.end();) {
        // lastActivity is set at the start and again with each piece, so the limit covers one
        // silent gap, not the whole transfer.
        if (now - it->lastActivity > m_stallLimit) {
            Window requestor = it->requestor;
            it = m_transfers.erase(it);
            stopWatching(requestor);
        } else {
            ++it;
        }
    }
}

void SelectionOwner::answer(const XSelectionRequestEvent& request) {
    // Old clients leave the property out and expect the target's name to be used.
    Atom property = request.property == None ? request.target : request.property;
    // A request dated before the claim was meant for an earlier owner and is refused.
    bool ok = m_owned && (request.time == CurrentTime || request.time >= m_time);
    // MULTIPLE reads its list of pairs from the property, so here the fallback to the target's
    // name does not apply.
    if (ok)
        ok = request.target == m_atoms.multiple
                 ? request.property != None && convertMultiple(request.requestor, property)
                 : convert(request.requestor, request.target, property, false);
    XEvent reply{};
    reply.xselection.type = SelectionNotify;
    reply.xselection.display = m_display;
    reply.xselection.requestor = request.requestor;
    reply.xselection.selection = request.selection;
    reply.xselection.target = request.target;
    // A refusal is sent too, as None, so that the requestor does not wait. On success the property
    // was written before this event announces it.
    reply.xselection.property = ok ? property : None;
    reply.xselection.time = request.time;
    XSendEvent(m_display, request.requestor, False, NoEventMask, &reply);
    XFlush(m_display);
}

bool SelectionOwner::convert(Window requestor, Atom target, Atom property, bool inMultiple) {
    if (target == m_atoms.targets) {
        // Xlib takes format 32 data as an array of long, even where long has 64 bits.
        std::vector<long> atoms{long(m_atoms.targets), long(m_atoms.timestamp),
                                long(m_atoms.multiple)};
        for (const std::string& t : m_types) atoms.push_back(long(m_atoms.intern(t)));
        XChangeProperty(m_display, requestor, property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(atoms.data()), int(atoms.size()));
        return true;
    }
    if (target == m_atoms.timestamp) {
        long time = long(m_time);
        XChangeProperty(m_display, requestor, property, XA_INTEGER, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&time), 1);
        return true;
    }
    std::string name = m_atoms.name(target);
    std::optional<ClipboardBytes> data = render(name);
    if (!data)
        return false;
    // TEXT asks the owner to pick an encoding; ours is UTF-8.
    Atom type = target == m_atoms.text ? m_atoms.utf8String : target;
    if (data->size() > m_incrThreshold) {
        // A MULTIPLE reply is one event; INCR pieces for several properties would interleave.
        if (inMultiple)
            return false;
        // The requestor's deletions drive the transfer, so watch them before it can delete.
        XSelectInput(m_display, requestor, PropertyChangeMask);
        // The INCR property holds only the size; the first bytes go out once the requestor deletes
        // it.
        long size = long(data->size());
        XChangeProperty(m_display, requestor, property, m_atoms.incr, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&size), 1);
        // The real type is kept for the pieces, since the property just written has the type INCR.
        m_transfers.push_back(
            Transfer{requestor, property, type, std::move(*data), 0, false, Clock::now()});
        ++m_transfersStarted;
        return true;
    }
    XChangeProperty(m_display, requestor, property, type, 8, PropModeReplace, data->data(),
                    int(data->size()));
    return true;
}

bool SelectionOwner::convertMultiple(Window requestor, Atom property) {
    Property pairs;
    if (readProperty(m_display, requestor, property, false, 64 * 1024, &pairs) != PropertyRead::Ok)
        return false;
    std::vector<uint32_t> items = items32(pairs);
    std::vector<long> result(items.begin(), items.end());
    // Items are pairs of target and property. A failed pair gets None in its second place while
    // the others stand, and a nested MULTIPLE is refused. With an odd count the last item is left
    // as it is.
    for (size_t i = 0; i + 1 < items.size(); i += 2)
        if (items[i] == m_atoms.multiple || !convert(requestor, items[i], items[i + 1], true))
            result[i + 1] = long(None);
    // Written back after the conversions, so that the requestor finds the outcome of each pair in
    // the list it supplied.
    XChangeProperty(m_display, requestor, property, pairs.type, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(result.data()), int(result.size()));
    return true;
}

void SelectionOwner::sendPiece(Transfer& t) {
    // With pieces of 261,116 bytes, 600,000 bytes go out as 261,116, 261,116, 77,768 and then 0.
    size_t n = std::min(m_pieceSize, t.data.size() - t.sent);
    XChangeProperty(m_display, t.requestor, t.property, t.type, 8, PropModeReplace,
                    t.data.data() + t.sent, int(n));
    t.sent += n;
    // INCR ends with an empty property, so one more piece follows the last data.
    t.finished = n == 0;
    t.lastActivity = Clock::now();
    XFlush(m_display);
}

void SelectionOwner::stopWatching(Window requestor) {
    // One requestor may have transfers on several properties, while the event mask belongs to the
    // window as a whole.
    for (const Transfer& t : m_transfers)
        if (t.requestor == requestor)
            return;
    XSelectInput(m_display, requestor, NoEventMask);
}

}  // namespace platform::x11
