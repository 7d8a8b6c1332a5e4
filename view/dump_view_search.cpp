// Find and find next: the search string from the selection or the search dialog, the scan
// with the wait cursor and Escape, and the match as the new selection.

#include "view/dump_view.h"

// program
#include "search/byte_scan.h"
#include "search/scan_poll.h"
#include "search/search_dialog.h"
#include "search/search_state.h"
#include "store/message.h"

// platform
#include "platform/afx/pump.h"

// std
#include <cstring>

namespace {

void IgnoreOffset(void*, long) {}

// While the scan runs, the status line follows it; afterwards, and also when a file error
// ends the scan, it shows the caret again.
class CScanProgress {
public:
    typedef void (*PROC)(void* pContext, long lOffset);
    CScanProgress(PROC pfn, void* pContext, long lCaret)
        : m_pfn(pfn), m_pContext(pContext), m_lCaret(lCaret) {}
    ~CScanProgress() {
        if (m_bShown)
            m_pfn(m_pContext, m_lCaret);
    }
    static void Show(void* pContext, long lPos) {
        auto* self = static_cast<CScanProgress*>(pContext);
        self->m_bShown = true;
        self->m_pfn(self->m_pContext, lPos);
    }

private:
    PROC m_pfn;
    void* m_pContext;
    long m_lCaret;
    bool m_bShown = false;
};

}  // namespace

void CDumpView::FindBytes(BOOL bNext) {
    long lLower, lUpper;
    if (GetSelection(&lLower, &lUpper)) {
        long lLength = lUpper - lLower + 1;
        if (lLength > kMaxSearchBytes) {
            ShowMessage(MB_ICONEXCLAMATION, "Search string must not exceed 256 bytes");
            return;
        }
        // Read first: a read error leaves the old string whole.
        BYTE bytes[kMaxSearchBytes];
        for (long i = 0; i < lLength; ++i) bytes[i] = m_file.GetByte(lLower + i);
        std::memcpy(g_searchBytes, bytes, size_t(lLength));
        g_searchLength = short(lLength);
    }

    if (g_searchLength == 0 || !bNext) {
        CSearchDialog dialog;
        if (dialog.DoModal() != IDOK)
            return;
    }

    long lStart = g_bSearchDown ? m_caretOffset + 1 : m_caretOffset - 1;
    SearchBytes(g_searchBytes, g_searchLength, g_bSearchDown, g_bMatchCase, lStart);
}

void CDumpView::SearchBytes(const BYTE* pattern, short count, BOOL bForward, BOOL bMatchCase,
                            long lStart) {
    if (count < 1)
        return;
    HCURSOR hPrevious = ::SetCursor(::LoadCursor(HINSTANCE(), IDC_WAIT));

    SCANRESULT result;
    {
        CScanProgress progress(m_pfnCaretMoved ? m_pfnCaretMoved : &IgnoreOffset,
                               m_pCaretMovedContext, m_caretOffset);
        CScanPoll poll(&CScanProgress::Show, &progress);
        poll.Start();
        result = ScanBytes(m_file, pattern, count, bForward, bMatchCase, lStart, &CScanPoll::Poll,
                           &poll);
    }
    ::SetCursor(hPrevious);

    // What arrived during the scan is handled before the outcome shows; it may close this
    // very window. A request to quit is kept for the message loop.
    if (!AfxPumpWaitingMessages(this))
        return;

    switch (result.outcome) {
        case kScanNotFound:
            ShowMessage(MB_ICONINFORMATION, "Not found");
            break;
        case kScanInterrupted:
            ShowMessage(MB_ICONINFORMATION, "Serch interrupted by user");
            break;
        case kScanFound: {
            const long lLast = result.lPos + count - 1;
            m_extending = FALSE;
            MoveCaret(bForward ? result.lPos : lLast, 0, m_hexPane);
            m_extending = TRUE;
            MoveCaret(bForward ? lLast : result.lPos, 0, m_hexPane);
            m_extending = FALSE;
            break;
        }
    }
}
