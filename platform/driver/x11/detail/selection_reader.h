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

// The requestor must select PropertyChangeMask. The timeout applies to each wait: for the
// reply, and for every INCR piece, so a slow large transfer goes on while it makes progress.
ReadStatus readSelection(Display* display, Atoms& atoms, Window requestor, Atom selection,
                         Atom target, Time time, std::chrono::milliseconds timeout, size_t maxBytes,
                         SelectionData* out);

}  // namespace platform::x11
