/*
 * Keeps one pattern in step with two edit fields. A change in either field is converted into
 * m_pattern, which is then written to the other field. Such a write raises a notification of its
 * own, and the ignore flags absorb it so that the fields do not rewrite each other endlessly.
 */
#include "search/pattern_fields.h"

// program
#include "search/hex_field.h"

// std
#include <cstring>
#include <string>

void CPatternFields::Init(CDialog& dialog, const BYTEPATTERN& pattern) {
    dialog.SendDlgItemMessage(m_nHexField, EM_LIMITTEXT, kHexFieldLimit);
    m_pattern = pattern;
    ShowAsText(dialog);
    ShowAsHex(dialog);
}

void CPatternFields::ShowAsText(CDialog& dialog) {
    char sz[kMaxSearchBytes + 1];
    PatternToText(m_pattern, sz);
    // Set before the write, because the field notifies while SetDlgItemText is still running.
    m_bIgnoreTextChange = TRUE;
    dialog.SetDlgItemText(m_nTextField, sz);
}

void CPatternFields::ShowAsHex(CDialog& dialog) {
    char sz[3 * kMaxSearchBytes + 1];
    PatternToHex(m_pattern, sz);
    m_bIgnoreHexChange = TRUE;
    dialog.SetDlgItemText(m_nHexField, sz);
}

BOOL CPatternFields::OnTextChange(CDialog& dialog) {
    if (m_bIgnoreTextChange) {
        m_bIgnoreTextChange = FALSE;
        return TRUE;
    }
    char sz[kMaxSearchBytes + 1];
    const int n = dialog.GetDlgItemText(m_nTextField, sz, kMaxSearchBytes);
    m_pattern = PatternOfBytes(reinterpret_cast<const BYTE*>(sz), n);
    ShowAsHex(dialog);
    return TRUE;
}

BOOL CPatternFields::OnHexUpdate(CDialog& dialog) {
    // This text was made from m_pattern, so there is nothing to convert back.
    if (m_bIgnoreHexChange) {
        m_bIgnoreHexChange = FALSE;
        return FALSE;
    }
    char sz[1024];
    dialog.GetDlgItemText(m_nHexField, sz, sizeof sz);
    long lCaret = LOWORD(dialog.SendDlgItemMessage(m_nHexField, EM_GETSEL));
    std::string text = sz;
    int nBeeps = 0;
    if (CorrectHexText(text, lCaret, &nBeeps, TRUE)) {
        // The ignore flag stays clear here, so the nested call finds a text needing no correction
        // and updates the pattern.
        for (int i = 0; i < nBeeps; ++i) MessageBeep(MB_ICONEXCLAMATION);
        // The field's notification of this write comes here again and converts it.
        dialog.SetDlgItemText(m_nHexField, text.c_str());
        // Must follow the write, which resets the caret; equal ends give a caret without a
        // selection.
        dialog.SendDlgItemMessage(m_nHexField, EM_SETSEL, 0,
                                  MAKELPARAM(WORD(lCaret), WORD(lCaret)));
        return FALSE;
    }
    // The corrector changed nothing, so sz still equals the checked text.
    m_pattern = HexToPattern(sz);
    ShowAsText(dialog);
    return TRUE;
}
