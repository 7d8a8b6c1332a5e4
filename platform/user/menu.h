#pragma once
// Menus, the menu bar, popup menus and their tracking, accelerator tables and icons. Win16's
// names, flags and message packing; the MF_ and accelerator flags are in resource_constants.h.

#include "platform/user/resource_constants.h"
#include "platform/user/user.h"

// Menus ------------------------------------------------------------------------------------
HMENU CreateMenu();
HMENU CreatePopupMenu();
HMENU LoadMenu(HINSTANCE instance, LPCSTR name);
// Destroys the menu and every popup it holds; its handle fails from now on.
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);

// idOrPopup is the command, or the popup's handle (its WORD value) with MF_POPUP. Text is
// UTF-8: '&' marks the mnemonic ("&&" is one '&'), text after '\t' is the shortcut.
BOOL AppendMenu(HMENU menu, UINT flags, UINT idOrPopup, LPCSTR text);
// Before the item at position (MF_BYPOSITION; -1 or past the end appends) or before the item
// with that command (MF_BYCOMMAND, searched in popups too).
BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT idOrPopup, LPCSTR text);
// Replaces the item; a popup it opened is destroyed unless it is the new item's popup.
BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT idOrPopup, LPCSTR text);
// DeleteMenu destroys a popup it takes out; RemoveMenu leaves it to the caller.
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);

// Both return the item's previous state (MF_GRAYED | MF_DISABLED, or MF_CHECKED), or -1 when
// there is no such item.
int EnableMenuItem(HMENU menu, UINT idOrPosition, UINT flags);
int CheckMenuItem(HMENU menu, UINT idOrPosition, UINT flags);
// The item's flags; for a popup, its item count in the high byte. -1 when there is no such item.
UINT GetMenuState(HMENU menu, UINT idOrPosition, UINT flags);

int GetMenuItemCount(HMENU menu);         // -1 for a bad handle
UINT GetMenuItemID(HMENU menu, int pos);  // 0 for a separator, -1 for a popup or no item
HMENU GetSubMenu(HMENU menu, int pos);
// Copies the text (with its '&' and '\t'), bounded by size with the terminator; the length
// copied, 0 when there is no such item.
int GetMenuString(HMENU menu, UINT idOrPosition, LPSTR buffer, int size, UINT flags);

// The menu bar of a top-level window. SetMenu recomputes the frame; the replaced menu is the
// caller's to destroy. A window's menu is destroyed with the window.
HMENU GetMenu(HWND hwnd);
BOOL SetMenu(HWND hwnd, HMENU menu);
void DrawMenuBar(HWND hwnd);

// The window's system menu: a copy the program may change (revert FALSE), or back to the
// standard one (revert TRUE, returns NULL).
HMENU GetSystemMenu(HWND hwnd, BOOL revert);

#define TPM_LEFTBUTTON 0x0000
#define TPM_RIGHTBUTTON 0x0002
#define TPM_LEFTALIGN 0x0000
#define TPM_CENTERALIGN 0x0004
#define TPM_RIGHTALIGN 0x0008
// Shows a popup menu at a screen point and tracks it until an item is chosen (WM_COMMAND to
// owner, WM_SYSCOMMAND for a system menu) or the menu is cancelled. Returns when it is closed.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner,
                    const RECT* reserved2);

// Accelerators -----------------------------------------------------------------------------
HACCEL LoadAccelerators(HINSTANCE instance, LPCSTR name);
// TRUE when msg matched an entry (the message is then consumed), whether or not the command
// could be sent: a grayed or disabled menu item sends nothing.
int TranslateAccelerator(HWND hwnd, HACCEL accel, const MSG* msg);

// Icons ------------------------------------------------------------------------------------
// LoadIcon and DrawIcon are declared in user.h: program icons from the resources (32x32 and
// 16x16 pictures), and IDI_ system icons with instance NULL.
