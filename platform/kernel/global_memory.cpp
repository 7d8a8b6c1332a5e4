#include "platform/kernel/global_memory.h"

// platform
#include "platform/kernel/internal/global_memory_bytes.h"

// std
#include <cstring>
#include <new>
#include <vector>

namespace platform {

namespace {

// Live exactly while bytes holds a value; a block of size 0 still holds one.
struct Slot {
    std::optional<GlobalBytes> bytes;
    unsigned lockCount = 0;
};

// Handles are slot numbers 1..65535, handed out round-robin: a freed number is reused only
// after every other number has had its turn, which is the reuse delay that makes stale
// handles fail.
class HandleTable {
public:
    // The result points into m_slots, so it must not be kept across an add, which may grow the
    // vector and move the slots.
    Slot* find(HGLOBAL h) {
        WORD i = static_cast<WORD>(h);
        return i != 0 && i < m_slots.size() && m_slots[i].bytes ? &m_slots[i] : nullptr;
    }

    HGLOBAL add(GlobalBytes bytes) {
        for (size_t tries = 0; tries < kLast; ++tries) {
            size_t i = m_next;
            // Wraps from 65535 to 1, because number 0 is the null handle.
            m_next = m_next == kLast ? 1 : m_next + 1;
            if (i == m_slots.size()) {
                try {
                    m_slots.emplace_back();
                } catch (const std::bad_alloc&) {
                    return nullptr;
                }
            }
            if (!m_slots[i].bytes) {
                m_slots[i].bytes = std::move(bytes);
                m_slots[i].lockCount = 0;
                return HGLOBAL(static_cast<WORD>(i));
            }
        }
        return nullptr;
    }

    void remove(Slot& slot) {
        slot.bytes.reset();
        slot.lockCount = 0;
    }

private:
    static constexpr size_t kLast = 0xFFFF;
    // Slot 0 is there from the start and stays empty, so that a handle number is its own index.
    std::vector<Slot> m_slots = std::vector<Slot>(1);
    size_t m_next = 1;
};

// Never destroyed: a block lent to the host stays locked until the driver lets it go, which
// may be after the statics of this file are gone.
HandleTable& table() {
    static HandleTable* t = new HandleTable;
    return *t;
}

}  // namespace

std::optional<GlobalBytes> GlobalBytes::allocate(size_t size, bool zeroed) {
    // malloc(0) may give NULL; a live block always has an address.
    size_t n = size ? size : 1;
    void* p = zeroed ? std::calloc(n, 1) : std::malloc(n);
    if (!p) {
        return std::nullopt;
    }
    return GlobalBytes(static_cast<std::byte*>(p), size);
}

std::optional<GlobalBytes> GlobalBytes::copyOf(const void* data, size_t size) {
    auto bytes = allocate(size, false);
    // With size 0 nothing is read, so data may be null then.
    if (bytes && size) {
        std::memcpy(bytes->data(), data, size);
    }
    return bytes;
}

bool GlobalBytes::resize(size_t size, bool zeroGrowth) {
    // When realloc fails the old block stays valid and m_data still owns it, so returning false
    // leaves contents and size as they were.
    void* p = std::realloc(m_data.get(), size ? size : 1);
    if (!p) {
        return false;
    }
    (void)m_data.release();
    // realloc has already disposed of the old address; without the release before it, this reset
    // would free that address a second time.
    m_data.reset(static_cast<std::byte*>(p));
    // Growth counts from m_size, not from the memory held: a block of 4 shrunk in place to 2 and
    // then resized to 8 gets bytes 2 to 7 zeroed, old contents included.
    if (zeroGrowth && size > m_size) {
        std::memset(m_data.get() + m_size, 0, size - m_size);
    }
    m_size = size;
    return true;
}

// Changes the recorded size alone, so pointers into the block stay valid.
void GlobalBytes::shrinkInPlace(size_t size) {
    if (size < m_size) {
        m_size = size;
    }
}

std::optional<GlobalBytes> releaseGlobal(HGLOBAL hglb) {
    Slot* slot = table().find(hglb);
    if (!slot || slot->lockCount != 0) {
        return std::nullopt;
    }
    // Moving from an optional leaves it engaged, so the handle stays live until remove resets the
    // slot.
    std::optional<GlobalBytes> bytes = std::move(slot->bytes);
    table().remove(*slot);
    return bytes;
}

HGLOBAL adoptGlobal(GlobalBytes bytes) {
    // When no slot can be had, the block ends with the by-value argument; the caller cannot try
    // again with it.
    return table().add(std::move(bytes));
}

}  // namespace platform

HGLOBAL GlobalAlloc(UINT fuAlloc, DWORD cbAlloc) {
    auto bytes = platform::GlobalBytes::allocate(cbAlloc, (fuAlloc & GMEM_ZEROINIT) != 0);
    return bytes ? platform::adoptGlobal(std::move(*bytes)) : nullptr;
}

HGLOBAL GlobalReAlloc(HGLOBAL hglb, DWORD cbNew, UINT fuAlloc) {
    platform::Slot* slot = platform::table().find(hglb);
    if (!slot) {
        return nullptr;
    }
    // Asks for new attributes, not a new size: none are stored, so cbNew is ignored, locked or
    // not.
    if (fuAlloc & GMEM_MODIFY) {
        return hglb;
    }
    platform::GlobalBytes& bytes = *slot->bytes;
    if (slot->lockCount != 0) {
        // A locked block must not move under its pointer; shrinking keeps the memory.
        if (cbNew > bytes.size()) {
            return nullptr;
        }
        bytes.shrinkInPlace(cbNew);
        return hglb;
    }
    // The block may move here, but the handle names the slot and not the address, so it stays the
    // same.
    return bytes.resize(cbNew, (fuAlloc & GMEM_ZEROINIT) != 0) ? hglb : nullptr;
}

void* GlobalLock(HGLOBAL hglb) {
    platform::Slot* slot = platform::table().find(hglb);
    if (!slot) {
        return nullptr;
    }
    // Sticks at the maximum, since wrapping to 0 would make a locked block count as unlocked.
    if (slot->lockCount != ~0u) {
        ++slot->lockCount;
    }
    return slot->bytes->data();
}

BOOL GlobalUnlock(HGLOBAL hglb) {
    platform::Slot* slot = platform::table().find(hglb);
    // The count is unsigned, so lowering it from 0 would wrap to the maximum.
    if (!slot || slot->lockCount == 0) {
        return FALSE;
    }
    --slot->lockCount;
    return slot->lockCount != 0;
}

HGLOBAL GlobalFree(HGLOBAL hglb) {
    platform::Slot* slot = platform::table().find(hglb);
    if (!slot || slot->lockCount != 0) {
        return hglb;
    }
    platform::table().remove(*slot);
    return nullptr;
}

DWORD GlobalSize(HGLOBAL hglb) {
    platform::Slot* slot = platform::table().find(hglb);
    return slot ? static_cast<DWORD>(slot->bytes->size()) : 0;
}
