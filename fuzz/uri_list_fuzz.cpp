// Dropped-file lists come from any program that starts a drag.

#include "platform/driver/x11/detail/uri_list.h"

// std
#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const std::string& path : platform::x11::pathsFromUriList(text, "host")) {
        // Every path is absolute and holds no control character (a NUL above all).
        if (path.empty() || path.front() != '/')
            __builtin_trap();
        for (char c : path)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
                __builtin_trap();
    }
    return 0;
}
