#pragma once
// CFontDialog: the common font dialog around a CHOOSEFONT and a LOGFONT the object owns. Given
// a starting LOGFONT, the dialog opens on its face, size and style (CF_INITTOLOGFONTSTRUCT is
// added); DoModal returns IDOK with the choice in m_lf, IDCANCEL otherwise.

// platform
#include "platform/afx/dialog.h"
#include "platform/commdlg/choose_font.h"

class CDC;

class CFontDialog : public CModalDialog {
public:
    explicit CFontDialog(LOGFONT* lplfInitial = nullptr,
                         DWORD dwFlags = CF_EFFECTS | CF_SCREENFONTS, CDC* pdcPrinter = nullptr,
                         CWnd* pParentWnd = nullptr);

    int DoModal() override;

    LPCSTR GetFaceName() const { return m_lf.lfFaceName; }
    // Tenths of a point.
    int GetSize() const { return m_cf.iPointSize; }
    int GetWeight() const { return m_lf.lfWeight; }
    BOOL IsBold() const { return m_lf.lfWeight >= FW_SEMIBOLD ? TRUE : FALSE; }
    BOOL IsItalic() const { return m_lf.lfItalic ? TRUE : FALSE; }

    CHOOSEFONT m_cf;
    LOGFONT m_lf;
};
