#pragma once
// CReplaceDialog: replaces matches of a pattern with bytes of the same length, one at a time
// (Reemplazar replaces the match the dialog selected and goes on to the next) or all of them
// in the file or the selection at once (Reemplazar todo, one edit, the count told at the end).
// A wildcard in the replacement keeps the byte the match had.

// program
#include "search/find_target.h"
#include "search/pattern_fields.h"
#include "search/scan_runner.h"

// platform
#include "platform/afx/dialog.h"

class CReplaceDialog : public CModalDialog {
public:
    explicit CReplaceDialog(CFindTarget& target);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;  // Buscar siguiente
    void OnCancel() override;
    void OnFindTextChange();
    void OnFindHexUpdate();
    void OnWithTextChange();
    void OnWithHexUpdate();
    void OnReplace();
    void OnReplaceAll();

    DECLARE_MESSAGE_MAP()

private:
    // The range searched: the whole file, or the selection the dialog opened with.
    void GetRange(long* plFrom, long* plTo) const;
    // Whether the document's selection is a match: the one the dialog selected last, or one
    // selected otherwise (by find all); it becomes m_lCurrent.
    BOOL HasCurrentMatch();
    // Selects the first match from lFrom on; FALSE when there is none (told) or the scan was
    // stopped or the dialog went away (*pbGone).
    BOOL FindFrom(long lFrom, BOOL* pbGone);
    // The lengths agree and the file may be written; otherwise the user is told.
    BOOL CheckReplacement();
    void Remember();
    void UpdateButtons();

    CFindTarget& m_target;
    CPatternFields m_find;
    CPatternFields m_with;
    CScanRunner m_runner;
    BOOL m_bHadSelection = FALSE;
    long m_lSelFirst = 0;
    long m_lSelLast = 0;
    long m_lCurrent = -1;  // the match the dialog selected last
};
