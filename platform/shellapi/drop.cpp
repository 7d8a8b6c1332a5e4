// Reading a drop: the calls a WM_DROPFILES handler makes.

#include "platform/shellapi/shellapi.h"

// platform
#include "platform/shellapi/detail/drop.h"

// std
#include <algorithm>

using platform::shell::Drop;
using platform::shell::findDrop;

UINT DragQueryFile(HDROP drop, UINT index, LPSTR buffer, UINT size) {
    const Drop* d = findDrop(drop);
    if (!d)
        return 0;
    // Win16 asks with 0xFFFF; code written for wider integers asks with all bits set.
    if (index == 0xFFFF || index == 0xFFFFFFFFu)
        return UINT(d->paths.size());
    if (index >= d->paths.size())
        return 0;
    const std::string& path = d->paths[index];
    if (!buffer)
        return UINT(path.size());
    if (size == 0)
        return 0;
    size_t n = std::min(path.size(), size_t(size) - 1);
    std::copy_n(path.data(), n, buffer);
    buffer[n] = '\0';
    return UINT(n);
}

BOOL DragQueryPoint(HDROP drop, POINT* point) {
    const Drop* d = findDrop(drop);
    if (!d)
        return FALSE;
    if (point)
        *point = d->point;
    return d->inClient;
}

void DragFinish(HDROP drop) {
    platform::shell::freeDrop(drop);
}
