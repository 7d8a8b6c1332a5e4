#pragma once
// A table of 16-bit handles to shared objects. Freed slots wait in a queue before they are
// handed out again, so a stale handle keeps failing for a long while instead of quietly
// naming a newer object. Objects are shared: a DC keeps what it has selected alive even after
// the handle is deleted.

// std
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace platform::gdi {

template <class T>
class HandleTable {
public:
    // Handle values start at `base`, clear of small numbers that Win16 code passes in handle
    // parameters with another meaning (system colour + 1 as a brush).
    explicit HandleTable(uint16_t base) : m_base(base) {}

    // 0 when the table is full.
    uint16_t add(std::shared_ptr<T> object) {
        size_t slot;
        if (m_freed.size() > kReuseDelay || (m_slots.size() >= capacity() && !m_freed.empty())) {
            slot = m_freed.front();
            m_freed.pop_front();
            m_slots[slot] = std::move(object);
        } else if (m_slots.size() < capacity()) {
            slot = m_slots.size();
            m_slots.push_back(std::move(object));
        } else {
            return 0;
        }
        return static_cast<uint16_t>(slot + m_base);
    }

    T* find(uint16_t handle) const {
        const std::shared_ptr<T>* p = slot(handle);
        return p ? p->get() : nullptr;
    }

    std::shared_ptr<T> share(uint16_t handle) const {
        const std::shared_ptr<T>* p = slot(handle);
        return p ? *p : nullptr;
    }

    bool remove(uint16_t handle) {
        std::shared_ptr<T>* p = const_cast<std::shared_ptr<T>*>(slot(handle));
        if (!p)
            return false;
        p->reset();
        m_freed.push_back(static_cast<size_t>(handle - m_base));
        return true;
    }

    size_t liveCount() const { return m_slots.size() - m_freed.size(); }

private:
    static constexpr size_t kReuseDelay = 4096;

    size_t capacity() const { return 0x10000u - m_base; }

    const std::shared_ptr<T>* slot(uint16_t handle) const {
        if (handle < m_base)
            return nullptr;
        size_t i = handle - m_base;
        if (i >= m_slots.size() || !m_slots[i])
            return nullptr;
        return &m_slots[i];
    }

    uint16_t m_base;
    std::vector<std::shared_ptr<T>> m_slots;
    std::deque<size_t> m_freed;
};

}  // namespace platform::gdi
