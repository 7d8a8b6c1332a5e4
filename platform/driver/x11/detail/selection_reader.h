#pragma once
// Asking another client for a selection's contents: one conversion, waited for with a time
// limit, with INCR transfers collected until their empty last piece.

// platform
#include "platform/driver/x11/detail/x11_connection.h"

namespace platform::x11 {

enum class ReadStatus { Ok, NoReply, Refused, TooLarge, Broken };

struct SelectionData {
    Atom type = None;
    int format = 0;
    std::vector<uint8_t> bytes;
};

// How long a read may take: each wait (for the reply, for every INCR piece) at most `wait`,
// and the whole read, however it progresses, no longer than `overall`.
struct ReadLimits {
    std::chrono::milliseconds wait;
    std::chrono::milliseconds overall;
};

// The requestor must select PropertyChangeMask. An owner that answers too slowly gets
// NoReply: its data counts as not available.
ReadStatus readSelection(Display* display, Atoms& atoms, Window requestor, Atom selection,
                         Atom target, Time time, ReadLimits limits, size_t maxBytes,
                         SelectionData* out);

}  // namespace platform::x11
