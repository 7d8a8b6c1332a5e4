/*
 * Connects two pairs of text and hexadecimal fields, for the find and replacement patterns, to
 * searches and edits of the document behind m_target. Scans go through m_runner, which handles
 * messages while it works, so a button handler can be entered in the middle of a scan; the ones
 * that start work return at once then. m_lCurrent links the single steps: FindFrom sets it,
 * HasCurrentMatch tests it against the document's selection, and OnReplace changes bytes only when
 * that test holds. After kGone the handlers leave without touching the target.
 */
#include "search/replace_dialog.h"

// program
#include "res/resource_ids.h"
#include "search/find_state.h"
#include "store/message.h"

// platform
#include "platform/kernel/wsprintf.h"

// std
#include <algorithm>

namespace {

constexpr int kFindText = IDC_PATTERN_TEXT;
constexpr int kFindHex = IDC_PATTERN_HEX;
constexpr int kWithText = IDC_REPLACEMENT_TEXT;
constexpr int kWithHex = IDC_REPLACEMENT_HEX;
constexpr int kMatchCase = IDC_PATTERN_MATCH_CASE;
constexpr int kWholeFile = IDC_SCOPE_FILE;
constexpr int kSelection = IDC_SCOPE_SELECTION;
constexpr int kProgress = IDC_REPLACE_PROGRESS;
constexpr int kReplace = IDC_REPLACE_ONE;
constexpr int kReplaceAll = IDC_REPLACE_ALL;

}  // namespace

BEGIN_MESSAGE_MAP(CReplaceDialog, CModalDialog)
ON_EN_CHANGE(kFindText, OnFindTextChange)
ON_EN_UPDATE(kFindHex, OnFindHexUpdate)
ON_EN_CHANGE(kWithText, OnWithTextChange)
ON_EN_UPDATE(kWithHex, OnWithHexUpdate)
ON_COMMAND(kReplace, OnReplace)
ON_COMMAND(kReplaceAll, OnReplaceAll)
END_MESSAGE_MAP()

CReplaceDialog::CReplaceDialog(CFindTarget& target)
    : CModalDialog(IDD_REPLACE),
      m_target(target),
      m_find(kFindText, kFindHex),
      m_with(kWithText, kWithHex),
      m_runner(*this, target, kProgress, nullptr, nullptr) {}

BOOL CReplaceDialog::OnInitDialog() {
    BYTEPATTERN initial = g_findPattern;
    if (initial.nCount == 0)
        initial = PatternOfBytes(g_searchBytes, g_searchLength);
    m_find.Init(*this, initial);
    m_with.Init(*this, g_replacePattern);
    CheckDlgButton(kMatchCase, g_bFindMatchCase ? 1 : 0);
    // Taken once, at opening, because each match FindFrom selects takes the place of the
    // document's selection; GetRange would otherwise shrink to the last match.
    m_bHadSelection = m_target.GetSelection(&m_lSelFirst, &m_lSelLast);
    CheckRadioButton(kWholeFile, kSelection, kWholeFile);
    if (CWnd* p = GetDlgItem(kSelection))
        p->EnableWindow(m_bHadSelection);
    UpdateButtons();
    return TRUE;
}

void CReplaceDialog::UpdateButtons() {
    const BOOL bFind = m_find.Pattern().nCount != 0 && !m_runner.IsRunning();
    for (int nId : {int(IDOK), kReplace, kReplaceAll})
        if (CWnd* p = GetDlgItem(nId))
            p->EnableWindow(bFind);
}

void CReplaceDialog::OnFindTextChange() {
    if (m_find.OnTextChange(*this))
        UpdateButtons();
}

void CReplaceDialog::OnFindHexUpdate() {
    if (m_find.OnHexUpdate(*this))
        UpdateButtons();
}

// Of the two patterns only the find pattern decides whether the buttons are enabled, so nothing is
// updated here; a replacement of the wrong length is told when a replace button is pressed.
void CReplaceDialog::OnWithTextChange() {
    m_with.OnTextChange(*this);
}

void CReplaceDialog::OnWithHexUpdate() {
    m_with.OnHexUpdate(*this);
}

// While a scan runs, cancelling only raises the runner's stop flag: Run returns kStopped and the
// dialog stays open. With no scan running it closes the dialog.
void CReplaceDialog::OnCancel() {
    if (m_runner.IsRunning()) {
        m_runner.Stop();
        return;
    }
    EndDialog(IDCANCEL);
}

// Called after the find pattern is known not to be empty and before the scan, so the patterns
// outlast the dialog even when nothing is found.
void CReplaceDialog::Remember() {
    g_findPattern = m_find.Pattern();
    g_replacePattern = m_with.Pattern();
    g_bFindMatchCase = IsDlgButtonChecked(kMatchCase) ? TRUE : FALSE;
}

void CReplaceDialog::GetRange(long* plFrom, long* plTo) const {
    *plFrom = 0;
    *plTo = m_target.File().m_lLength;
    // m_lSelLast is the last byte selected, while *plTo is one past the end: a selection of 10 to
    // 19 gives the range 10 to 20. The minimum keeps the end within the file's present length.
    if (m_bHadSelection && GetCheckedRadioButton(kWholeFile, kSelection) == kSelection) {
        *plFrom = m_lSelFirst;
        *plTo = std::min(m_lSelLast + 1, *plTo);
    }
}

// The match in m_lCurrent counts while the selection covers exactly its bytes with the caret on
// the last one: for 4 bytes at 100, a selection of 100 to 103 and the caret at 103. Otherwise
// m_lCurrent is dropped and the selected bytes themselves are compared with the pattern.
BOOL CReplaceDialog::HasCurrentMatch() {
    const long n = m_find.Pattern().nCount;
    long lFirst, lLast;
    const BOOL bSelection = m_target.GetSelection(&lFirst, &lLast);
    const long lCaret = m_target.GetCaretOffset();
    if (m_lCurrent >= 0) {
        const long lCurrentLast = m_lCurrent + n - 1;
        // A match of one byte is the caret alone.
        if (bSelection ? lFirst == m_lCurrent && lLast == lCurrentLast && lCaret == lCurrentLast
                       : m_lCurrent == lCurrentLast && lCaret == lCurrentLast)
            return TRUE;
        m_lCurrent = -1;
    }
    // A selection that is a match, as find all leaves one, is the current match as well.
    if (!bSelection || lLast - lFirst + 1 != n || lCaret != lLast)
        return FALSE;
    BYTE bytes[kMaxSearchBytes];
    try {
        m_target.File().ReadSpan(lFirst, n, bytes);
    } catch (const CFileException&) {
        return FALSE;
    }
    if (!PatternAgrees(m_find.Pattern(), IsDlgButtonChecked(kMatchCase) ? TRUE : FALSE, bytes))
        return FALSE;
    m_lCurrent = lFirst;
    return TRUE;
}

BOOL CReplaceDialog::FindFrom(long lFrom, BOOL* pbGone) {
    *pbGone = FALSE;
    long lRangeFrom, lTo;
    GetRange(&lRangeFrom, &lTo);
    // A caret before the range starts the search at the range's beginning; one at or past its end
    // leaves nothing to scan, which is told as not found.
    lFrom = std::max(lFrom, lRangeFrom);
    CMatchList list;
    // A read error leaves this value in place, so that no "Not found" follows the error already
    // reported.
    CScanRunner::RESULT result = CScanRunner::kStopped;
    if (lFrom < lTo) {
        CFindAllScan scan(m_target.File(), m_find.Pattern(),
                          IsDlgButtonChecked(kMatchCase) ? TRUE : FALSE, lFrom, lTo, list);
        UpdateButtons();
        try {
            result = m_runner.Run(scan, list, TRUE);
        } catch (const CFileException& e) {
            ReportFileError(m_target.GetPath(), e);
        }
    }
    if (result == CScanRunner::kGone) {
        *pbGone = TRUE;
        return FALSE;
    }
    UpdateButtons();
    if (list.GetCount() > 0) {
        m_lCurrent = list.GetAt(0);
        m_target.SelectMatch(m_lCurrent, list.GetLength());
        return TRUE;
    }
    m_lCurrent = -1;
    if (result != CScanRunner::kStopped || lFrom >= lTo)
        ShowMessage(MB_ICONINFORMATION, "Not found");
    return FALSE;
}

void CReplaceDialog::OnOK() {
    if (m_target.IsGone()) {
        EndDialog(IDCANCEL);
        return;
    }
    if (m_runner.IsRunning() || m_find.Pattern().nCount == 0)
        return;
    Remember();
    BOOL bGone;
    // The search resumes behind the current match, not one byte into it: after 4 bytes at 100 it
    // goes on at 104, so a match overlapping the current one is passed over.
    const long lFrom =
        HasCurrentMatch() ? m_lCurrent + m_find.Pattern().nCount : m_target.GetCaretOffset();
    FindFrom(lFrom, &bGone);
}

BOOL CReplaceDialog::CheckReplacement() {
    const int nFind = m_find.Pattern().nCount;
    const int nWith = m_with.Pattern().nCount;
    if (nFind != nWith) {
        ShowMessage(MB_ICONEXCLAMATION,
                    "The search string has %d bytes and the replacement %d: both must have the "
                    "same length",
                    nFind, nWith);
        return FALSE;
    }
    if (m_target.IsReadOnly()) {
        ShowMessage(MB_ICONINFORMATION, "This is a read-only file");
        return FALSE;
    }
    return TRUE;
}

void CReplaceDialog::OnReplace() {
    if (m_target.IsGone()) {
        EndDialog(IDCANCEL);
        return;
    }
    if (m_runner.IsRunning() || m_find.Pattern().nCount == 0 || !CheckReplacement())
        return;
    Remember();
    BOOL bGone;
    if (!HasCurrentMatch()) {
        // Nothing selected by the dialog yet: the first press finds the match to replace.
        FindFrom(m_target.GetCaretOffset(), &bGone);
        return;
    }
    const long n = m_find.Pattern().nCount;
    BYTE old[kMaxSearchBytes], now[kMaxSearchBytes];
    try {
        // ApplyReplacement works from the bytes the file has now, which fill the wildcard
        // positions; if they cannot be read, nothing is changed.
        m_target.File().ReadSpan(m_lCurrent, n, old);
    } catch (const CFileException& e) {
        ReportFileError(m_target.GetPath(), e);
        return;
    }
    ApplyReplacement(m_with.Pattern(), old, now);
    // Going on behind the new bytes keeps a replacement that itself matches, such as "AB" for "ab"
    // without match case, from being found again.
    const long lNext = m_lCurrent + n;
    m_target.ReplaceMatch(m_lCurrent, now, n);
    // bGone is not read because nothing follows; a step added here must test it first.
    FindFrom(lNext, &bGone);
}

void CReplaceDialog::OnReplaceAll() {
    if (m_target.IsGone()) {
        EndDialog(IDCANCEL);
        return;
    }
    if (m_runner.IsRunning() || m_find.Pattern().nCount == 0 || !CheckReplacement())
        return;
    Remember();
    long lFrom, lTo;
    GetRange(&lFrom, &lTo);
    CMatchList list;
    CScanRunner::RESULT result;
    {
        CFindAllScan scan(m_target.File(), m_find.Pattern(),
                          IsDlgButtonChecked(kMatchCase) ? TRUE : FALSE, lFrom, lTo, list);
        UpdateButtons();
        try {
            result = m_runner.Run(scan, list, FALSE);
        } catch (const CFileException& e) {
            ReportFileError(m_target.GetPath(), e);
            // A failed scan is handled like a stopped one, since its list may lack matches.
            result = CScanRunner::kStopped;
        } catch (const CMemoryException&) {
            ShowMessage(MB_ICONEXCLAMATION, "Out of memory: nothing was replaced");
            result = CScanRunner::kStopped;
        }
    }
    if (result == CScanRunner::kGone)
        return;
    UpdateButtons();
    // A stopped scan replaces nothing: half a replace all is not what was asked for.
    if (result == CScanRunner::kStopped) {
        SetDlgItemText(kProgress, "Stopped: nothing was replaced");
        return;
    }
    m_lCurrent = -1;
    if (list.GetCount() == 0) {
        ShowMessage(MB_ICONINFORMATION, "Not found");
        return;
    }
    if (!m_target.ReplaceAll(list, m_with.Pattern()))
        return;
    char sz[64];
    wsprintf(sz, list.GetCount() == 1 ? "%ld replacement" : "%ld replacements", list.GetCount());
    SetDlgItemText(kProgress, sz);
    ShowMessage(MB_ICONINFORMATION, "%s", sz);
}
