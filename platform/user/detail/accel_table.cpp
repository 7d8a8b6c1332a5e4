/*
 * Keeps accelerator tables by handle and picks the entry that a key message triggers.
 * findAccelTable searches the one shared table that accelTable builds on first use;
 * matchAccelerator needs just the entries and the key, so it can run without any handle.
 */
#include "platform/user/detail/accel_table.h"

// platform
#include "platform/user/user.h"

namespace platform::user {

gdi::HandleTable<AccelTable>& accelTable() {
    static gdi::HandleTable<AccelTable> table(0x100);
    return table;
}

AccelTable* findAccelTable(HACCEL accel) {
    return accelTable().find(WORD(accel));
}

std::optional<AccelEntry> matchAccelerator(const std::vector<AccelEntry>& entries,
                                           const AccelKey& key) {
    const bool keyDown = key.message == WM_KEYDOWN || key.message == WM_SYSKEYDOWN;
    const bool character = key.message == WM_CHAR || key.message == WM_SYSCHAR;
    if (!keyDown && !character)
        return std::nullopt;
    for (const AccelEntry& e : entries) {
        if (e.flags & FVIRTKEY) {
            // Each modifier must agree both ways: an entry with FCONTROL alone refuses
            // Ctrl+Shift+Z, because FSHIFT is clear while key.shift is set.
            if (keyDown && e.key == key.code && ((e.flags & FSHIFT) != 0) == key.shift &&
                ((e.flags & FCONTROL) != 0) == key.control && ((e.flags & FALT) != 0) == key.alt)
                return e;
        } else if (character && e.key == key.code &&
                   ((e.flags & FALT) != 0) == (key.message == WM_SYSCHAR)) {
            return e;
        }
    }
    return std::nullopt;
}

}  // namespace platform::user
