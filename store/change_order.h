#pragma once
// CChangeOrder: the pending changes of a byte file in offset order, beside the table that
// answers lookups. Everything that works on a range of the file (a paint, a window load, a
// copy, a search, a save) walks only the changes inside that range.

// platform
#include "platform/kernel/win_types.h"

// std
#include <cstddef>
#include <map>

class CChangeOrder {
public:
    // TRUE when lOffset had no change before. Raises std::bad_alloc when memory runs out.
    BOOL Set(long lOffset, BYTE byte) {
        auto [it, bNew] = m_changes.try_emplace(lOffset, byte);
        it->second = byte;
        return bNew;
    }
    void Erase(long lOffset) { m_changes.erase(lOffset); }
    void Clear() { m_changes.clear(); }
    size_t Count() const { return m_changes.size(); }

    // Calls f(offset, byte) for every change with lFrom <= offset < lTo, in ascending order.
    template <class F>
    void ForEachIn(long lFrom, long lTo, F&& f) const {
        for (auto it = m_changes.lower_bound(lFrom); it != m_changes.end() && it->first < lTo; ++it)
            f(it->first, it->second);
    }
    // The first change at or after lFrom; FALSE when there is none.
    BOOL FirstFrom(long lFrom, long& lOffset, BYTE& byte) const {
        auto it = m_changes.lower_bound(lFrom);
        if (it == m_changes.end())
            return FALSE;
        lOffset = it->first;
        byte = it->second;
        return TRUE;
    }
    // The last change before lTo; FALSE when there is none.
    BOOL LastBefore(long lTo, long& lOffset, BYTE& byte) const {
        auto it = m_changes.lower_bound(lTo);
        if (it == m_changes.begin())
            return FALSE;
        --it;
        lOffset = it->first;
        byte = it->second;
        return TRUE;
    }

private:
    std::map<long, BYTE> m_changes;
};
