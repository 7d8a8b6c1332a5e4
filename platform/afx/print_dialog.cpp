/*
 * Runs the common print dialog on a PRINTDLG kept in the object: the constructor fills it, DoModal
 * passes it to PrintDlg, and the getters read the user's answers from it afterwards. The names
 * and, with PD_USEDEVMODECOPIES, the copy count sit in global memory blocks, which are locked just
 * for the read and freed by the destructor.
 */
#include "platform/afx/print_dialog.h"

// platform
#include "platform/kernel/global_memory.h"

// std
#include <cstring>

CPrintDialog::CPrintDialog(BOOL bPrintSetupOnly, DWORD dwFlags, CWnd* pParentWnd) : m_pd{} {
    m_pParentWnd = pParentWnd;
    m_pd.lStructSize = sizeof(PRINTDLG);
    m_pd.Flags = dwFlags | (bPrintSetupOnly ? PD_PRINTSETUP : 0);
    m_pd.nCopies = 1;
    m_pd.nFromPage = m_pd.nToPage = m_pd.nMinPage = m_pd.nMaxPage = 1;
}

CPrintDialog::~CPrintDialog() {
    if (m_pd.hDevMode)
        ::GlobalFree(m_pd.hDevMode);
    if (m_pd.hDevNames)
        ::GlobalFree(m_pd.hDevNames);
}

int CPrintDialog::DoModal() {
    m_pd.hwndOwner = ParentHandle(m_pParentWnd);
    return ::PrintDlg(&m_pd) ? IDOK : IDCANCEL;
}

int CPrintDialog::GetCopies() const {
    // With this flag the count comes from dmCopies, not nCopies; it stays 1 when the block cannot
    // be locked.
    if (m_pd.Flags & PD_USEDEVMODECOPIES) {
        int nCopies = 1;
        if (const auto* pMode = static_cast<const DEVMODE*>(::GlobalLock(m_pd.hDevMode))) {
            nCopies = pMode->dmCopies;
            ::GlobalUnlock(m_pd.hDevMode);
        }
        return nCopies;
    }
    return int(m_pd.nCopies);
}

void CPrintDialog::Name(int nWhich, LPSTR lpsz, int nMax) const {
    if (!lpsz || nMax <= 0)
        return;
    lpsz[0] = '\0';
    DWORD dwSize = ::GlobalSize(m_pd.hDevNames);
    const char* pBlock = static_cast<const char*>(::GlobalLock(m_pd.hDevNames));
    if (!pBlock)
        return;
    if (dwSize >= sizeof(DEVNAMES)) {
        DEVNAMES names;
        std::memcpy(&names, pBlock, sizeof names);
        WORD wOffset = nWhich == 0   ? names.wDriverOffset
                       : nWhich == 1 ? names.wDeviceOffset
                                     : names.wOutputOffset;
        // Offsets count bytes from the start of the block. Too long a name is cut: nMax 5 turns
        // "Printer" into "Prin" and a terminator.
        if (wOffset < dwSize) {
            size_t n = strnlen(pBlock + wOffset, dwSize - wOffset);
            n = n < size_t(nMax - 1) ? n : size_t(nMax - 1);
            std::memcpy(lpsz, pBlock + wOffset, n);
            lpsz[n] = '\0';
        }
    }
    ::GlobalUnlock(m_pd.hDevNames);
}
