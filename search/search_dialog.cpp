/*
 * Keeps one working string, m_bytes and m_nLength, behind two edit fields. A change the user makes
 * in one field is converted to bytes and written to the other, whose notification is swallowed by
 * a one-shot flag so that the two do not answer each other for ever. OnInitDialog loads the string
 * and options from the program-wide state, and OnOK stores them.
 */
#include "search/search_dialog.h"

// program
#include "res/resource_ids.h"
#include "search/hex_field.h"

// std
#include <cstring>
#include <string>

namespace {

constexpr int kTextField = IDC_FIND_TEXT;
constexpr int kHexField = IDC_FIND_HEX;
constexpr int kMatchCase = IDC_FIND_MATCH_CASE;
// The radio button calls treat kUp and kDown as the ends of an ID range, so kUp must stay the
// lower.
constexpr int kUp = IDC_FIND_UP;
constexpr int kDown = IDC_FIND_DOWN;

}  // namespace

BEGIN_MESSAGE_MAP(CSearchDialog, CModalDialog)
ON_EN_CHANGE(kTextField, OnTextChange)
ON_EN_UPDATE(kHexField, OnHexUpdate)
END_MESSAGE_MAP()

CSearchDialog::CSearchDialog()
    : CModalDialog(IDD_FIND),
      m_bytes{},
      m_nLength(0),
      m_szTextField{},
      m_szHexField{},
      m_bIgnoreTextChange(FALSE),
      m_bIgnoreHexChange(FALSE) {}

void CSearchDialog::ShowAsText() {
    BytesToText(m_bytes, m_nLength, m_szTextField);
    m_bIgnoreTextChange = TRUE;
    SetDlgItemText(kTextField, m_szTextField);
}

void CSearchDialog::ShowAsHex() {
    BytesToHex(m_bytes, m_nLength, m_szHexField);
    m_bIgnoreHexChange = TRUE;
    SetDlgItemText(kHexField, m_szHexField);
}

BOOL CSearchDialog::OnInitDialog() {
    // Typing and pasting stop at the form of the longest string there can be.
    SendDlgItemMessage(kHexField, EM_LIMITTEXT, kHexFieldLimit);
    m_nLength = g_searchLength;
    std::memcpy(m_bytes, g_searchBytes, size_t(g_searchLength));
    ShowAsText();
    ShowAsHex();
    CheckDlgButton(kMatchCase, g_bMatchCase ? 1 : 0);
    CheckRadioButton(kUp, kDown, g_bSearchDown ? kDown : kUp);
    return TRUE;
}

void CSearchDialog::OnOK() {
    g_searchLength = m_nLength;
    std::memcpy(g_searchBytes, m_bytes, size_t(m_nLength));
    g_bMatchCase = IsDlgButtonChecked(kMatchCase) ? TRUE : FALSE;
    g_bSearchDown = GetCheckedRadioButton(kUp, kDown) == kDown ? 1 : 0;
    EndDialog(IDOK);
}

void CSearchDialog::OnTextChange() {
    // Reading back the dialog's own write would turn the byte 01, shown as '.', into 2E. The OK
    // button below is updated either way, which is how typing in the hexadecimal field enables it.
    if (m_bIgnoreTextChange) {
        m_bIgnoreTextChange = FALSE;
    } else {
        // The count includes the terminating null, so an edit of the text yields at most 255
        // bytes.
        int n = GetDlgItemText(kTextField, m_szTextField, kMaxSearchBytes);
        m_nLength = short(n);
        std::memcpy(m_bytes, m_szTextField, size_t(n));
        ShowAsHex();
    }
    if (CWnd* pOK = GetDlgItem(IDOK))
        pOK->EnableWindow(m_nLength != 0);
}

void CSearchDialog::OnHexUpdate() {
    if (m_bIgnoreHexChange) {
        m_bIgnoreHexChange = FALSE;
        return;
    }
    GetDlgItemText(kHexField, m_szHexField, sizeof m_szHexField);
    long lCaret = LOWORD(SendDlgItemMessage(kHexField, EM_GETSEL));

    // The corrected text goes back into the field, whose notification of that write comes
    // here again and converts it; the caret is placed after that.
    std::string text = m_szHexField;
    int nBeeps = 0;
    // Typing 414 gives "41 4" and moves lCaret from 3 to 4. The nested call must find nothing left
    // to correct, or the writes would not end.
    if (CorrectHexText(text, lCaret, &nBeeps)) {
        for (int i = 0; i < nBeeps; ++i) MessageBeep(MB_ICONEXCLAMATION);
        SetDlgItemText(kHexField, text.c_str());
        SendDlgItemMessage(kHexField, EM_SETSEL, 0, MAKELPARAM(WORD(lCaret), WORD(lCaret)));
        return;
    }
    m_nLength = short(HexToBytes(m_szHexField, m_bytes));
    ShowAsText();
}
