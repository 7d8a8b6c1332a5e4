/*
 * Runs the common open or save dialog on an OPENFILENAME that points into the object's own buffers
 * and strings, so the object must stay in place while m_ofn is in use.
 */
#include "platform/afx/file_dialog.h"

// std
#include <cstring>

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCSTR lpszDefExt, LPCSTR lpszFileName,
                         DWORD dwFlags, LPCSTR lpszFilter, CWnd* pParentWnd)
    : m_ofn{}, m_bOpenFileDialog(bOpenFileDialog), m_szFileName{}, m_szFileTitle{} {
    m_pParentWnd = pParentWnd;
    m_ofn.lStructSize = sizeof(OPENFILENAME);
    m_ofn.lpstrFile = m_szFileName;
    m_ofn.nMaxFile = sizeof m_szFileName;
    m_ofn.lpstrFileTitle = m_szFileTitle;
    m_ofn.nMaxFileTitle = sizeof m_szFileTitle;
    m_ofn.Flags = dwFlags;
    if (lpszDefExt) {
        m_strDefExt = lpszDefExt;
        m_ofn.lpstrDefExt = m_strDefExt.c_str();
    }
    if (lpszFileName) {
        // strncpy adds no terminator when the name fills the space, so the last byte is set by
        // hand.
        std::strncpy(m_szFileName, lpszFileName, sizeof m_szFileName - 1);
        m_szFileName[sizeof m_szFileName - 1] = 0;
    }
    if (lpszFilter) {
        // "|" separates the parts; the list ends with "||", which becomes the double zero.
        m_strFilter = lpszFilter;
        for (char& c : m_strFilter)
            if (c == '|')
                c = '\0';
        // Completes a filter that lacks the closing bars: "A|*.a" gets one zero here and the
        // second from c_str's terminator.
        m_strFilter.push_back('\0');
        m_ofn.lpstrFilter = m_strFilter.c_str();
    }
}

int CFileDialog::DoModal() {
    m_ofn.hwndOwner = ParentHandle(m_pParentWnd);
    BOOL bResult = m_bOpenFileDialog ? ::GetOpenFileName(&m_ofn) : ::GetSaveFileName(&m_ofn);
    return bResult ? IDOK : IDCANCEL;
}

LPCSTR CFileDialog::GetFileExt() const {
    // For "a." an offset of 2 equals the length, so the result is empty.
    if (m_ofn.nFileExtension == 0 || m_ofn.nFileExtension >= std::strlen(m_szFileName))
        return "";
    return m_szFileName + m_ofn.nFileExtension;
}
