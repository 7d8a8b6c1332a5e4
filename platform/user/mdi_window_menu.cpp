// The window menu's list of document windows, and the frame's caption and menu bar while a
// maximised document window shares them.

#include "platform/user/detail/mdi_client.h"

namespace platform::user {

namespace {

std::string titleOf(HWND hwnd) {
    char text[256] = {};
    GetWindowText(hwnd, text, int(sizeof text));
    return text;
}

// "&1 title" for the first nine, so each has a key; the rest are numbered without one.
std::string entryText(size_t index, HWND child) {
    return (index < 9 ? "&" : "") + std::to_string(index + 1) + " " + titleOf(child);
}

}  // namespace

void mdiRemoveWindowMenuEntries(MdiClient& client) {
    const HMENU menu = client.windowMenu;
    if (!IsMenu(menu)) {
        // The menu went with the frame menu that held it.
        client.windowMenu = HMENU();
    } else {
        for (size_t i = 0; i < client.listed; ++i)
            DeleteMenu(menu, UINT(client.idFirstChild + i), MF_BYCOMMAND);
        const int count = GetMenuItemCount(menu);
        if (client.separatorAdded && count > 0 &&
            (GetMenuState(menu, UINT(count - 1), MF_BYPOSITION) & MF_SEPARATOR))
            DeleteMenu(menu, UINT(count - 1), MF_BYPOSITION);
    }
    client.listed = 0;
    client.separatorAdded = false;
}

void mdiRefreshWindowMenu(MdiClient& client) {
    mdiRemoveWindowMenuEntries(client);
    const HMENU menu = client.windowMenu;
    if (!menu || client.children.empty())
        return;
    if (GetMenuItemCount(menu) > 0) {
        AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
        client.separatorAdded = true;
    }
    for (size_t i = 0; i < client.children.size(); ++i) {
        const HWND child = client.children[i].hwnd;
        const UINT checked = child == client.active ? MF_CHECKED : MF_UNCHECKED;
        AppendMenu(menu, MF_STRING | checked, UINT(client.idFirstChild + i),
                   entryText(i, child).c_str());
        client.listed = i + 1;
    }
}

std::string mdiFrameCaption(const MdiClient& client) {
    const HWND active = client.active;
    if (!IsWindow(active) || !IsZoomed(active))
        return client.frameTitle;
    return client.frameTitle + " - " + titleOf(active);
}

void mdiRefreshMerge(MdiClient& client) {
    if (!IsWindow(client.frame))
        return;
    const std::string caption = mdiFrameCaption(client);
    if (titleOf(client.frame) != caption)
        // Straight to the default: the frame's own title stays what its program set.
        DefWindowProc(client.frame, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(caption.c_str()));
    const bool merged = IsWindow(client.active) && IsZoomed(client.active);
    const HWND shown = merged ? client.active : HWND();
    if (shown != client.mergedChild) {
        client.mergedChild = shown;
        if (GetMenu(client.frame))
            DrawMenuBar(client.frame);
    }
}

}  // namespace platform::user
