#pragma once
// Win16's wsprintf, made safe: every form knows the size of its buffer, cuts the text at
// size - 1 bytes and always terminates. Conversions: %d %i %u %x %X %c %s and %% with an
// optional 'l' (which takes a long, 64-bit here, so large file offsets print in full); flags
// '-', '0' and '#'; width; precision (least digits for numbers, most bytes for %s). A null
// %s prints "(null)". Anything else after '%' is printed as written and takes no argument.
// Each returns the count written, without the terminator.

// platform
#include "platform/kernel/win_types.h"

// std
#include <cstdarg>
#include <cstddef>

int wvsprintf_n(LPSTR szBuffer, size_t nSize, LPCSTR szFormat, va_list args);

[[gnu::format(printf, 3, 4)]] int wsprintf_n(LPSTR szBuffer, size_t nSize, LPCSTR szFormat, ...);

// The Win16 spellings, for a buffer whose size the compiler knows.
template <size_t N>
int wvsprintf(char (&szBuffer)[N], LPCSTR szFormat, va_list args) {
    return wvsprintf_n(szBuffer, N, szFormat, args);
}

template <size_t N>
[[gnu::format(printf, 2, 3)]] int wsprintf(char (&szBuffer)[N], LPCSTR szFormat, ...) {
    va_list args;
    va_start(args, szFormat);
    int n = wvsprintf_n(szBuffer, N, szFormat, args);
    va_end(args);
    return n;
}
