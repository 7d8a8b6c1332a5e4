#pragma once
// Win16's string helpers. Bytes compare as unsigned; case rules are ASCII only, so UTF-8
// sequences (bytes from 0x80 up) pass through unchanged. A null string reads as empty and a
// null destination is left alone, where Win16 would have faulted.

// platform
#include "platform/kernel/win_types.h"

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
