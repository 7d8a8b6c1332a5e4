#pragma once
// Private messages between the list box and its users in the platform (the combo box, the
// directory helpers), numbered in the system range that Win16 leaves unused.

#include "platform/user/user.h"

namespace platform::user {

// The index of the item at the client point in lParam, or -1; wParam nonzero clamps to the
// nearest row.
constexpr UINT kLbItemFromPoint = 0x01A9;
// Scrolls by the signed rows in wParam; returns the new top index.
constexpr UINT kLbScrollBy = 0x01AA;
// Item data of a directory entry added by LB_DIR or DlgDirList.
constexpr LPARAM kDirectoryItem = 1;

}  // namespace platform::user
