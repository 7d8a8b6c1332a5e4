#pragma once
// Ownership of global memory blocks for the platform itself: the clipboard takes the bytes of
// a block handed to it and gives out blocks of its own, which a driver reads the host's
// clipboard into.

// platform
#include "platform/kernel/win_types.h"

// std
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <optional>

namespace platform {

class GlobalBytes {
public:
    // Empty when the memory cannot be had.
    static std::optional<GlobalBytes> allocate(size_t size, bool zeroed);
    static std::optional<GlobalBytes> copyOf(const void* data, size_t size);

    std::byte* data() const { return m_data.get(); }
    size_t size() const { return m_size; }

    // Keeps the contents up to the smaller size; false (and unchanged) when memory is short.
    bool resize(size_t size, bool zeroGrowth);
    // Lowers the size and keeps the memory where it is.
    void shrinkInPlace(size_t size);

private:
    struct Free {
        void operator()(std::byte* p) const { std::free(p); }
    };
    GlobalBytes(std::byte* data, size_t size) : m_data(data), m_size(size) {}

    std::unique_ptr<std::byte[], Free> m_data;
    size_t m_size = 0;
};

// Ends the handle and hands over its bytes; nothing for a handle that is not live or is locked.
std::optional<GlobalBytes> releaseGlobal(HGLOBAL hglb);
// A new unlocked handle owning bytes; NULL when every handle is in use.
HGLOBAL adoptGlobal(GlobalBytes bytes);

}  // namespace platform
