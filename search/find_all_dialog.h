#pragma once
// CFindAllDialog: finds every match of a pattern in the file or the selection and lists them,
// the offset of each in the window's radix and its first bytes; a double-click or Enter on a
// row selects that match in the document. The scan shows its progress and can be stopped,
// keeping what it found; while the dialog is open the document marks the matches.

// program
#include "search/find_target.h"
#include "search/pattern_fields.h"
#include "search/scan_runner.h"

// platform
#include "platform/afx/dialog.h"

class CFindAllDialog : public CModalDialog {
public:
    explicit CFindAllDialog(CFindTarget& target);
    ~CFindAllDialog() override;

    const CMatchList& Matches() const { return m_list; }
    // The row text of match nIndex: its offset and first bytes.
    void FormatRow(long nIndex, char* szRow, int cchMax);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnTextChange();
    void OnHexUpdate();
    void OnListDblClk();
    LRESULT OnGetRowText(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()

private:
    // The document went away: the dialog ends, touching nothing of it.
    BOOL TargetGone();
    void Search();
    void GoToSelectedRow();
    void UpdateButtons();
    // The count, in the label, the caption and the list; the document's marks repainted.
    void ShowCount();
    static void Tick(void* pContext);

    CFindTarget& m_target;
    CPatternFields m_fields;
    CMatchList m_list;
    CScanRunner m_runner;
    BOOL m_bShown = FALSE;  // the target marks our list
};
