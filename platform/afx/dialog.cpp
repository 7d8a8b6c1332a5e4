/*
 * Runs dialog windows built from templates through CDialog objects. Creation hands the object's
 * own pointer to DialogProc, which on WM_INITDIALOG attaches the object to the new window and then
 * calls OnInitDialog. The template and parent are stored first: Create uses them at once, while
 * CModalDialog keeps them from construction until DoModal. The item calls pass m_hWnd on to the
 * window system, so they need the window to exist.
 */
#include "platform/afx/dialog.h"

// platform
#include "platform/afx/app.h"

namespace {

// Looked up at each call, so a main window set later is found; null while there is no application
// or main window.
HWND mainWindowHandle() {
    CWnd* pMain = AfxGetMainWnd();
    return pMain ? pMain->GetSafeHwnd() : HWND();
}

}  // namespace

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_COMMAND(IDOK, OnOK)
ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog() {
    // Dialogs and common dialogs without a parent belong to the main window.
    ::SetModalOwnerHook(&mainWindowHandle);
}

CDialog::~CDialog() = default;

// A name is kept as a string, a number as a 16-bit ID. Null counts as a number and gives ID 0.
void CDialog::SetTemplate(LPCSTR lpszTemplateName) {
    m_bNamed = lpszTemplateName && !IS_INTRESOURCE(lpszTemplateName);
    if (m_bNamed)
        m_strTemplate = lpszTemplateName;
    else
        m_nTemplateID = WORD(uintptr_t(lpszTemplateName));
}

// For a named template the pointer leads into m_strTemplate, so the next SetTemplate may
// invalidate it.
LPCSTR CDialog::TemplateName() const {
    return m_bNamed ? m_strTemplate.c_str() : MAKEINTRESOURCE(m_nTemplateID);
}

// A parent object that has no window yet counts as no parent.
HWND CDialog::ParentHandle(CWnd* pParentWnd) const {
    if (pParentWnd && pParentWnd->GetSafeHwnd())
        return pParentWnd->GetSafeHwnd();
    return mainWindowHandle();
}

// FALSE leaves a message to the dialog manager. For WM_INITDIALOG the result instead tells it
// whether to set the initial focus itself.
BOOL CDialog::DialogProc(HWND hWnd, UINT message, WPARAM, LPARAM lParam) {
    if (message != WM_INITDIALOG)
        return FALSE;
    auto* pDialog = reinterpret_cast<CDialog*>(lParam);
    if (pDialog == nullptr)
        return TRUE;
    // From here on the window's messages go through the object's message maps first, and
    // what they leave to DefWindowProc reaches the dialog manager.
    if (CWnd::FromHandlePermanent(hWnd) != pDialog && !pDialog->SubclassWindow(hWnd))
        return TRUE;
    return pDialog->OnInitDialog();
}

BOOL CDialog::Create(LPCSTR lpszTemplateName, CWnd* pParentWnd) {
    // Refused before SetTemplate, so a live dialog keeps its stored template and parent.
    if (m_hWnd)
        return FALSE;
    SetTemplate(lpszTemplateName);
    m_pParentWnd = pParentWnd;
    HWND hParent = pParentWnd ? pParentWnd->GetSafeHwnd() : HWND();
    HWND hWnd = ::CreateDialogParam(AfxGetInstanceHandle(), TemplateName(), hParent,
                                    &CDialog::DialogProc, reinterpret_cast<LPARAM>(this));
    // DialogProc attaches the window while CreateDialogParam is still running, so a handle that
    // doesn't match m_hWnd means this object isn't attached to it.
    return hWnd && m_hWnd == hWnd;
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) {
    return Create(MAKEINTRESOURCE(nIDTemplate), pParentWnd);
}

BOOL CDialog::OnInitDialog() {
    return TRUE;
}

void CDialog::OnOK() {
    EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

void CDialog::EndDialog(int nResult) {
    if (m_hWnd)
        ::EndDialog(m_hWnd, nResult);
}

BOOL CDialog::PreTranslateMessage(MSG* pMsg) {
    if (!m_hWnd || !pMsg)
        return FALSE;
    // Only keyboard messages need the dialog keyboard; the rest dispatch as usual.
    if (pMsg->message < WM_KEYFIRST || pMsg->message > WM_KEYLAST)
        return FALSE;
    // TRUE means the message has been processed already, and CWinApp::Run must not dispatch it
    // again.
    return ::IsDialogMessage(m_hWnd, pMsg);
}

// The wrapper may be a temporary one, which the message loop deletes after the current message;
// don't store it.
CWnd* CDialog::GetDlgItem(int nID) const {
    return CWnd::FromHandle(::GetDlgItem(m_hWnd, nID));
}

void CDialog::SetDlgItemText(int nID, LPCSTR lpszString) {
    ::SetDlgItemText(m_hWnd, nID, lpszString);
}

int CDialog::GetDlgItemText(int nID, LPSTR lpStr, int nMaxCount) const {
    return ::GetDlgItemText(m_hWnd, nID, lpStr, nMaxCount);
}

void CDialog::SetDlgItemInt(int nID, UINT nValue, BOOL bSigned) {
    ::SetDlgItemInt(m_hWnd, nID, nValue, bSigned);
}

UINT CDialog::GetDlgItemInt(int nID, BOOL* lpTrans, BOOL bSigned) const {
    return ::GetDlgItemInt(m_hWnd, nID, lpTrans, bSigned);
}

void CDialog::CheckDlgButton(int nIDButton, UINT nCheck) {
    ::CheckDlgButton(m_hWnd, nIDButton, nCheck);
}

UINT CDialog::IsDlgButtonChecked(int nIDButton) const {
    return ::IsDlgButtonChecked(m_hWnd, nIDButton);
}

void CDialog::CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton) {
    ::CheckRadioButton(m_hWnd, nIDFirstButton, nIDLastButton, nIDCheckButton);
}

// IDs without a control are skipped and the lowest checked one wins: for 101 to 103 with only 102
// checked, the result is 102. None checked, or an empty range, gives 0.
int CDialog::GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton) const {
    for (int nID = nIDFirstButton; nID <= nIDLastButton; ++nID) {
        if (::GetDlgItem(m_hWnd, nID) && ::IsDlgButtonChecked(m_hWnd, nID))
            return nID;
    }
    return 0;
}

LRESULT CDialog::SendDlgItemMessage(int nID, UINT message, WPARAM wParam, LPARAM lParam) {
    return ::SendDlgItemMessage(m_hWnd, nID, message, wParam, lParam);
}

// TRUE marks wParam as a control's handle rather than a direction. The message also updates the
// default button, which setting the focus alone would not.
void CDialog::GotoDlgCtrl(CWnd* pWndCtrl) {
    if (pWndCtrl)
        ::SendMessage(m_hWnd, WM_NEXTDLGCTL, WPARAM(WORD(pWndCtrl->GetSafeHwnd())), TRUE);
}

void CDialog::MapDialogRect(LPRECT lpRect) const {
    ::MapDialogRect(m_hWnd, lpRect);
}

CModalDialog::CModalDialog(LPCSTR lpszTemplateName, CWnd* pParentWnd) {
    SetTemplate(lpszTemplateName);
    m_pParentWnd = pParentWnd;
}

CModalDialog::CModalDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : CModalDialog(MAKEINTRESOURCE(nIDTemplate), pParentWnd) {}

// Otherwise returns the value passed to EndDialog, such as IDOK from OnOK.
int CModalDialog::DoModal() {
    if (m_hWnd)
        return -1;
    return ::DialogBoxParam(AfxGetInstanceHandle(), TemplateName(), ParentHandle(m_pParentWnd),
                            &CDialog::DialogProc, reinterpret_cast<LPARAM>(this));
}
