#pragma once
// The clipboard blocks the byte view reads and writes. The private block is a 4-byte signed
// little-endian count n and then the n bytes; a text block is its bytes up to a terminating
// zero. Blocks may come from another program, so neither decoder trusts what a block says
// about itself: nothing past its real size is ever read.

// platform
#include "platform/kernel/win_types.h"

// The largest selection a private block can carry: its count is signed 32-bit.
constexpr long kMaxBlockCount = 0x7FFFFFFFL;

// What a paste takes from a block: lCount bytes from pBytes.
struct CLIPBOARDBYTES {
    const BYTE* pBytes;
    long lCount;
};

// A private block of dwSize bytes: FALSE (*pOut untouched) unless 4 <= dwSize and
// 0 <= n <= dwSize - 4.
BOOL DecodeBinaryBlock(const void* pBlock, DWORD dwSize, CLIPBOARDBYTES* pOut);
// A text block of dwSize bytes: the bytes before its first zero, or all of them when it has
// none. Never fails; an empty block gives no bytes.
void DecodeTextBlock(const void* pBlock, DWORD dwSize, CLIPBOARDBYTES* pOut);
// Stores n in the first 4 bytes of a private block.
void StoreBlockCount(void* pBlock, long lCount);
