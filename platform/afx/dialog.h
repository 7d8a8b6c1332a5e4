#pragma once
// CDialog and CModalDialog: dialogs made from the program's dialog resources, whose messages
// go through the message maps of the object like any CWnd's. CDialog is modeless (Create); a
// CModalDialog runs with DoModal and ends with EndDialog. WM_INITDIALOG calls OnInitDialog,
// commands IDOK and IDCANCEL call OnOK and OnCancel (which end a modal run with IDOK and
// IDCANCEL); control notifications reach ON_EN_CHANGE, ON_BN_CLICKED and ON_CONTROL entries.
//
// A dialog given no parent is owned by the application's main window (AfxGetMainWnd), which a
// modal run disables while it lasts.

// platform
#include "platform/afx/wnd.h"
#include "platform/user/dialog.h"

// std
#include <string>

class CDialog : public CWnd {
public:
    CDialog();
    ~CDialog() override;

    // Makes the modeless dialog from a template name or number; shown when the template says
    // WS_VISIBLE. FALSE when the template is missing or the dialog refused to be made.
    BOOL Create(LPCSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
    BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);

    // WM_INITDIALOG: TRUE puts the focus on the first tab stop.
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    void EndDialog(int nResult);

    // The dialog keyboard for a modeless dialog, from the application's message loop.
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // Items
    CWnd* GetDlgItem(int nID) const;
    void SetDlgItemText(int nID, LPCSTR lpszString);
    int GetDlgItemText(int nID, LPSTR lpStr, int nMaxCount) const;
    void SetDlgItemInt(int nID, UINT nValue, BOOL bSigned = TRUE);
    UINT GetDlgItemInt(int nID, BOOL* lpTrans = nullptr, BOOL bSigned = TRUE) const;
    void CheckDlgButton(int nIDButton, UINT nCheck);
    UINT IsDlgButtonChecked(int nIDButton) const;
    void CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton);
    // The identifier of the checked button among first..last, or 0 when none is checked.
    int GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton) const;
    LRESULT SendDlgItemMessage(int nID, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    void GotoDlgCtrl(CWnd* pWndCtrl);
    void MapDialogRect(LPRECT lpRect) const;

protected:
    // The template: a number (MAKEINTRESOURCE) or the name kept here.
    void SetTemplate(LPCSTR lpszTemplateName);
    LPCSTR TemplateName() const;
    HWND ParentHandle(CWnd* pParentWnd) const;

    // The dialog procedure of every library dialog: it attaches the window to the object at
    // WM_INITDIALOG (lParam is the object) and leaves everything else to the message maps.
    static BOOL DialogProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

    CWnd* m_pParentWnd = nullptr;

    DECLARE_MESSAGE_MAP()

private:
    bool m_bNamed = false;
    WORD m_nTemplateID = 0;
    std::string m_strTemplate;
};

class CModalDialog : public CDialog {
public:
    explicit CModalDialog(LPCSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
    explicit CModalDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);

    // Runs the dialog; returns what EndDialog was given (IDOK, IDCANCEL, ...), or -1 when it
    // could not be made.
    virtual int DoModal();

protected:
    CModalDialog() = default;
};
