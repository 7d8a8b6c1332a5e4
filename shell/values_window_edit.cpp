// The value inspector's editing: a field over the chosen cell, the check of what is typed
// against the row's type and range, and the write of the row's bytes as pending changes.

#include "shell/values_window.h"

// program
#include "shell/dump_frame.h"
#include "shell/state/display_state.h"
#include "store/message.h"

// std
#include <cstring>

namespace {

constexpr int kEditId = 1;

}  // namespace

void CValuesWindow::BeginEdit() {
    if (m_hEdit || !m_pView || m_lOffset < 0)
        return;
    const std::string& value = m_cells[m_nRow][m_nColumn];
    // A width past the file's end has nothing to edit.
    if (value.empty() || value == kNoValue) {
        ::MessageBeep(MB_ICONEXCLAMATION);
        return;
    }
    // While a modal dialog or a print job holds the frame, the document takes no edits.
    if (CWnd* pOwner = GetWindow(GW_OWNER); pOwner && !pOwner->IsWindowEnabled()) {
        ::MessageBeep(MB_ICONEXCLAMATION);
        return;
    }
    if (m_pView->m_readOnly) {
        ShowMessage(MB_ICONINFORMATION, "This is a read-only file");
        return;
    }
    const CRect rc = CellRect(m_nRow, m_nColumn);
    m_hEdit = ::CreateWindow(
        "EDIT", value.c_str(), WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, rc.left,
        rc.top - 2, rc.Width(), rc.Height() + 4, m_hWnd, HMENU(kEditId), HINSTANCE(), nullptr);
    if (!m_hEdit)
        return;
    const HFONT hFont = g_fontDisplay.GetSafeHandle();
    if (hFont != HFONT())
        ::SendMessage(m_hEdit, WM_SETFONT, WPARAM(WORD(hFont)), 0);
    ::SendMessage(m_hEdit, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
    // Typing goes to the field: the window takes the activation, as a click would.
    SetActiveWindow();
    ::SetFocus(m_hEdit);
}

void CValuesWindow::EndEdit() {
    if (!m_hEdit)
        return;
    const HWND hEdit = m_hEdit;
    m_hEdit = HWND();
    const bool bHadFocus = ::GetFocus() == hEdit;
    ::DestroyWindow(hEdit);
    if (bHadFocus)
        SetFocus();
    const CRect rc = CellRect(m_nRow, m_nColumn);
    CRect rcAround(rc.left, rc.top - 2, rc.right, rc.bottom + 2);
    InvalidateRect(&rcAround, FALSE);
    UpdateWindow();
}

void CValuesWindow::CommitEdit() {
    if (!m_hEdit || !m_pView)
        return;
    char szText[256];
    ::GetWindowText(m_hEdit, szText, sizeof szText);
    const ValueType type = ValueType(m_nRow);
    const int nWidth = ValueWidth(type);
    BYTE bytes[8];
    if (nWidth > m_pView->m_file.m_lLength - m_lOffset ||
        !EncodeValue(type, szText, m_nColumn == 0, bytes)) {
        ::MessageBeep(MB_ICONEXCLAMATION);
        SetNote(ValueAccepts(type));
        UpdateWindow();
        ::SendMessage(m_hEdit, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
        return;
    }
    CDumpView& view = *m_pView;
    const long lOffset = m_lOffset;
    SetNote("");
    EndEdit();
    WriteBytes(view, lOffset, bytes, nWidth);
    Refresh(&view);
}

void CValuesWindow::WriteBytes(CDumpView& view, long lOffset, const BYTE* pBytes, int nCount) {
    // A value typed as it stands is no change, as with typing a digit.
    BYTE old[8] = {};
    view.m_file.ReadSpan(lOffset, nCount, old);
    if (std::memcmp(old, pBytes, size_t(nCount)) == 0)
        return;
    view.ReplaceBytes(lOffset, pBytes, nCount);
    view.UpdateWindow();
}
