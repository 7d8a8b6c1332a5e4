/*
 * Fetches the contents of a selection held by another client. A read asks the owner to convert,
 * waits for the reply and takes the property it names. That property holds either the data itself
 * or the INCR marker, in which case pieces are collected until an empty one ends the transfer.
 * This logic talks only to a SelectionTransport; the Display overload at the end supplies the Xlib
 * one. A single overall deadline, fixed before the request goes out, covers both phases.
 */
#include "platform/driver/x11/detail/selection_reader.h"

// std
#include <algorithm>
#include <cstring>

namespace platform::x11 {

namespace {

struct Want {
    Window window;
    Atom atom;
};

// The target and property are not compared: a refusal carries None as its property and must still
// match.
bool isReply(const XEvent& e, const void* context) {
    const auto* want = static_cast<const Want*>(context);
    return e.type == SelectionNotify && e.xselection.requestor == want->window &&
           e.xselection.selection == want->atom;
}

// Deleting a property raises PropertyNotify too, with state PropertyDelete. Without the state
// test, our own deletion in take() would pass for the next piece.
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
        // An old value left in the property must be gone before the owner writes, or it could be
        // read as the answer.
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
    PropertyRead take(Atom property, size_t maxBytes, Property* out) override {
        // Deleting on read is part of the INCR protocol: the owner waits for the deletion before
        // it writes the next piece.
        return readProperty(m_display, m_requestor, property, true, maxBytes, out);
    }

private:
    Display* m_display;
    Window m_requestor;
};

// Appends to the block, whose size is its room until the read ends; the room doubles, and a
// large block grows where it is (realloc remaps its pages) instead of being copied.
bool appendToBlock(std::optional<GlobalBytes>& block, size_t& used, const uint8_t* p, size_t n) {
    // Runs for n == 0 as well, so a transfer without any data still ends with a block rather than
    // an empty optional.
    if (!block) {
        block = GlobalBytes::allocate(std::max<size_t>(n, 64 * 1024), false);
        if (!block)
            return false;
    }
    // With 60 KiB used of a 64 KiB block, a 10 KiB piece does not fit in the 4 KiB left, so the
    // block becomes max(70, 128) = 128 KiB.
    if (block->size() - used < n && !block->resize(std::max(used + n, block->size() * 2), false))
        return false;
    if (n)
        std::memcpy(block->data() + used, p, n);
    used += n;
    return true;
}

// A wait of 2 s with only 0.5 s left overall ends after 0.5 s, so an owner trickling out small
// pieces cannot stretch the read.
Clock::time_point nextDeadline(std::chrono::milliseconds wait, Clock::time_point overall) {
    return std::min(Clock::now() + wait, overall);
}

ReadStatus readIncr(SelectionTransport& transport, Atom property, std::chrono::milliseconds wait,
                    Clock::time_point overall, size_t maxBytes, SelectionData* out) {
    // The size the owner announced is not used: some owners send garbage there.
    out->bytes.clear();
    // Counts the bytes written to the block only, since the block's own size includes unused room;
    // the vector's size is already exact.
    size_t nUsed = 0;
    for (;;) {
        if (!transport.waitForNewValue(property, nextDeadline(wait, overall)))
            return ReadStatus::NoReply;
        Property piece;
        // What is still allowed shrinks with each piece: with a limit of 100 and 60 held, the next
        // may bring 40. No accepted piece exceeds that, so the subtraction below cannot wrap.
        const size_t nHave = out->block ? nUsed : out->bytes.size();
        PropertyRead read = transport.take(property, maxBytes - nHave, &piece);
        if (read == PropertyRead::TooLarge)
            return ReadStatus::TooLarge;
        // The INCR marker's own PropertyNotify is typically still queued at this point, because
        // waiting for the reply left it there. Going round again is bounded by the overall
        // deadline.
        if (read == PropertyRead::Missing)
            continue;  // a stale notification; the piece it announced was already taken
        if (piece.bytes.empty()) {
            out->type = piece.type;
            out->format = piece.format;
            if (out->block && !appendToBlock(*out->block, nUsed, nullptr, 0))
                return ReadStatus::TooLarge;
            // The room never written to goes back.
            if (out->block && !(*out->block)->resize(nUsed, false))
                (*out->block)->shrinkInPlace(nUsed);
            return ReadStatus::Ok;
        }
        if (!out->block)
            out->bytes.insert(out->bytes.end(), piece.bytes.begin(), piece.bytes.end());
        else if (!appendToBlock(*out->block, nUsed, piece.bytes.data(), piece.bytes.size()))
            return ReadStatus::TooLarge;
    }
}

}  // namespace

ReadStatus readSelection(SelectionTransport& transport, Atom selection, Atom target, Atom property,
                         Atom incr, Time time, ReadLimits limits, size_t maxBytes,
                         SelectionData* out) {
    // Taken before the request, so the time spent waiting for the reply counts against the whole
    // read.
    const Clock::time_point overall = Clock::now() + limits.overall;
    transport.convert(selection, target, property, time);
    Atom replied = None;
    if (!transport.waitForReply(selection, nextDeadline(limits.wait, overall), &replied))
        return ReadStatus::NoReply;
    if (replied == None)
        return ReadStatus::Refused;
    Property first;
    // Reads the property the owner named in its reply. If it holds the INCR marker, deleting it
    // here is also the signal for the owner to start sending.
    PropertyRead read = transport.take(replied, maxBytes, &first);
    if (read == PropertyRead::TooLarge)
        return ReadStatus::TooLarge;
    // The owner announced data, but the property is not there or changed while being read.
    if (read == PropertyRead::Missing)
        return ReadStatus::Broken;
    if (first.type == incr)
        return readIncr(transport, replied, limits.wait, overall, maxBytes, out);
    out->type = first.type;
    out->format = first.format;
    // TooLarge also stands for a block that could not be allocated.
    if (out->block) {
        *out->block = GlobalBytes::copyOf(first.bytes.data(), first.bytes.size());
        return *out->block ? ReadStatus::Ok : ReadStatus::TooLarge;
    }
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
