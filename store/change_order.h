#pragma once
// CChangeOrder: the pending changes of a byte file in offset order. It is a view of the table
// itself, whose entries are kept in key order, so an ordered view costs no memory of its own.
// Everything that works on a range of the file (a paint, a window load, a copy, a search, a
// save) walks only the changes inside that range.

// platform
#include "platform/afx/map_ptr_to_word.h"
#include "platform/kernel/win_types.h"

class CChangeOrder {
public:
    explicit CChangeOrder(const CMapPtrToWord& changes) : m_changes(changes) {}

    // Calls f(offset, byte) for every change with lFrom <= offset < lTo, in ascending order.
    template <class F>
    void ForEachIn(long lFrom, long lTo, F&& f) const {
        if (lFrom >= lTo)
            return;
        long lOffset;
        WORD w;
        for (POSITION pos = m_changes.GetPositionFrom(lFrom); pos != NULL;) {
            m_changes.GetNextAssoc(pos, lOffset, w);
            if (lOffset >= lTo)
                break;
            f(lOffset, LOBYTE(w));
        }
    }
    // The first change at or after lFrom; FALSE when there is none.
    BOOL FirstFrom(long lFrom, long& lOffset, BYTE& byte) const {
        POSITION pos = m_changes.GetPositionFrom(lFrom);
        if (pos == NULL)
            return FALSE;
        WORD w;
        m_changes.GetNextAssoc(pos, lOffset, w);
        byte = LOBYTE(w);
        return TRUE;
    }
    // The last change before lTo; FALSE when there is none.
    BOOL LastBefore(long lTo, long& lOffset, BYTE& byte) const {
        WORD w;
        if (!m_changes.GetLastBefore(lTo, lOffset, w))
            return FALSE;
        byte = LOBYTE(w);
        return TRUE;
    }

private:
    const CMapPtrToWord& m_changes;
};
