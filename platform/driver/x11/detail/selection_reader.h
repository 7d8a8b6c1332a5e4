#pragma once
// Asking another client for a selection's contents: one conversion, waited for with a time
// limit, with INCR transfers collected until their empty last piece.

// platform
#include "platform/driver/x11/detail/x11_connection.h"
#include "platform/kernel/internal/global_memory_bytes.h"

namespace platform::x11 {

enum class ReadStatus { Ok, NoReply, Refused, TooLarge, Broken };

struct SelectionData {
    Atom type = None;
    int format = 0;
    std::vector<uint8_t> bytes;
    // Where the data goes instead of bytes when set: a block grown in place, so that a large
    // transfer is never held twice.
    std::optional<GlobalBytes>* block = nullptr;
};

// How long a read may take: each wait (for the reply, for every INCR piece) at most `wait`,
// and the whole read, however it progresses, no longer than `overall`.
struct ReadLimits {
    std::chrono::milliseconds wait;
    std::chrono::milliseconds overall;
};

// What a read asks of the X connection: Xlib's, or a fake one that plays a hostile owner.
class SelectionTransport {
public:
    virtual ~SelectionTransport() = default;
    // Deletes the property, then asks the owner to convert into it.
    virtual void convert(Atom selection, Atom target, Atom property, Time time) = 0;
    // The owner's SelectionNotify: false when none comes by the deadline, else *property is
    // where the data went (None: refused).
    virtual bool waitForReply(Atom selection, Clock::time_point deadline, Atom* property) = 0;
    // A new value of the property (the next INCR piece); false when none by the deadline.
    virtual bool waitForNewValue(Atom property, Clock::time_point deadline) = 0;
    // Reads the whole property and deletes it.
    virtual PropertyRead take(Atom property, size_t maxBytes, Property* out) = 0;
};

// The read itself, over any transport. An owner that answers too slowly gets NoReply: its
// data counts as not available. incr is the INCR atom, property ours to receive into.
ReadStatus readSelection(SelectionTransport& transport, Atom selection, Atom target, Atom property,
                         Atom incr, Time time, ReadLimits limits, size_t maxBytes,
                         SelectionData* out);

// Over Xlib; the requestor must select PropertyChangeMask.
ReadStatus readSelection(Display* display, Atoms& atoms, Window requestor, Atom selection,
                         Atom target, Time time, ReadLimits limits, size_t maxBytes,
                         SelectionData* out);

}  // namespace platform::x11
