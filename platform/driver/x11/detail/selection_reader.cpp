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
    XlibTransport(Display* display, Window requestor, const std::function<bool()>& keepWaiting)
        : m_display(display), m_requestor(requestor), m_keepWaiting(keepWaiting) {}

    void convert(Atom selection, Atom target, Atom property, Time time) override {
        XDeleteProperty(m_display, m_requestor, property);
        XConvertSelection(m_display, selection, target, property, m_requestor, time);
    }
    bool waitForReply(Atom selection, Clock::time_point deadline, Atom* property) override {
        Want want{m_requestor, selection};
        XEvent event;
        if (!wait(isReply, want, deadline, &event))
            return false;
        *property = event.xselection.property;
        return true;
    }
    bool waitForNewValue(Atom property, Clock::time_point deadline) override {
        Want want{m_requestor, property};
        XEvent event;
        return wait(isNewPiece, want, deadline, &event);
    }
    PropertyRead take(Atom property, size_t maxBytes, Property* out) override {
        return readProperty(m_display, m_requestor, property, true, maxBytes, out);
    }
    bool interrupted() const override { return m_interrupted; }

private:
    // The wait in slices, the caller's hook between them: the program stays answerable to
    // the user however slowly the owner sends.
    bool wait(EventMatch match, Want& want, Clock::time_point deadline, XEvent* event) {
        for (;;) {
            if (m_keepWaiting && !m_keepWaiting()) {
                m_interrupted = true;
                return false;
            }
            const Clock::time_point slice =
                m_keepWaiting ? std::min(deadline, Clock::now() + std::chrono::milliseconds(50))
                              : deadline;
            if (waitForEvent(m_display, match, &want, slice, event))
                return true;
            if (Clock::now() >= deadline)
                return false;
        }
    }

    Display* m_display;
    Window m_requestor;
    const std::function<bool()>& m_keepWaiting;
    bool m_interrupted = false;
};

// Appends to the block, whose size is its room until the read ends; the room doubles, and a
// large block grows where it is (realloc remaps its pages) instead of being copied.
bool appendToBlock(std::optional<GlobalBytes>& block, size_t& used, const uint8_t* p, size_t n) {
    if (!block) {
        block = GlobalBytes::allocate(std::max<size_t>(n, 64 * 1024), false);
        if (!block)
            return false;
    }
    if (block->size() - used < n && !block->resize(std::max(used + n, block->size() * 2), false))
        return false;
    if (n)
        std::memcpy(block->data() + used, p, n);
    used += n;
    return true;
}

Clock::time_point nextDeadline(std::chrono::milliseconds wait, Clock::time_point overall) {
    return std::min(Clock::now() + wait, overall);
}

// A piece of an INCR transfer is at most this long with any owner that keeps to the request
// size; a truncating read takes one this long past its bound and keeps what fits.
constexpr size_t kLongestPiece = 16u << 20;

ReadStatus readIncr(SelectionTransport& transport, Atom property, ReadLimits limits,
                    Clock::time_point overall, size_t maxBytes, size_t announced,
                    SelectionData* out) {
    out->bytes.clear();
    size_t nUsed = 0;
    for (;;) {
        if (!transport.waitForNewValue(property, nextDeadline(limits.wait, overall)))
            return transport.interrupted() ? ReadStatus::Interrupted : ReadStatus::NoReply;
        Property piece;
        const size_t nHave = out->block ? nUsed : out->bytes.size();
        const size_t nRoom = maxBytes - nHave;
        PropertyRead read =
            transport.take(property, limits.truncate ? nRoom + kLongestPiece : nRoom, &piece);
        if (read == PropertyRead::TooLarge)
            return ReadStatus::TooLarge;
        if (read == PropertyRead::Missing)
            continue;  // a stale notification; the piece it announced was already taken
        // Data that grows past the size its owner announced is a lie or endless: the read
        // ends as soon as it passes.
        if (announced > 0 && piece.bytes.size() > announced - std::min(announced, nHave))
            return ReadStatus::TooLarge;
        const bool bFull = limits.truncate && piece.bytes.size() >= nRoom && !piece.bytes.empty();
        if (bFull)
            piece.bytes.resize(nRoom);
        if (piece.bytes.empty() || bFull) {
            if (bFull && !out->block)
                out->bytes.insert(out->bytes.end(), piece.bytes.begin(), piece.bytes.end());
            else if (bFull &&
                     !appendToBlock(*out->block, nUsed, piece.bytes.data(), piece.bytes.size()))
                return ReadStatus::TooLarge;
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
    const Clock::time_point overall = Clock::now() + limits.overall;
    transport.convert(selection, target, property, time);
    Atom replied = None;
    if (!transport.waitForReply(selection, nextDeadline(limits.wait, overall), &replied))
        return transport.interrupted() ? ReadStatus::Interrupted : ReadStatus::NoReply;
    if (replied == None)
        return ReadStatus::Refused;
    Property first;
    PropertyRead read =
        transport.take(replied, limits.truncate ? maxBytes + kLongestPiece : maxBytes, &first);
    if (read == PropertyRead::TooLarge)
        return ReadStatus::TooLarge;
    if (limits.truncate && first.type != incr && first.bytes.size() > maxBytes)
        first.bytes.resize(maxBytes);
    if (read == PropertyRead::Missing)
        return ReadStatus::Broken;
    if (first.type == incr) {
        std::vector<uint32_t> size = items32(Property{first.type, first.format, first.bytes});
        return readIncr(transport, replied, limits, overall, maxBytes,
                        size.empty() ? 0 : size_t(size.front()), out);
    }
    out->type = first.type;
    out->format = first.format;
    if (out->block) {
        *out->block = GlobalBytes::copyOf(first.bytes.data(), first.bytes.size());
        return *out->block ? ReadStatus::Ok : ReadStatus::TooLarge;
    }
    out->bytes = std::move(first.bytes);
    return ReadStatus::Ok;
}

ReadStatus readSelection(Display* display, Atoms& atoms, Window requestor, Atom selection,
                         Atom target, Time time, ReadLimits limits, size_t maxBytes,
                         SelectionData* out, const std::function<bool()>& keepWaiting) {
    XlibTransport transport(display, requestor, keepWaiting);
    return readSelection(transport, selection, target, atoms.selectionProperty, atoms.incr, time,
                         limits, maxBytes, out);
}

}  // namespace platform::x11
