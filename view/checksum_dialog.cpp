/*
 * Runs the sum on the dialog's own thread: OnCompute passes Progress to ComputeChecksum as its
 * callback, and Progress pumps waiting messages, so OnCancel and OnClose can run nested inside
 * OnCompute. While m_bRunning is set these two only raise flags: m_bStop decides what Progress
 * returns, and OnCompute acts on m_bClose after the computation has returned. The chosen algorithm
 * lives outside the dialog object and outlasts it, while OnCopy takes the sum from the result
 * field's text.
 */
#include "view/checksum_dialog.h"

// program
#include "res/resource_ids.h"
#include "store/message.h"

// platform
#include "platform/afx/pump.h"
#include "platform/kernel/global_memory.h"
#include "platform/kernel/wsprintf.h"
#include "platform/user/clipboard.h"

// std
#include <cstring>
#include <string>

namespace {

// The kind chosen last, for the next time the dialog opens.
int g_nChecksumButton = IDC_CHECKSUM_SHA256;

constexpr DWORD kProgressInterval = 100;  // milliseconds

// Needs the six button ids to be consecutive and in the order of ChecksumKind: the CRC32 button
// gives 0, the next one 1. A kind added to one list must be added to the other at the same place.
ChecksumKind KindOf(int nButton) {
    return ChecksumKind(nButton - IDC_CHECKSUM_CRC32);
}

}  // namespace

BEGIN_MESSAGE_MAP(CChecksumDialog, CModalDialog)
ON_BN_CLICKED(IDC_CHECKSUM_COMPUTE, OnCompute)
ON_BN_CLICKED(IDC_CHECKSUM_COPY, OnCopy)
ON_BN_CLICKED(IDC_CHECKSUM_CLOSE, OnClose)
END_MESSAGE_MAP()

CChecksumDialog::CChecksumDialog(CByteFile& file, LPCSTR pszPath, long lFirst, long lCount,
                                 BOOL bSelection)
    : CModalDialog(IDD_CHECKSUM),
      m_file(file),
      m_pszPath(pszPath),
      m_lFirst(lFirst),
      m_lCount(lCount),
      m_bSelection(bSelection) {}

BOOL CChecksumDialog::OnInitDialog() {
    CheckRadioButton(IDC_CHECKSUM_CRC32, IDC_CHECKSUM_SHA512, g_nChecksumButton);
    char szRange[96];
    if (m_bSelection)
        wsprintf(szRange, "Seleccion: %ld bytes", m_lCount);
    else
        wsprintf(szRange, "Todo el archivo: %ld bytes", m_lCount);
    SetDlgItemText(IDC_CHECKSUM_RANGE, szRange);
    if (CWnd* pCopy = GetDlgItem(IDC_CHECKSUM_COPY))
        pCopy->EnableWindow(FALSE);
    // The focus on the chosen algorithm, as the arrows move it within the group.
    if (CWnd* pChosen = GetDlgItem(g_nChecksumButton)) {
        pChosen->SetFocus();
        // FALSE tells the dialog manager that the focus is already set; TRUE would let it move the
        // focus to the first tab stop.
        return FALSE;
    }
    return TRUE;
}

void CChecksumDialog::OnCancel() {
    // Escape: while the sum runs it only stops it.
    if (m_bRunning) {
        m_bStop = TRUE;
        return;
    }
    CModalDialog::OnCancel();
}

void CChecksumDialog::OnClose() {
    // Cerrar: stops a running sum and closes once it has stopped.
    if (m_bRunning) {
        m_bStop = TRUE;
        // Ending the dialog here would pull it from under the OnCompute call still on the stack,
        // so that call ends it instead.
        m_bClose = TRUE;
        return;
    }
    CModalDialog::OnCancel();
}

BOOL CChecksumDialog::Progress(void* pContext, long lDone, long lTotal) {
    auto* self = static_cast<CChecksumDialog*>(pContext);
    // 0x8000 means the key is down now, 0x0001 that it was pressed since the last query, which
    // catches a tap between two calls.
    if (GetAsyncKeyState(VK_ESCAPE) & 0x8001)
        self->m_bStop = TRUE;
    const DWORD dwNow = GetTickCount();
    // The unsigned difference survives the wrap of the tick count: from 0xFFFFFFF0 to 0x64 it is
    // 116, so the text is still refreshed.
    if (!self->m_bStop && dwNow - self->m_dwLastShown >= kProgressInterval) {
        self->m_dwLastShown = dwNow;
        char sz[64];
        wsprintf(sz, "Calculando: %d %%  (Esc detiene)", int(lDone * 100.0 / lTotal));
        self->SetDlgItemText(IDC_CHECKSUM_PROGRESS, sz);
        // The dialog repaints, and Cerrar and Escape are seen, while the sum runs.
        const HWND hDlg = self->m_hWnd;
        if (!AfxPumpWaitingMessages(self, &hDlg, &self->m_bStop))
            return FALSE;
    }
    return !self->m_bStop;
}

void CChecksumDialog::OnCompute() {
    if (m_bRunning)
        return;
    for (int id = IDC_CHECKSUM_CRC32; id <= IDC_CHECKSUM_SHA512; ++id)
        if (IsDlgButtonChecked(id))
            g_nChecksumButton = id;
    const int nControls[] = {IDC_CHECKSUM_COMPUTE, IDC_CHECKSUM_COPY,  IDC_CHECKSUM_CRC32,
                             IDC_CHECKSUM_ADLER32, IDC_CHECKSUM_MD5,   IDC_CHECKSUM_SHA1,
                             IDC_CHECKSUM_SHA256,  IDC_CHECKSUM_SHA512};
    auto EnableControls = [&](BOOL bEnable) {
        for (int id : nControls)
            if (CWnd* p = GetDlgItem(id))
                p->EnableWindow(bEnable);
    };
    SetDlgItemText(IDC_CHECKSUM_RESULT, "");
    // The controls go grey while it runs; the focus waits on Cerrar, which stops it, and
    // comes back afterwards.
    const HWND hFocus = ::GetFocus();
    if (CWnd* pClose = GetDlgItem(IDC_CHECKSUM_CLOSE))
        pClose->SetFocus();
    EnableControls(FALSE);
    m_bRunning = TRUE;
    m_bStop = FALSE;
    m_bClose = FALSE;
    GetAsyncKeyState(VK_ESCAPE);  // a press before Calcular does not count
    m_dwLastShown = GetTickCount();
    std::string hex;
    BOOL bDone = FALSE;
    BOOL bFailed = FALSE;
    HCURSOR hPrevious = ::SetCursor(::LoadCursor(HINSTANCE(), IDC_WAIT));
    try {
        bDone = ComputeChecksum(m_file, m_lFirst, m_lCount, KindOf(g_nChecksumButton), &Progress,
                                this, &hex);
    } catch (const CFileException& e) {
        bFailed = TRUE;
        ReportFileError(m_pszPath, e);
    }
    ::SetCursor(hPrevious);
    m_bRunning = FALSE;
    // A message handled by the pump may have destroyed the window, and everything below works on
    // its controls.
    if (!::IsWindow(m_hWnd))
        return;
    // This enables Copiar too; the branch without a result disables it again, as the field is then
    // empty.
    EnableControls(TRUE);
    if (::IsWindow(hFocus) && ::IsWindowEnabled(hFocus))
        ::SetFocus(hFocus);
    if (bDone) {
        SetDlgItemText(IDC_CHECKSUM_RESULT, hex.c_str());
        SetDlgItemText(IDC_CHECKSUM_PROGRESS, "");
    } else {
        SetDlgItemText(IDC_CHECKSUM_PROGRESS, bFailed ? "" : "Interrumpido");
        if (CWnd* pCopy = GetDlgItem(IDC_CHECKSUM_COPY))
            pCopy->EnableWindow(FALSE);
    }
    if (m_bClose)
        CModalDialog::OnCancel();
}

void CChecksumDialog::OnCopy() {
    // Room for the longest sum: SHA-512 takes 128 digits and the terminator.
    char szHex[160] = "";
    const int n = GetDlgItemText(IDC_CHECKSUM_RESULT, szHex, sizeof szHex);
    if (n <= 0)
        return;
    // The clipboard takes movable memory. The extra byte is for the terminator, which n leaves out
    // and CF_TEXT needs.
    HGLOBAL hBlock = ::GlobalAlloc(GMEM_MOVEABLE, DWORD(n + 1));
    if (!hBlock)
        return;
    std::memcpy(::GlobalLock(hBlock), szHex, size_t(n + 1));
    ::GlobalUnlock(hBlock);
    if (!::OpenClipboard(m_hWnd)) {
        ::GlobalFree(hBlock);
        ShowMessage(MB_ICONEXCLAMATION, "The clipboard cannot be opened");
        return;
    }
    ::EmptyClipboard();
    // Once this succeeds the system owns the block, so it is freed here only on failure.
    if (!::SetClipboardData(CF_TEXT, hBlock))
        ::GlobalFree(hBlock);
    ::CloseClipboard();
}
