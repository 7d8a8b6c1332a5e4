#pragma once
// CChecksumDialog: one checksum of a span of the file at a time, chosen among the six kinds
// and computed on Calcular with its progress shown; Escape while it runs stops it, and
// otherwise closes the dialog.
// Cerrar closes it, stopping a sum first. The result is lower-case hexadecimal in a read-only
// field, and Copiar puts it on the clipboard as text.

// program
#include "store/checksum.h"

// platform
#include "platform/afx/dialog.h"

class CChecksumDialog : public CModalDialog {
public:
    CChecksumDialog(CByteFile& file, LPCSTR pszPath, long lFirst, long lCount, BOOL bSelection);

protected:
    BOOL OnInitDialog() override;
    void OnCancel() override;
    void OnCompute();
    void OnCopy();
    void OnClose();

    DECLARE_MESSAGE_MAP()

private:
    static BOOL Progress(void* pContext, long lDone, long lTotal);

    CByteFile& m_file;
    LPCSTR m_pszPath;
    long m_lFirst;
    long m_lCount;
    BOOL m_bSelection;
    BOOL m_bRunning = FALSE;
    BOOL m_bStop = FALSE;
    BOOL m_bClose = FALSE;  // Cerrar pressed while it ran: the dialog ends once it stops
    DWORD m_dwLastShown = 0;
};
