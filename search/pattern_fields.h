#pragma once
// CPatternFields: a pattern entered in two fields of a dialog that follow each other, as the
// search dialog's do: a text field, one byte per character, and a hexadecimal field that also
// takes "??" for a wildcard. The dialog passes the fields' notifications on.

// program
#include "search/byte_pattern.h"

// platform
#include "platform/afx/dialog.h"

class CPatternFields {
public:
    CPatternFields(int nTextField, int nHexField)
        : m_nTextField(nTextField), m_nHexField(nHexField) {}

    // Fills both fields from the pattern.
    void Init(CDialog& dialog, const BYTEPATTERN& pattern);
    // EN_CHANGE of the text field and EN_UPDATE of the hexadecimal one; TRUE when the pattern
    // may have changed.
    BOOL OnTextChange(CDialog& dialog);
    BOOL OnHexUpdate(CDialog& dialog);

    const BYTEPATTERN& Pattern() const { return m_pattern; }

private:
    void ShowAsText(CDialog& dialog);
    void ShowAsHex(CDialog& dialog);

    int m_nTextField;
    int m_nHexField;
    BYTEPATTERN m_pattern;
    BOOL m_bIgnoreTextChange = FALSE;
    BOOL m_bIgnoreHexChange = FALSE;
};
