/*
 * Reads two offset fields when OK is pressed and closes the dialog only if both are accepted. The
 * first offset is the base for the second, so the reading order matters. The public results are
 * stored after both reads, so a refusal leaves them unchanged.
 */
#include "view/goto_dialog.h"

// program
#include "res/resource_ids.h"
#include "shell/state/display_state.h"
#include "store/message.h"
#include "view/goto_offset.h"

CGoToDialog::CGoToDialog(long lCaret, long lLength)
    : CModalDialog(IDD_GOTO), m_lCaret(lCaret), m_lLength(lLength) {}

BOOL CGoToDialog::ReadField(int nID, long lBase, BOOL bMayBeEmpty, long& lOffset, BOOL& bEmpty) {
    char szText[256];
    GetDlgItemText(nID, szText, sizeof szText);
    const GoToResult result = ParseGoToOffset(szText, lBase, m_lLength, g_bDecimal != 0);
    bEmpty = result.status == GoToStatus::kEmpty;
    // An accepted empty field yields offset 0; only bEmpty tells it from a typed 0.
    if (result.status == GoToStatus::kOk || (bEmpty && bMayBeEmpty)) {
        lOffset = result.lOffset;
        return TRUE;
    }
    const char* szBase = nID == IDC_GOTO_OFFSET ? "the caret" : "the first offset";
    ShowMessage(MB_ICONEXCLAMATION, "%s",
                GoToErrorText(szText, result.status, m_lLength, szBase).c_str());
    if (CWnd* pField = GetDlgItem(nID)) {
        GotoDlgCtrl(pField);
        SendDlgItemMessage(nID, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
    }
    return FALSE;
}

void CGoToDialog::OnOK() {
    long lOffset, lRangeEnd;
    BOOL bEmpty;
    if (!ReadField(IDC_GOTO_OFFSET, m_lCaret, FALSE, lOffset, bEmpty))
        return;
    // A range's end counts +N and -N from its first offset.
    if (!ReadField(IDC_GOTO_RANGE_END, lOffset, TRUE, lRangeEnd, bEmpty))
        return;
    m_lOffset = lOffset;
    m_bRange = !bEmpty;
    // The two ends are not sorted: the range's end may lie below m_lOffset.
    m_lRangeEnd = m_bRange ? lRangeEnd : lOffset;
    EndDialog(IDOK);
}
