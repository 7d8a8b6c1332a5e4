/*
 * Finds handlers and calls them. OnCmdMsg and OnWndMsg both search from the object's most derived
 * map through AfxFindMessageEntry, then call the entry's thunk; RouteCommand first unpacks a
 * WM_COMMAND for OnCmdMsg.
 */
#include "platform/afx/msg_map.h"

const AFX_MSGMAP_ENTRY* AfxFindMessageEntry(const AFX_MSGMAP* pMap, UINT nMessage, UINT nCode,
                                            UINT nID) {
    const bool bCommand = nMessage == AFX_WM_COMMAND;
    for (; pMap != nullptr; pMap = pMap->pfnGetBaseMap ? pMap->pfnGetBaseMap() : nullptr) {
        // A derived table is read to its end before its base's, so a derived handler hides a base
        // one for the same message.
        for (const AFX_MSGMAP_ENTRY* pEntry = pMap->pEntries; pEntry->pfnThunk; ++pEntry) {
            if (pEntry->nMessage != nMessage)
                continue;
            if (!bCommand || (pEntry->nCode == nCode && pEntry->nID == nID))
                return pEntry;
        }
    }
    return nullptr;
}

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
    // Just the terminator: the null thunk stops the inner loop and the null base pointer ends the
    // chain.
    static constexpr AFX_MSGMAP_ENTRY s_entries[] = {{0, 0, 0, nullptr}};
    static constexpr AFX_MSGMAP s_map = {nullptr, s_entries};
    return &s_map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const {
    return GetThisMessageMap();
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, UINT nCode, WPARAM wParam, LPARAM lParam) {
    const AFX_MSGMAP_ENTRY* pEntry =
        AfxFindMessageEntry(GetMessageMap(), AFX_WM_COMMAND, nCode, nID);
    if (pEntry == nullptr)
        return FALSE;
    pEntry->pfnThunk(this, wParam, lParam);
    return TRUE;
}

BOOL CCmdTarget::RouteCommand(WPARAM wParam, LPARAM lParam) {
    // For example, lParam 0x03000024 is control 0x24 with code 0x0300, while an accelerator's
    // 0x00010000 names no control and gives code 0.
    const bool bControl = LOWORD(lParam) != 0;
    return OnCmdMsg(LOWORD(wParam), bControl ? HIWORD(lParam) : 0, wParam, lParam);
}

BOOL CCmdTarget::OnWndMsg(UINT nMessage, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    const AFX_MSGMAP_ENTRY* pEntry = AfxFindMessageEntry(GetMessageMap(), nMessage, 0, 0);
    if (pEntry == nullptr)
        return FALSE;
    *pResult = pEntry->pfnThunk(this, wParam, lParam);
    return TRUE;
}
