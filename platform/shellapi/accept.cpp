// Which window takes dropped files, and handing them to it.

#include "platform/shellapi/shellapi.h"

// platform
#include "platform/shellapi/detail/drop.h"
#include "platform/user/internal/input.h"
#include "platform/user/user.h"

namespace {

bool acceptsFiles(HWND hwnd) {
    return (GetWindowLong(hwnd, GWL_EXSTYLE) & WS_EX_ACCEPTFILES) != 0;
}

}  // namespace

void DragAcceptFiles(HWND hwnd, BOOL accept) {
    if (!IsWindow(hwnd))
        return;
    // Files dropped by the host reach the window system as events; the first window that
    // accepts them connects the two.
    static const bool bConnected = [] {
        platform::user::setDropHandler(platform::shell::deliverDroppedFiles);
        return true;
    }();
    (void)bConnected;
    LONG exStyle = GetWindowLong(hwnd, GWL_EXSTYLE);
    SetWindowLong(hwnd, GWL_EXSTYLE,
                  accept ? exStyle | WS_EX_ACCEPTFILES : exStyle & ~WS_EX_ACCEPTFILES);
}

namespace platform::shell {

bool deliverDroppedFiles(HWND target, POINT clientPoint, const std::vector<std::string>& paths) {
    if (paths.empty() || !IsWindow(target))
        return false;
    HWND receiver = target;
    while (!acceptsFiles(receiver)) {
        if (!(GetWindowLong(receiver, GWL_STYLE) & WS_CHILD))
            return false;
        receiver = GetParent(receiver);
        if (!IsWindow(receiver))
            return false;
    }
    // A disabled window is waiting on a modal dialog; opening files under it would run the
    // program's commands behind the dialog's back.
    if (!IsWindowEnabled(receiver))
        return false;

    Drop drop;
    drop.point = clientPoint;
    MapWindowPoints(target, receiver, &drop.point, 1);
    RECT client;
    GetClientRect(receiver, &client);
    drop.inClient = PtInRect(&client, drop.point) != FALSE;
    drop.paths = paths;
    HDROP handle = makeDrop(std::move(drop));
    if (!handle)
        return false;
    if (!PostMessage(receiver, WM_DROPFILES, WPARAM(WORD(handle)), 0)) {
        freeDrop(handle);
        return false;
    }
    return true;
}

}  // namespace platform::shell
