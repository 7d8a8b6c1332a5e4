// Opening the view's file: read-write where the system allows it, else read-only with a word
// to the user; empty files are refused.

#include "view/dump_view.h"

// program
#include "store/message.h"

// std
#include <cstring>

BOOL CDumpView::OpenFile(LPCSTR pszPath, BOOL bReadOnly) {
    m_readOnly = bReadOnly;
    CFileException error(CFileException::none, -1);
    // The first read happens inside the open. Left to pass on, its exception would end the
    // caller's message silently, the half-made document with it; it is reported like any
    // other failure to open.
    try {
        BOOL bOpen =
            m_file.Open(pszPath, bReadOnly ? CFile::modeRead : CFile::modeReadWrite, &error);
        if (!bOpen && !bReadOnly && error.m_cause == CFileException::accessDenied) {
            m_readOnly = TRUE;
            bOpen = m_file.Open(pszPath, CFile::modeRead, &error);
            if (bOpen)
                ShowMessage(MB_ICONINFORMATION, "Read-only file %s is open in read-only mode",
                            pszPath);
        }
        if (!bOpen) {
            ReportFileError(pszPath, error);
            return FALSE;
        }
    } catch (const CFileException& e) {
        ReportFileError(pszPath, e);
        return FALSE;
    }

    if (m_file.m_lLength == 0) {
        ShowMessage(MB_ICONEXCLAMATION, "File %s is zero bytes long", pszPath);
        return FALSE;
    }
    // A save that did not finish left the file part old, part new: offered whole again.
    try {
        m_file.OfferRecovery(m_readOnly, pszPath);
    } catch (const CFileException& e) {
        ReportFileError(pszPath, e);
    }
    // Longer paths are kept cut: they only name the file in error reports.
    std::strncpy(m_path, pszPath, sizeof m_path - 1);
    m_path[sizeof m_path - 1] = '\0';
    return TRUE;
}
