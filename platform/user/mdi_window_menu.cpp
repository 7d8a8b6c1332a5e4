// The window menu's list of document windows, and the frame's caption and menu bar while a
// maximised document window shares them.

#include "platform/user/detail/mdi_client.h"

// std
#include <algorithm>

namespace platform::user {

namespace {

std::string titleOf(HWND hwnd) {
    char text[256] = {};
    GetWindowText(hwnd, text, int(sizeof text));
    return text;
}

// "&1 title": each entry has its digit as its key.
std::string entryText(size_t index, HWND child) {
    return "&" + std::to_string(index + 1) + " " + titleOf(child);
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
        if (client.moreListed)
            DeleteMenu(menu, UINT(client.idFirstChild + kMdiListedWindows), MF_BYCOMMAND);
        const int count = GetMenuItemCount(menu);
        if (client.separatorAdded && count > 0 &&
            (GetMenuState(menu, UINT(count - 1), MF_BYPOSITION) & MF_SEPARATOR))
            DeleteMenu(menu, UINT(count - 1), MF_BYPOSITION);
    }
    client.listed = 0;
    client.listedChildren.clear();
    client.moreListed = false;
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
    // A bounded list: with thousands of windows every change would otherwise rebuild them all.
    const size_t count = std::min(client.children.size(), kMdiListedWindows);
    for (size_t i = 0; i < count; ++i) client.listedChildren.push_back(client.children[i].hwnd);
    if (client.children.size() > kMdiListedWindows && client.active &&
        std::find(client.listedChildren.begin(), client.listedChildren.end(), client.active) ==
            client.listedChildren.end())
        client.listedChildren.back() = client.active;
    for (size_t i = 0; i < count; ++i) {
        const HWND child = client.listedChildren[i];
        const UINT checked = child == client.active ? MF_CHECKED : MF_UNCHECKED;
        AppendMenu(menu, MF_STRING | checked, UINT(client.idFirstChild + i),
                   entryText(i, child).c_str());
        client.listed = i + 1;
    }
    if (client.children.size() > kMdiListedWindows) {
        AppendMenu(menu, MF_STRING, UINT(client.idFirstChild + kMdiListedWindows),
                   "&More Windows...");
        client.moreListed = true;
    }
}

HWND mdiWindowMenuChild(const MdiClient& client, UINT id) {
    if (id < client.idFirstChild)
        return HWND();
    const size_t index = id - client.idFirstChild;
    if (index < client.listedChildren.size())
        return client.listedChildren[index];
    if (mdiIsMoreWindowsCommand(client, id))
        return HWND();
    // Commands that a program sends for a window by its identifier.
    return index < client.children.size() ? client.children[index].hwnd : HWND();
}

bool mdiIsMoreWindowsCommand(const MdiClient& client, UINT id) {
    return client.children.size() > kMdiListedWindows &&
           id == client.idFirstChild + kMdiListedWindows;
}

std::string mdiFrameCaption(const MdiClient& client) {
    const HWND active = client.active;
    if (!IsWindow(active) || !IsZoomed(active))
        return client.frameTitle;
    return client.frameTitle + " - [" + titleOf(active) + "]";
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
