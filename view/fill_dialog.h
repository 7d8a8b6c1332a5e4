#pragma once
// CFillDialog: the pattern of a fill, typed as hexadecimal bytes in a field corrected as the
// search dialog's is; OK only while it holds at least one byte.

// program
#include "search/search_state.h"

// platform
#include "platform/afx/dialog.h"

class CFillDialog : public CModalDialog {
public:
    // lCount: the number of bytes the fill covers, shown above the field.
    explicit CFillDialog(long lCount);

    BYTE m_pattern[kMaxSearchBytes];
    int m_nLength;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnHexUpdate();

    DECLARE_MESSAGE_MAP()

private:
    long m_lCount;
};
