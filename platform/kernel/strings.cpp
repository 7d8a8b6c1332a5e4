/*
 * Implements the string helpers on top of the C library, with null sources read as "" so that
 * callers need no checks of their own. Copies go through memmove, which allows overlapping
 * buffers. The UTF-8 cuts step over continuation bytes to reach a character start.
 */
#include "platform/kernel/strings.h"

// std
#include <cstring>

namespace {

const char* orEmpty(LPCSTR sz) {
    return sz ? sz : "";
}

unsigned char foldAscii(unsigned char c) {
    return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
}

}  // namespace

int lstrlen(LPCSTR sz) {
    return static_cast<int>(std::strlen(orEmpty(sz)));
}

LPSTR lstrcpy(LPSTR szDest, LPCSTR szSrc) {
    if (szDest) {
        // The extra byte carries the terminator; szDest must have room for it.
        std::memmove(szDest, orEmpty(szSrc), std::strlen(orEmpty(szSrc)) + 1);
    }
    return szDest;
}

LPSTR lstrcpyn(LPSTR szDest, LPCSTR szSrc, int nMax) {
    if (!szDest || nMax < 1) {
        return szDest;
    }
    const char* src = orEmpty(szSrc);
    size_t n = 0;
    // Stops one short of nMax to leave room for the terminator: with nMax 8, n ends at 7 at most.
    while (n + 1 < static_cast<size_t>(nMax) && src[n] != '\0') {
        ++n;
    }
    std::memmove(szDest, src, n);
    szDest[n] = '\0';
    return szDest;
}

LPSTR lstrcat(LPSTR szDest, LPCSTR szSrc) {
    if (szDest) {
        lstrcpy(szDest + std::strlen(szDest), szSrc);
    }
    return szDest;
}

int lstrcmp(LPCSTR sz1, LPCSTR sz2) {
    int n = std::strcmp(orEmpty(sz1), orEmpty(sz2));
    // strcmp promises no more than a sign, so the result is narrowed to -1, 0 or 1.
    return n < 0 ? -1 : n > 0 ? 1 : 0;
}

int lstrcmpi(LPCSTR sz1, LPCSTR sz2) {
    auto* p1 = reinterpret_cast<const unsigned char*>(orEmpty(sz1));
    auto* p2 = reinterpret_cast<const unsigned char*>(orEmpty(sz2));
    for (;; ++p1, ++p2) {
        unsigned char c1 = foldAscii(*p1);
        unsigned char c2 = foldAscii(*p2);
        if (c1 != c2) {
            return c1 < c2 ? -1 : 1;
        }
        if (c1 == '\0') {
            return 0;
        }
    }
}

LPSTR AnsiUpper(LPSTR sz) {
    for (char* p = sz; p && *p; ++p) {
        if (*p >= 'a' && *p <= 'z') {
            *p = static_cast<char>(*p - ('a' - 'A'));
        }
    }
    return sz;
}

LPSTR AnsiLower(LPSTR sz) {
    for (char* p = sz; p && *p; ++p) {
        if (*p >= 'A' && *p <= 'Z') {
            *p = static_cast<char>(*p + ('a' - 'A'));
        }
    }
    return sz;
}

size_t Utf8CutBefore(LPCSTR text, size_t nLength, size_t nMax) {
    if (nMax >= nLength)
        return nLength;
    // nMax is below nLength here, so text[n] stays inside the text.
    size_t n = nMax;
    while (n > 0 && Utf8IsContinuation(text[n])) --n;
    return n;
}

size_t Utf8CutAfter(LPCSTR text, size_t nLength, size_t nPos) {
    size_t n = nPos;
    while (n < nLength && Utf8IsContinuation(text[n])) ++n;
    // A start past the end skips the loop: nPos 9 in 7 bytes gives 7.
    return n < nLength ? n : nLength;
}
