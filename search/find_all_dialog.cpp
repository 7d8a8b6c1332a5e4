/*
 * Runs a pattern search over the target's file and shows the result in a list box that is given a
 * row count but no text. Search hands a CFindAllScan to m_runner; Tick and the end of the search
 * both go through ShowCount, which brings the labels, the row count and the target's marks in line
 * with m_list. FormatRow makes row text on request from the file's present bytes. While m_bShown
 * is set the target marks from m_list, so the list is withdrawn before it is refilled or
 * destroyed.
 */
#include "search/find_all_dialog.h"

// program
#include "res/resource_ids.h"
#include "search/find_state.h"
#include "shell/state/display_state.h"
#include "store/message.h"

// platform
#include "platform/kernel/wsprintf.h"

// std
#include <algorithm>
#include <climits>
#include <cstring>

namespace {

constexpr int kTextField = IDC_PATTERN_TEXT;
constexpr int kHexField = IDC_PATTERN_HEX;
constexpr int kMatchCase = IDC_PATTERN_MATCH_CASE;
constexpr int kWholeFile = IDC_SCOPE_FILE;
constexpr int kSelection = IDC_SCOPE_SELECTION;
constexpr int kCount = IDC_FIND_ALL_COUNT;
constexpr int kProgress = IDC_FIND_ALL_PROGRESS;
constexpr int kList = IDC_FIND_ALL_LIST;

// Bytes of a match shown in its row.
constexpr long kRowBytes = 8;

}  // namespace

BEGIN_MESSAGE_MAP(CFindAllDialog, CModalDialog)
ON_EN_CHANGE(kTextField, OnTextChange)
ON_EN_UPDATE(kHexField, OnHexUpdate)
ON_CONTROL(LBN_DBLCLK, kList, OnListDblClk)
ON_MESSAGE(WM_GETLISTROWTEXT, OnGetRowText)
END_MESSAGE_MAP()

CFindAllDialog::CFindAllDialog(CFindTarget& target)
    : CModalDialog(IDD_FIND_ALL),
      m_target(target),
      m_fields(kTextField, kHexField),
      m_runner(*this, target, kProgress, &Tick, this) {}

// The target was given the address of m_list, a member destroyed right after this body, so the
// marks are withdrawn first. A target that is gone is not called.
CFindAllDialog::~CFindAllDialog() {
    if (m_bShown && !m_target.IsGone())
        m_target.ShowMatches(nullptr);
}

BOOL CFindAllDialog::TargetGone() {
    if (!m_target.IsGone())
        return FALSE;
    m_bShown = FALSE;
    EndDialog(IDCANCEL);
    return TRUE;
}

BOOL CFindAllDialog::OnInitDialog() {
    BYTEPATTERN initial = g_findPattern;
    if (initial.nCount == 0)
        initial = PatternOfBytes(g_searchBytes, g_searchLength);
    m_fields.Init(*this, initial);
    CheckDlgButton(kMatchCase, g_bFindMatchCase ? 1 : 0);
    CheckRadioButton(kWholeFile, kSelection, kWholeFile);
    if (CWnd* p = GetDlgItem(kSelection))
        p->EnableWindow(m_target.GetSelection(nullptr, nullptr));
    UpdateButtons();
    return TRUE;
}

void CFindAllDialog::UpdateButtons() {
    if (CWnd* pOK = GetDlgItem(IDOK))
        pOK->EnableWindow(m_fields.Pattern().nCount != 0 && !m_runner.IsRunning());
}

void CFindAllDialog::OnTextChange() {
    if (m_fields.OnTextChange(*this))
        UpdateButtons();
}

void CFindAllDialog::OnHexUpdate() {
    if (m_fields.OnHexUpdate(*this))
        UpdateButtons();
}

void CFindAllDialog::OnOK() {
    // Enter on the list goes to its row; anywhere else it searches.
    CWnd* pList = GetDlgItem(kList);
    if (pList && ::GetFocus() == pList->GetSafeHwnd() && m_list.GetCount() > 0) {
        GoToSelectedRow();
        return;
    }
    // Messages handled while a scan runs can bring a second IDOK here; starting again would reset
    // the list that the running scan is appending to.
    if (!m_runner.IsRunning() && m_fields.Pattern().nCount > 0)
        Search();
}

void CFindAllDialog::OnCancel() {
    // A stop leaves the dialog open: Search gets control back from Run and shows the matches kept
    // so far. It takes another cancel, with no scan running, to close.
    if (m_runner.IsRunning()) {
        m_runner.Stop();
        return;
    }
    EndDialog(IDCANCEL);
}

void CFindAllDialog::OnListDblClk() {
    GoToSelectedRow();
}

void CFindAllDialog::GoToSelectedRow() {
    if (TargetGone())
        return;
    const long nRow = long(SendDlgItemMessage(kList, LB_GETCURSEL));
    if (nRow < 0 || nRow >= m_list.GetCount())
        return;
    // The length comes from the list, not from the fields, since the pattern may have been edited
    // after the scan.
    m_target.SelectMatch(m_list.GetAt(nRow), m_list.GetLength());
}

void CFindAllDialog::Tick(void* pContext) {
    static_cast<CFindAllDialog*>(pContext)->ShowCount();
}

void CFindAllDialog::ShowCount() {
    const long n = m_list.GetCount();
    char sz[96];
    wsprintf(sz, n == 1 ? "%ld match" : "%ld matches", n);
    SetDlgItemText(kCount, sz);
    char szCaption[128];
    wsprintf(szCaption, "Buscar todo: %s", sz);
    SetWindowText(szCaption);
    // The list box counts its rows in an int.
    SendDlgItemMessage(kList, LB_SETCOUNT, WPARAM(std::min<long>(n, INT_MAX)));
    m_target.ShowMatches(&m_list);
    m_bShown = TRUE;
}

void CFindAllDialog::Search() {
    if (TargetGone())
        return;
    const BYTEPATTERN pattern = m_fields.Pattern();
    const BOOL bMatchCase = IsDlgButtonChecked(kMatchCase) ? TRUE : FALSE;
    // Stored before the scan, so a stopped or failed one still leaves the pattern and case choice
    // for the next time the dialog opens.
    g_findPattern = pattern;
    g_bFindMatchCase = bMatchCase;

    CByteFile& file = m_target.File();
    long lFrom = 0, lTo = file.m_lLength;
    long lFirst, lLast;
    if (GetCheckedRadioButton(kWholeFile, kSelection) == kSelection &&
        m_target.GetSelection(&lFirst, &lLast)) {
        lFrom = lFirst;
        // GetSelection's last offset is inclusive and the scan's end is not: a selection of 10 to
        // 20 gives 10 and 21, eleven bytes, room for five matches of two.
        lTo = lLast + 1;
    }

    // The old list goes before the new one is made.
    if (m_bShown)
        m_target.ShowMatches(nullptr);
    m_bShown = FALSE;
    // The rows go too, because the scan's constructor resets m_list and would leave them with no
    // matches behind them.
    SendDlgItemMessage(kList, LB_SETCOUNT, 0);
    CScanRunner::RESULT result;
    {
        CFindAllScan scan(file, pattern, bMatchCase, lFrom, lTo, m_list);
        UpdateButtons();
        try {
            result = m_runner.Run(scan, m_list, FALSE);
        } catch (const CFileException& e) {
            ReportFileError(m_target.GetPath(), e);
            result = CScanRunner::kStopped;
        } catch (const CMemoryException&) {
            ShowMessage(MB_ICONEXCLAMATION, "Out of memory: the list keeps the first %ld matches",
                        m_list.GetCount());
            result = CScanRunner::kStopped;
        }
    }
    // No ShowCount here: it would call ShowMatches on a target that has gone.
    if (result == CScanRunner::kGone) {
        m_bShown = FALSE;
        return;
    }
    UpdateButtons();
    ShowCount();
    if (m_list.GetCount() > 0) {
        SendDlgItemMessage(kList, LB_SETCURSEL, 0);
        GotoDlgCtrl(GetDlgItem(kList));
    }
}

// cchMax must be at least 1, since the last character of szRow is set to zero whatever the length;
// longer text is cut there. The longest row, 19 offset digits, eight bytes at three characters
// each and the dots, stays well within sz.
void CFindAllDialog::FormatRow(long nIndex, char* szRow, int cchMax) {
    const long lOffset = m_list.GetAt(nIndex);
    char sz[128];
    int n = wsprintf(sz, g_bDecimal ? "%08ld " : "%08lX ", lOffset);
    CByteFile& file = m_target.File();
    const long lCount = std::min<long>({m_list.GetLength(), kRowBytes, file.m_lLength - lOffset});
    BYTE bytes[kRowBytes];
    try {
        file.ReadSpan(lOffset, lCount, bytes);
    } catch (const CFileException&) {
        // A row is drawn again later; the offset alone says where the match is.
        std::strncpy(szRow, sz, size_t(cchMax));
        szRow[cchMax - 1] = '\0';
        return;
    }
    static const char kDigits[] = "0123456789ABCDEF";
    for (long i = 0; i < lCount; ++i) {
        sz[n++] = ' ';
        sz[n++] = kDigits[bytes[i] >> 4];
        sz[n++] = kDigits[bytes[i] & 15];
    }
    if (m_list.GetLength() > kRowBytes) {
        std::memcpy(sz + n, " ...", 4);
        n += 4;
    }
    sz[n] = '\0';
    std::strncpy(szRow, sz, size_t(cchMax));
    szRow[cchMax - 1] = '\0';
}

LRESULT CFindAllDialog::OnGetRowText(WPARAM, LPARAM lParam) {
    auto* pRow = reinterpret_cast<LISTROWTEXT*>(lParam);
    // TargetGone is asked last, for a valid request only, because it may end the dialog. FormatRow
    // needs the file, so a gone target leaves the row text untouched.
    if (pRow && pRow->cchTextMax > 0 && pRow->nRow >= 0 && pRow->nRow < m_list.GetCount() &&
        !TargetGone())
        FormatRow(pRow->nRow, pRow->lpszText, pRow->cchTextMax);
    return 0;
}
