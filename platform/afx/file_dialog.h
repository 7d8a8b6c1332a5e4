#pragma once
// CFileDialog: the common open-file (or save) dialog around an OPENFILENAME the object owns.
// The filter is written as "Text Files (*.txt)|*.txt|All Files (*.*)|*.*||"; DoModal returns
// IDOK with the choice in GetPathName, IDCANCEL otherwise. The read-only check box's state goes
// in and comes out through OFN_READONLY in m_ofn.Flags (GetReadOnlyPref).

// platform
#include "platform/afx/dialog.h"
#include "platform/commdlg/commdlg.h"

// std
#include <string>

class CFileDialog : public CModalDialog {
public:
    explicit CFileDialog(BOOL bOpenFileDialog, LPCSTR lpszDefExt = nullptr,
                         LPCSTR lpszFileName = nullptr,
                         DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                         LPCSTR lpszFilter = nullptr, CWnd* pParentWnd = nullptr);

    int DoModal() override;

    LPCSTR GetPathName() const { return m_szFileName; }
    LPCSTR GetFileName() const { return m_szFileTitle; }
    // The extension without its '.', empty for none.
    LPCSTR GetFileExt() const;
    BOOL GetReadOnlyPref() const { return (m_ofn.Flags & OFN_READONLY) ? TRUE : FALSE; }

    OPENFILENAME m_ofn;

protected:
    BOOL m_bOpenFileDialog;
    char m_szFileName[4096];
    char m_szFileTitle[256];
    std::string m_strFilter;  // with '\0' between its parts
    std::string m_strDefExt;
};
