#pragma once
// The clipboard: global memory blocks by format, shared with the host's clipboard.
//
// Formats are CF_TEXT and the registered ones (numbers from 0xC000). CF_TEXT is the platform's
// text: UTF-8 with the host's line ends (LF), ending in a zero; it is exchanged with other
// programs unconverted, so pasted text is the bytes that were copied. A registered format is
// exchanged byte for byte under a MIME-style name made from its own. Other formats are refused.
//
// Blocks given to SetClipboardData belong to the clipboard from then on, and blocks returned
// by GetClipboardData are the clipboard's: never free them, and unlock them before
// CloseClipboard. A block read from another program is exactly as long as what arrived (plus
// the terminating zero for CF_TEXT), and lives until the clipboard is closed.

// platform
#include "platform/kernel/win_types.h"

// std
#include <cstdint>
#include <functional>
#include <vector>

#define CF_TEXT 1
#define CF_BITMAP 2
#define CF_OEMTEXT 7

// The largest block the clipboard carries: SetClipboardData refuses a larger one, and a larger
// one from another program is not read.
constexpr DWORD kMaxClipboardDataSize = DWORD(1) << 30;

// The same name, compared without case, gives the same number for the whole run; 0 for an
// empty name.
UINT RegisterClipboardFormat(LPCSTR name);
// Copies a registered format's name, cut to size - 1 bytes and terminated; returns the length
// copied, 0 for a predefined or unknown format.
int GetClipboardFormatName(UINT format, LPSTR buffer, int size);

// FALSE while another window (NULL counts as one) has the clipboard open; TRUE again for the
// window that has it. A window that was destroyed with the clipboard open no longer holds it.
BOOL OpenClipboard(HWND hwnd);
// FALSE when the clipboard is not open.
BOOL CloseClipboard();
// Drops what the clipboard holds and makes the window that opened it the owner, which takes the
// host's clipboard from other programs. FALSE when the clipboard is not open.
BOOL EmptyClipboard();
// Places a block under a format, replacing one already there; needs the clipboard open. Returns
// the block, or NULL (the block stays the caller's) for a format the clipboard does not
// carry, a handle that is not a live block, a block over kMaxClipboardDataSize, or a closed
// clipboard.
HGLOBAL SetClipboardData(UINT format, HGLOBAL data);
// The block for a format while the clipboard is open, or NULL.
HGLOBAL GetClipboardData(UINT format);
// Whether the clipboard holds the format (text: whenever another program offers any text);
// the clipboard need not be open.
BOOL IsClipboardFormatAvailable(UINT format);
int CountClipboardFormats();
// The format after the given one (0 for the first), 0 after the last; needs the clipboard open.
UINT EnumClipboardFormats(UINT format);
// The window that emptied the clipboard last, while this program still owns it; NULL when
// another program has taken it since (or the owner was NULL).
HWND GetClipboardOwner();

// Beyond Win16: text that stands for the block of another format, made from that block each
// time it is asked for (by another program, or by GetClipboardData of CF_TEXT) rather than
// kept beside it, so a large copy is not held twice. The renderer gets the block's bytes and
// returns UTF-8 text without a terminating zero. Needs the clipboard open and the format's
// block set; a text block set later wins, and emptying the clipboard drops the renderer.
using ClipboardTextRenderer = std::function<std::vector<uint8_t>(const uint8_t* p, size_t n)>;
BOOL SetClipboardTextRenderer(UINT format, ClipboardTextRenderer render);
HWND GetOpenClipboardWindow();
// Beyond Win16, as later Windows has it: a number that changes whenever the clipboard gets
// new contents, from this program or another, whether it is open or not.
DWORD GetClipboardSequenceNumber();

// Beyond Win16, for reads of another program's data, which may come slowly or without end:
// text that GetClipboardData reads ends past dwMaxBytes with what arrived (0: only the
// clipboard's own bound), and a read the user ended with Escape while it waited is reported
// once, by ClipboardReadInterrupted, after its GetClipboardData gave NULL.
void SetClipboardTextLimit(DWORD dwMaxBytes);
BOOL ClipboardReadInterrupted();

// Beyond Win16, for a program about to exit: while it owns the host's clipboard and the host
// runs a clipboard manager, the manager is given a copy of every block, so that what the user
// copied stays on the clipboard after the program has gone. Waits while the manager reads,
// giving up after dwTimeoutMs without progress (six times that in all); TRUE when it took the
// data.
BOOL HandClipboardToManager(DWORD dwTimeoutMs);
