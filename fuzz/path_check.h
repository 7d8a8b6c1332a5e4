#pragma once
// What every path that a drop yields must be, whatever the drop held: absolute, and free of
// control characters (a NUL above all, which would cut the name short).

// std
#include <string>

inline void checkDroppedPath(const std::string& path) {
    if (path.empty() || path.front() != '/')
        __builtin_trap();
    for (char c : path)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            __builtin_trap();
}
