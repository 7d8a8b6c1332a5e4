#pragma once
// Win16's string helpers. Bytes compare as unsigned; case rules are ASCII only, so UTF-8
// sequences (bytes from 0x80 up) pass through unchanged. A null string reads as empty and a
// null destination is left alone, where Win16 would have faulted.

// platform
#include "platform/kernel/win_types.h"

// std
#include <cstddef>

int lstrlen(LPCSTR sz);
LPSTR lstrcpy(LPSTR szDest, LPCSTR szSrc);
// Copies at most nMax - 1 bytes and always terminates (nothing is written when nMax < 1).
LPSTR lstrcpyn(LPSTR szDest, LPCSTR szSrc, int nMax);
LPSTR lstrcat(LPSTR szDest, LPCSTR szSrc);
int lstrcmp(LPCSTR sz1, LPCSTR sz2);
int lstrcmpi(LPCSTR sz1, LPCSTR sz2);
// In place; returns the string.
LPSTR AnsiUpper(LPSTR sz);
LPSTR AnsiLower(LPSTR sz);

// Cuts of UTF-8 text that never split a character; the text is not otherwise checked.
inline bool Utf8IsContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}
// The longest cut of the first nLength bytes of text no longer than nMax: where text[cut]
// starts a character (or the text ends), cut <= nMax.
size_t Utf8CutBefore(LPCSTR text, size_t nLength, size_t nMax);
// The first place from nPos on where a character starts, nLength at the most.
size_t Utf8CutAfter(LPCSTR text, size_t nLength, size_t nPos);
