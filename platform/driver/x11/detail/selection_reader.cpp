#include "platform/driver/x11/detail/selection_reader.h"

// std
#include <algorithm>

namespace platform::x11 {

namespace {

struct Want {
    Window window;
    Atom atom;
};

bool isReply(const XEvent& e, const void* context) {
    const auto* want = static_cast<const Want*>(context);
    return e.type == SelectionNotify && e.xselection.requestor == want->window &&
           e.xselection.selection == want->atom;
}

bool isNewPiece(const XEvent& e, const void* context) {
    const auto* want = static_cast<const Want*>(context);
    return e.type == PropertyNotify && e.xproperty.window == want->window &&
           e.xproperty.atom == want->atom && e.xproperty.state == PropertyNewValue;
}

Clock::time_point nextDeadline(std::chrono::milliseconds wait, Clock::time_point overall) {
    return std::min(Clock::now() + wait, overall);
}

ReadStatus readIncr(Display* display, Window requestor, Atom property,
                    std::chrono::milliseconds wait, Clock::time_point overall, size_t maxBytes,
                    SelectionData* out) {
    // The size the owner announced is not used: some owners send garbage there.
    out->bytes.clear();
    Want want{requestor, property};
    for (;;) {
        XEvent event;
        if (!waitForEvent(display, isNewPiece, &want, nextDeadline(wait, overall), &event))
            return ReadStatus::NoReply;
        Property piece;
        PropertyRead read =
            readProperty(display, requestor, property, true, maxBytes - out->bytes.size(), &piece);
        if (read == PropertyRead::TooLarge)
            return ReadStatus::TooLarge;
        if (read == PropertyRead::Missing)
            continue;  // a stale notification; the piece it announced was already taken
        if (piece.bytes.empty()) {
            out->type = piece.type;
            out->format = piece.format;
            return ReadStatus::Ok;
        }
        out->bytes.insert(out->bytes.end(), piece.bytes.begin(), piece.bytes.end());
    }
}

}  // namespace

ReadStatus readSelection(Display* display, Atoms& atoms, Window requestor, Atom selection,
                         Atom target, Time time, ReadLimits limits, size_t maxBytes,
                         SelectionData* out) {
    const Clock::time_point overall = Clock::now() + limits.overall;
    const Atom property = atoms.selectionProperty;
    XDeleteProperty(display, requestor, property);
    XConvertSelection(display, selection, target, property, requestor, time);
    Want want{requestor, selection};
    XEvent event;
    if (!waitForEvent(display, isReply, &want, nextDeadline(limits.wait, overall), &event))
        return ReadStatus::NoReply;
    if (event.xselection.property == None)
        return ReadStatus::Refused;
    Property first;
    PropertyRead read =
        readProperty(display, requestor, event.xselection.property, true, maxBytes, &first);
    if (read == PropertyRead::TooLarge)
        return ReadStatus::TooLarge;
    if (read == PropertyRead::Missing)
        return ReadStatus::Broken;
    if (first.type == atoms.incr)
        return readIncr(display, requestor, event.xselection.property, limits.wait, overall,
                        maxBytes, out);
    out->type = first.type;
    out->format = first.format;
    out->bytes = std::move(first.bytes);
    return ReadStatus::Ok;
}

}  // namespace platform::x11
