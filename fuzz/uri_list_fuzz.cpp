// Dropped-file lists come from any program that starts a drag.

#include "platform/driver/x11/detail/uri_list.h"

// test
#include "fuzz/path_check.h"

// std
#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const std::string& path : platform::x11::pathsFromUriList(text, "host"))
        checkDroppedPath(path);
    return 0;
}
