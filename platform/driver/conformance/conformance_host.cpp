/*
 * Drains the driver's queue until an event matches, leaving later events queued and moving earlier
 * ones to seen, which a later wait does not search.
 */
#include "platform/driver/conformance/conformance_host.h"

namespace platform::conformance {

bool Host::waitFor(const std::function<bool(const Event&)>& match, Event* out, int timeoutMs) {
    Driver& d = driver();
    const int64_t end = d.clockNs() + int64_t(timeoutMs) * 1000000;
    for (;;) {
        d.pump();
        Event e;
        while (d.nextEvent(e)) {
            if (match(e)) {
                if (out)
                    *out = e;
                return true;
            }
            seen.push_back(e);
        }
        // Checked only after draining, so even a timeout of 0 pumps once.
        if (d.clockNs() >= end)
            return false;
        d.wait(20);
    }
}

}  // namespace platform::conformance
