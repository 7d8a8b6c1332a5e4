#pragma once
// Win16's global memory: blocks named by 16-bit handles. A handle that was freed stays dead
// for a long while before its number is given out again, so a stale one fails (GlobalLock
// returns NULL) instead of reaching someone else's block. Blocks may be as large as a DWORD
// can say; a block that cannot be had gives a NULL handle, never an exception.

// platform
#include "platform/kernel/win_types.h"

#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_NOCOMPACT 0x0010
#define GMEM_NODISCARD 0x0020
#define GMEM_ZEROINIT 0x0040
#define GMEM_MODIFY 0x0080
#define GMEM_DISCARDABLE 0x0100
#define GMEM_NOT_BANKED 0x1000
#define GMEM_SHARE 0x2000
#define GMEM_DDESHARE 0x2000
#define GMEM_NOTIFY 0x4000
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)

// Only GMEM_ZEROINIT changes anything; the other flags are accepted. Size 0 gives an empty
// block that still locks to a valid pointer.
HGLOBAL GlobalAlloc(UINT fuAlloc, DWORD cbAlloc);
// Resizes an unlocked block (a locked one may only shrink, in place). GMEM_ZEROINIT zeroes
// what grows. Returns the same handle, or NULL with the block untouched.
HGLOBAL GlobalReAlloc(HGLOBAL hglb, DWORD cbNew, UINT fuAlloc);
// Raises the lock count; NULL for a handle that is not live.
void* GlobalLock(HGLOBAL hglb);
// Lowers the lock count; TRUE while the block stays locked.
BOOL GlobalUnlock(HGLOBAL hglb);
// NULL on success; the handle itself when it is not live or the block is locked.
HGLOBAL GlobalFree(HGLOBAL hglb);
// The size asked for; 0 for a handle that is not live.
DWORD GlobalSize(HGLOBAL hglb);
