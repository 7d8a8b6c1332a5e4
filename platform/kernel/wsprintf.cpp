/*
 * The variadic form gathers its arguments into a va_list and calls wvsprintf_n, which wraps the
 * list in VaListArgs and lets platform::formatBounded do the work.
 */
#include "platform/kernel/wsprintf.h"

// platform
#include "platform/kernel/detail/wsprintf_format.h"

int wvsprintf_n(LPSTR szBuffer, size_t nSize, LPCSTR szFormat, va_list args) {
    platform::VaListArgs source(args);
    return static_cast<int>(platform::formatBounded(szBuffer, nSize, szFormat, source));
}

int wsprintf_n(LPSTR szBuffer, size_t nSize, LPCSTR szFormat, ...) {
    va_list args;
    va_start(args, szFormat);
    int n = wvsprintf_n(szBuffer, nSize, szFormat, args);
    va_end(args);
    return n;
}
