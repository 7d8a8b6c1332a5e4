/*
 * Runs ChooseFont on a CHOOSEFONT whose lpLogFont points at the object's own m_lf, which carries
 * the starting font in and the choice out.
 */
#include "platform/afx/font_dialog.h"

// platform
#include "platform/afx/dc.h"

CFontDialog::CFontDialog(LOGFONT* lplfInitial, DWORD dwFlags, CDC* pdcPrinter, CWnd* pParentWnd)
    : m_cf{}, m_lf{} {
    m_pParentWnd = pParentWnd;
    m_cf.lStructSize = sizeof(CHOOSEFONT);
    m_cf.lpLogFont = &m_lf;
    m_cf.Flags = dwFlags;
    if (lplfInitial) {
        m_lf = *lplfInitial;
        m_cf.Flags |= CF_INITTOLOGFONTSTRUCT;
    }
    // Without a printer hDC stays null.
    if (pdcPrinter)
        m_cf.hDC = pdcPrinter->GetSafeHdc();
}

int CFontDialog::DoModal() {
    m_cf.hwndOwner = ParentHandle(m_pParentWnd);
    return ::ChooseFont(&m_cf) ? IDOK : IDCANCEL;
}
