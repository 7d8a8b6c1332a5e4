/*
 * Turns raw clipboard memory into a byte range and back; decoding copies nothing, so pBytes points
 * into the caller's block and is good only while that block stays valid.
 */
#include "view/dump_view_clipboard_block.h"

// std
#include <cstring>

BOOL DecodeBinaryBlock(const void* pBlock, DWORD dwSize, CLIPBOARDBYTES* pOut) {
    if (pBlock == nullptr || dwSize < 4)
        return FALSE;
    const BYTE* p = static_cast<const BYTE*>(pBlock);
    const int32_t nCount =
        int32_t(DWORD(p[0]) | (DWORD(p[1]) << 8) | (DWORD(p[2]) << 16) | (DWORD(p[3]) << 24));
    // The size check above keeps dwSize - 4 from wrapping; a 7-byte block passes counts 0 to 3 and
    // refuses 4.
    if (nCount < 0 || DWORD(nCount) > dwSize - 4)
        return FALSE;
    pOut->pBytes = p + 4;
    pOut->lCount = long(nCount);
    return TRUE;
}

void DecodeTextBlock(const void* pBlock, DWORD dwSize, CLIPBOARDBYTES* pOut) {
    const BYTE* p = static_cast<const BYTE*>(pBlock);
    const void* pZero = p && dwSize ? std::memchr(p, 0, dwSize) : nullptr;
    pOut->pBytes = p;
    pOut->lCount = pZero ? long(static_cast<const BYTE*>(pZero) - p) : long(p ? dwSize : 0);
}

void StoreBlockCount(void* pBlock, long lCount) {
    BYTE* p = static_cast<BYTE*>(pBlock);
    const DWORD dw = DWORD(lCount);
    for (int k = 0; k < 4; ++k) p[k] = BYTE(dw >> (8 * k));
}
