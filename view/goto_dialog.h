#pragma once
// CGoToDialog: the modal go to dialog. One field takes the offset, the second ("hasta"), when
// filled, the last byte of a range to select. Text that is no offset of the file is refused
// with a message, and the dialog stays open on the field at fault.

// platform
#include "platform/afx/dialog.h"

class CGoToDialog : public CModalDialog {
public:
    // lCaret is what +N and -N in the first field count from; lLength the file's length.
    CGoToDialog(long lCaret, long lLength);

    // After IDOK: the offset, and with m_bRange the range's other end.
    long m_lOffset = 0;
    long m_lRangeEnd = 0;
    BOOL m_bRange = FALSE;

protected:
    void OnOK() override;

private:
    // Reads and parses one field; on a refusal tells the user and puts the focus back on it.
    BOOL ReadField(int nID, long lBase, BOOL bMayBeEmpty, long& lOffset, BOOL& bEmpty);

    long m_lCaret;
    long m_lLength;
};
