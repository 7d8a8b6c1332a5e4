#pragma once
// CPrintDialog: the common print dialog (or its setup form) around a PRINTDLG the object owns.
// The printer chosen stays in the object's DEVMODE and DEVNAMES blocks from one DoModal to the
// next; DoModal returns IDOK or IDCANCEL. With PD_RETURNDC the printer DC in m_pd.hDC is the
// caller's to delete.

// platform
#include "platform/afx/dialog.h"
#include "platform/commdlg/print_dlg.h"

class CPrintDialog : public CModalDialog {
public:
    explicit CPrintDialog(BOOL bPrintSetupOnly,
                          DWORD dwFlags = PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS |
                                          PD_HIDEPRINTTOFILE | PD_NOSELECTION,
                          CWnd* pParentWnd = nullptr);
    ~CPrintDialog() override;
    CPrintDialog(const CPrintDialog&) = delete;
    CPrintDialog& operator=(const CPrintDialog&) = delete;

    int DoModal() override;

    HDC GetPrinterDC() const { return m_pd.hDC; }
    int GetCopies() const;
    BOOL PrintSelection() const { return (m_pd.Flags & PD_SELECTION) ? TRUE : FALSE; }
    BOOL PrintAll() const { return (m_pd.Flags & (PD_SELECTION | PD_PAGENUMS)) ? FALSE : TRUE; }
    void GetDeviceName(LPSTR lpsz, int nMax) const { Name(1, lpsz, nMax); }
    void GetPortName(LPSTR lpsz, int nMax) const { Name(2, lpsz, nMax); }

    PRINTDLG m_pd;

private:
    void Name(int nWhich, LPSTR lpsz, int nMax) const;
};
