/*
 * Collects a fill pattern typed as hexadecimal. Every update of the field either puts corrected
 * text back or converts the text into m_pattern and m_nLength, never both in one pass. The length
 * then decides whether OK is enabled and whether OnOK closes the dialog.
 */
#include "view/fill_dialog.h"

// program
#include "res/resource_ids.h"
#include "search/hex_field.h"

// platform
#include "platform/kernel/wsprintf.h"

// std
#include <string>

BEGIN_MESSAGE_MAP(CFillDialog, CModalDialog)
ON_EN_UPDATE(IDC_FILL_HEX, OnHexUpdate)
END_MESSAGE_MAP()

CFillDialog::CFillDialog(long lCount)
    : CModalDialog(IDD_FILL), m_pattern{}, m_nLength(0), m_lCount(lCount) {}

BOOL CFillDialog::OnInitDialog() {
    SendDlgItemMessage(IDC_FILL_HEX, EM_LIMITTEXT, kHexFieldLimit);
    char szRange[64];
    wsprintf(szRange, "%ld bytes", m_lCount);
    SetDlgItemText(IDC_FILL_RANGE, szRange);
    // The constructor sets the length to 0, so OK starts disabled until an update converts a byte.
    if (CWnd* pOK = GetDlgItem(IDOK))
        pOK->EnableWindow(FALSE);
    return TRUE;
}

void CFillDialog::OnOK() {
    if (m_nLength > 0)
        EndDialog(IDOK);
}

void CFillDialog::OnHexUpdate() {
    char szHex[kHexFieldLimit + 8];
    GetDlgItemText(IDC_FILL_HEX, szHex, sizeof szHex);
    // Read before the rewrite below, because setting an edit field's text resets its selection.
    long lCaret = LOWORD(SendDlgItemMessage(IDC_FILL_HEX, EM_GETSEL));
    // The corrected text goes back into the field, whose notification of that write comes
    // here again and converts it.
    std::string text = szHex;
    int nBeeps = 0;
    if (CorrectHexText(text, lCaret, &nBeeps)) {
        for (int i = 0; i < nBeeps; ++i) MessageBeep(MB_ICONEXCLAMATION);
        SetDlgItemText(IDC_FILL_HEX, text.c_str());
        SendDlgItemMessage(IDC_FILL_HEX, EM_SETSEL, 0, MAKELPARAM(WORD(lCaret), WORD(lCaret)));
        return;
    }
    m_nLength = HexToBytes(szHex, m_pattern);
    if (CWnd* pOK = GetDlgItem(IDOK))
        pOK->EnableWindow(m_nLength > 0);
}
