/*
 * Fills two list boxes with the same document windows and turns the choice into results the caller
 * reads once the dialog has closed. Each row carries its index into m_docs as item data, and
 * Chosen maps a selection back to a window through it. OnChoice keeps the buttons in step with the
 * selections, while OnOK and OnOpenFile read the lists again before they end the dialog with IDOK
 * or kOpenFile.
 */
#include "shell/compare_dialog.h"

// program
#include "res/resource_ids.h"
#include "shell/dump_frame.h"

// platform
#include "platform/afx/file_dialog.h"

// std
#include <algorithm>

namespace {

constexpr int kFirstList = IDC_COMPARE_FIRST;
constexpr int kSecondList = IDC_COMPARE_SECOND;

}  // namespace

const int CCompareDialog::kOpenFile = IDC_COMPARE_OPEN_FILE;

BEGIN_MESSAGE_MAP(CCompareDialog, CModalDialog)
ON_BN_CLICKED(IDC_COMPARE_OPEN_FILE, OnOpenFile)
ON_CONTROL(LBN_SELCHANGE, IDC_COMPARE_FIRST, OnChoice)
ON_CONTROL(LBN_SELCHANGE, IDC_COMPARE_SECOND, OnChoice)
END_MESSAGE_MAP()

CCompareDialog::CCompareDialog(std::vector<HWND> docs, HWND hActive)
    : CModalDialog(IDD_COMPARE), m_docs(std::move(docs)), m_hActive(hActive) {}

BOOL CCompareDialog::OnInitDialog() {
    // Windows of files with the same name show their paths, so that the two can be told apart.
    std::vector<std::string> titles;
    // The titles are gathered first because the test for duplicates below needs the whole set.
    for (HWND h : m_docs) {
        char szTitle[256] = {};
        ::GetWindowText(h, szTitle, sizeof szTitle);
        titles.emplace_back(szTitle);
    }
    for (size_t i = 0; i < m_docs.size(); ++i) {
        std::string text = titles[i];
        if (std::count(titles.begin(), titles.end(), titles[i]) > 1)
            if (auto* pDoc = dynamic_cast<CDumpFrame*>(CWnd::FromHandlePermanent(m_docs[i])))
                text = pDoc->m_view.m_path;
        for (int nList : {kFirstList, kSecondList}) {
            // LB_ADDSTRING returns the row the text landed in, which in a sorted list need not be
            // i, so the index is stored with the row.
            LRESULT n = SendDlgItemMessage(nList, LB_ADDSTRING, 0, LPARAM(text.c_str()));
            SendDlgItemMessage(nList, LB_SETITEMDATA, WPARAM(n), LPARAM(i));
        }
    }
    // The active window first, the next one second.
    const auto it = std::find(m_docs.begin(), m_docs.end(), m_hActive);
    // With three windows and the last one active, nFirst is 2 and the second list gets (2 + 1) % 3
    // = 0. With a single window the second list stays unselected.
    const size_t nFirst = it == m_docs.end() ? 0 : size_t(it - m_docs.begin());
    SendDlgItemMessage(kFirstList, LB_SETCURSEL, WPARAM(nFirst));
    if (m_docs.size() > 1)
        SendDlgItemMessage(kSecondList, LB_SETCURSEL, WPARAM((nFirst + 1) % m_docs.size()));
    // LB_SETCURSEL sends no LBN_SELCHANGE, so the buttons get their first state here.
    OnChoice();
    return TRUE;
}

void CCompareDialog::OnChoice() {
    const HWND hFirst = Chosen(kFirstList);
    const HWND hSecond = Chosen(kSecondList);
    if (CWnd* pOK = GetDlgItem(IDOK))
        pOK->EnableWindow(hFirst && hSecond && hFirst != hSecond);
    if (CWnd* pOpen = GetDlgItem(IDC_COMPARE_OPEN_FILE))
        pOpen->EnableWindow(hFirst != HWND());
}

// Null when nothing is selected, since LB_GETCURSEL is then negative, or when the item data is no
// index into m_docs.
HWND CCompareDialog::Chosen(int nList) {
    const LRESULT n = SendDlgItemMessage(nList, LB_GETCURSEL);
    if (n < 0)
        return HWND();
    const LRESULT i = SendDlgItemMessage(nList, LB_GETITEMDATA, WPARAM(n));
    return i >= 0 && size_t(i) < m_docs.size() ? m_docs[size_t(i)] : HWND();
}

void CCompareDialog::OnOK() {
    m_hFirst = Chosen(kFirstList);
    m_hSecond = Chosen(kSecondList);
    // OK is greyed then; Enter on a list still comes here.
    if (!m_hFirst || !m_hSecond || m_hFirst == m_hSecond)
        return;
    EndDialog(IDOK);
}

void CCompareDialog::OnOpenFile() {
    m_hFirst = Chosen(kFirstList);
    if (!m_hFirst)
        return;
    CFileDialog dlg(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST, "All Files (*.*)|*.*||");
    if (dlg.DoModal() != IDOK)
        return;
    // Set only after the file dialog was confirmed; cancelling it leaves this dialog open.
    m_strPath = dlg.GetPathName();
    EndDialog(kOpenFile);
}
