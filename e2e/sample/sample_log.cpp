/*
 * Appends formatted lines to one log descriptor shared by the whole process, and holds the single
 * Sample that the other code reaches through sample(). Until openLog succeeds the descriptor is -1
 * and logLine drops its text silently.
 */
#include "e2e/sample/sample.h"

// platform
#include <fcntl.h>
#include <unistd.h>

// std
#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace byteloom::e2e {

namespace {

int g_logFd = -1;

}  // namespace

Sample& sample() {
    static Sample s;
    return s;
}

bool openLog(const std::string& path) {
    g_logFd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    return g_logFd >= 0;
}

void logLine(const char* format, ...) {
    char line[4096];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(line, sizeof line - 1, format, args);
    va_end(args);
    if (n < 0)
        return;
    // vsnprintf returns the untruncated length, so a longer line is cut to 4094 bytes, which
    // leaves room for the newline.
    size_t length = std::min(size_t(n), sizeof line - 2);
    line[length++] = '\n';
    // One write per line: a reader never sees half a line followed by another line's start.
    if (g_logFd >= 0 && write(g_logFd, line, length) != ssize_t(length))
        std::fprintf(stderr, "byteloom_e2e_sample: log write failed\n");
}

std::string escaped(const char* text, size_t n) {
    std::string out;
    for (size_t i = 0; i < n; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // The backslash is escaped too, as \x5C, so a literal \xE9 in the text cannot pass for an
        // escaped byte.
        if (c < 0x20 || c >= 0x7F || c == '\\') {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else {
            out += char(c);
        }
    }
    return out;
}

}  // namespace byteloom::e2e
