#pragma once
// What an MDI client keeps: its document windows, the active one, the window menu it lists
// them in, and the frame's own title for while a maximised child shares the caption. Shared by
// the client's procedure, the arrangement, the window menu and the default procedures.

#include "platform/user/mdi.h"

// platform
#include "platform/user/menu.h"

// std
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform::user {

struct MdiChild {
    HWND hwnd;
    HWND iconTitle;          // while minimised
    bool maximized = false;  // as last seen through WM_SIZE
    bool minimized = false;
};

struct MdiClient {
    HWND hwnd;
    HWND frame;
    std::vector<MdiChild> children;            // in creation order: the window menu's order
    std::unordered_map<WORD, size_t> indexOf;  // each document window's place in children
    HWND active;
    HMENU windowMenu;
    UINT idFirstChild = 0;
    size_t listed = 0;                 // entries of ours in the window menu now
    std::vector<HWND> listedChildren;  // the window each entry stands for, in entry order
    bool moreListed = false;           // "More Windows..." ends the list
    bool separatorAdded = false;
    std::string frameTitle;  // the frame's own title, without a child's
    HWND mergedChild;        // the maximised child the caption and menu bar show now
    int nextDefault = 0;     // staggered positions handed out with CW_USEDEFAULT
    int height = 0;          // of the client area, as last sized (icons keep to the bottom)
    bool closing = false;    // the client is being destroyed: its children go without fuss
};

using MdiClientPtr = std::shared_ptr<MdiClient>;

// The class of the client, registered on first need (classes do not outlive a session).
inline constexpr const char* kMdiClientClass = "MDICLIENT";
void ensureMdiClientClass();

// Null for a window that is not a live MDI client.
MdiClientPtr mdiClientOf(HWND client);
// The client that holds hwnd as a document window, or null.
MdiClientPtr mdiClientOfChild(HWND hwnd);
MdiChild* findMdiChild(MdiClient& client, HWND hwnd);
// The client a frame holds (its first MDI client child), or null.
MdiClientPtr mdiClientOfFrame(HWND frame);

// Activation: the one place WM_MDIACTIVATE is sent. next may be NULL (nothing active).
// dying: the window losing activation is being destroyed, so it keeps its size.
void mdiActivate(MdiClient& client, HWND next, bool dying = false);
// The document windows in Z order, topmost first.
std::vector<HWND> mdiChildrenInZOrder(const MdiClient& client);
// The window WM_MDINEXT moves to from `from`, or NULL.
HWND mdiNextChild(const MdiClient& client, HWND from, bool previous);

// The client stops listing a document window that is going: activation moves on, its window
// menu entry and icon title go.
void mdiForgetChild(MdiClient& client, HWND child);
// A document window changed to or from maximised or minimised (seen in its WM_SIZE).
void mdiChildStateChanged(MdiClient& client, HWND child);
// The rectangle a maximised child takes in the client: its frame and caption just outside.
RECT mdiMaximizedRect(const MdiClient& client, HWND child);

// Arrangement. Icons sit in cells of a grid along the bottom of the client, with their titles
// under them.
inline constexpr int kIconCellWidth = 72;
inline constexpr int kIconCellHeight = 64;
inline constexpr int kIconTop = 4;  // the icon's place in its cell

void mdiCascade(MdiClient& client, UINT flags);
void mdiTile(MdiClient& client, UINT flags);
void mdiArrangeIcons(MdiClient& client);
// The icon's rectangle in cell n of the client's area (row by row from the bottom left).
RECT mdiIconCell(const RECT& area, int n);
// The first cell that none of the icons (rectangles in the client) reaches into.
int mdiFirstFreeIconCell(const RECT& area, const std::vector<RECT>& icons);
// Puts a newly minimised child in the first free place of the icon row.
void mdiPlaceIcon(MdiClient& client, HWND child);
// The icon's title under it (made when missing).
void mdiUpdateIconTitle(MdiClient& client, MdiChild& child);
void mdiDestroyIconTitle(MdiChild& child);
void ensureIconTitleClass();
// The document window an icon title stands for, or NULL for any other window.
HWND mdiIconTitleOwner(HWND title);
// A minimised document window draws its class icon on the client's background.
void mdiPaintIconic(HWND child);
LRESULT mdiEraseIconic(HWND child, HDC dc);

// The window menu and the frame's caption and menu bar, after anything they show changed.
// The menu lists at most kMdiListedWindows documents (the active one always among them),
// then "More Windows...", which has the command idFirstChild + kMdiListedWindows.
inline constexpr size_t kMdiListedWindows = 9;
void mdiRefreshWindowMenu(MdiClient& client);
// The document window a window menu command stands for; NULL when it is none.
HWND mdiWindowMenuChild(const MdiClient& client, UINT id);
bool mdiIsMoreWindowsCommand(const MdiClient& client, UINT id);
// The "Select Window" dialog: every document window in a list; the one chosen is activated.
void mdiSelectWindowDialog(MdiClient& client);
void mdiRemoveWindowMenuEntries(MdiClient& client);
void mdiRefreshMerge(MdiClient& client);
// The frame's caption as it should read now.
std::string mdiFrameCaption(const MdiClient& client);

}  // namespace platform::user
