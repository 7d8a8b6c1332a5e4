#pragma once
// CSearchDialog: the modal dialog in which the user enters the search string, as text or as
// hexadecimal byte values, and its two options. Both fields follow each other while the user
// types. It works on a copy of the program-wide search state and writes it back only on OK.

// program
#include "search/search_state.h"

// platform
#include "platform/afx/dialog.h"

class CSearchDialog : public CModalDialog {
public:
    CSearchDialog();

    // Fill a field with the form of the working string; each sets the field's one-shot flag
    // first, so that the field's notification of the dialog's own write does nothing.
    void ShowAsText();
    void ShowAsHex();

    BYTE m_bytes[kMaxSearchBytes];
    short m_nLength;
    char m_szTextField[kMaxSearchBytes + 1];
    char m_szHexField[1024];
    BOOL m_bIgnoreTextChange;
    BOOL m_bIgnoreHexChange;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnTextChange();
    void OnHexUpdate();

    DECLARE_MESSAGE_MAP()
};
