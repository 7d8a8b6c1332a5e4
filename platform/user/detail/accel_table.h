#pragma once
// Accelerator tables: the handle table and the matching of one key message against entries.

#include "platform/kernel/win_types.h"
#include "platform/user/resource_constants.h"

// platform
#include "platform/gdi/internal/handle_table.h"
#include "platform/rc/resource_set.h"
// std
#include <optional>
#include <vector>

namespace platform::user {

struct AccelTable {
    std::vector<AccelEntry> entries;
};

gdi::HandleTable<AccelTable>& accelTable();
AccelTable* findAccelTable(HACCEL accel);

// The key as the message carries it, with the modifiers held when it was pressed.
struct AccelKey {
    UINT message = 0;  // WM_KEYDOWN, WM_SYSKEYDOWN, WM_CHAR or WM_SYSCHAR
    WPARAM code = 0;   // virtual key, or the character as sent (Ctrl+Z is 26)
    bool shift = false;
    bool control = false;
    bool alt = false;
};

// The first entry the key matches. Virtual-key entries match key-downs with exactly their
// Shift, Ctrl and Alt; character entries match the character, through WM_SYSCHAR when they
// ask for Alt and WM_CHAR otherwise. Lock keys never take part.
std::optional<AccelEntry> matchAccelerator(const std::vector<AccelEntry>& entries,
                                           const AccelKey& key);

}  // namespace platform::user
