#pragma once
// Drops as the platform makes them: the table behind HDROP and the entry the window core
// calls when the host reports files dropped on one of our windows.

// platform
#include "platform/kernel/win_types.h"

// std
#include <string>
#include <vector>

namespace platform::shell {

struct Drop {
    POINT point{0, 0};  // client coordinates of the receiving window
    bool inClient = false;
    std::vector<std::string> paths;
};

// A new drop handle; NULL when every handle is taken.
HDROP makeDrop(Drop drop);
const Drop* findDrop(HDROP handle);
bool freeDrop(HDROP handle);

// Finds the window that accepts files (the target, or its nearest ancestor that accepts them)
// and posts it WM_DROPFILES with a new drop. clientPoint is in the target's client
// coordinates. False when no window accepts the files or there are none.
bool deliverDroppedFiles(HWND target, POINT clientPoint, const std::vector<std::string>& paths);

}  // namespace platform::shell
