/*
 * Fetches a selection as a blocking sequence: request the conversion, wait for the reply, take the
 * property, and for an INCR answer keep taking pieces until an empty one. The sequence is written
 * against SelectionTransport, and XlibTransport supplies the real connection by matching events
 * for its requestor window. Each wait has a deadline, and out is complete only when the status is
 * Ok.
 */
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

class XlibTransport final : public SelectionTransport {
public:
    XlibTransport(Display* display, Window requestor)
        : m_display(display), m_requestor(requestor) {}

    void convert(Atom selection, Atom target, Atom property, Time time) override {
        // Without the deletion, a value left from an earlier read could be taken for this answer.
        XDeleteProperty(m_display, m_requestor, property);
        XConvertSelection(m_display, selection, target, property, m_requestor, time);
    }
    bool waitForReply(Atom selection, Clock::time_point deadline, Atom* property) override {
        Want want{m_requestor, selection};
        XEvent event;
        if (!waitForEvent(m_display, isReply, &want, deadline, &event))
            return false;
        *property = event.xselection.property;
        return true;
    }
    bool waitForNewValue(Atom property, Clock::time_point deadline) override {
        Want want{m_requestor, property};
        XEvent event;
        return waitForEvent(m_display, isNewPiece, &want, deadline, &event);
    }
    // Removing the value is also the signal on which an INCR owner writes its next piece.
    PropertyRead take(Atom property, size_t maxBytes, Property* out) override {
        return readProperty(m_display, m_requestor, property, true, maxBytes, out);
    }

private:
    Display* m_display;
    Window m_requestor;
};

// With a wait of 1000 ms and 400 ms left overall, the deadline is 400 ms away.
Clock::time_point nextDeadline(std::chrono::milliseconds wait, Clock::time_point overall) {
    return std::min(Clock::now() + wait, overall);
}

ReadStatus readIncr(SelectionTransport& transport, Atom property, std::chrono::milliseconds wait,
                    Clock::time_point overall, size_t maxBytes, SelectionData* out) {
    // The size the owner announced is not used: some owners send garbage there.
    out->bytes.clear();
    for (;;) {
        if (!transport.waitForNewValue(property, nextDeadline(wait, overall)))
            return ReadStatus::NoReply;
        Property piece;
        // A piece may use only what is left of the limit: with 1000 bytes allowed and 700
        // collected, a piece of 301 is too large. The subtraction cannot wrap as long as take
        // keeps to its limit, as readProperty does.
        PropertyRead read = transport.take(property, maxBytes - out->bytes.size(), &piece);
        if (read == PropertyRead::TooLarge)
            return ReadStatus::TooLarge;
        // The INCR announcement raised a new-value event of its own, which may still be queued
        // although readSelection has already taken that value.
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

ReadStatus readSelection(SelectionTransport& transport, Atom selection, Atom target, Atom property,
                         Atom incr, Time time, ReadLimits limits, size_t maxBytes,
                         SelectionData* out) {
    // Fixed before the request goes out, so a slow reply shortens the time left for the pieces.
    const Clock::time_point overall = Clock::now() + limits.overall;
    transport.convert(selection, target, property, time);
    Atom replied = None;
    if (!transport.waitForReply(selection, nextDeadline(limits.wait, overall), &replied))
        return ReadStatus::NoReply;
    if (replied == None)
        return ReadStatus::Refused;
    Property first;
    // The data is taken from the property the owner named in its reply. For an INCR answer this
    // also deletes the announcement, which starts the transfer.
    PropertyRead read = transport.take(replied, maxBytes, &first);
    if (read == PropertyRead::TooLarge)
        return ReadStatus::TooLarge;
    if (read == PropertyRead::Missing)
        return ReadStatus::Broken;
    if (first.type == incr)
        return readIncr(transport, replied, limits.wait, overall, maxBytes, out);
    out->type = first.type;
    out->format = first.format;
    out->bytes = std::move(first.bytes);
    return ReadStatus::Ok;
}

ReadStatus readSelection(Display* display, Atoms& atoms, Window requestor, Atom selection,
                         Atom target, Time time, ReadLimits limits, size_t maxBytes,
                         SelectionData* out) {
    XlibTransport transport(display, requestor);
    return readSelection(transport, selection, target, atoms.selectionProperty, atoms.incr, time,
                         limits, maxBytes, out);
}

}  // namespace platform::x11
