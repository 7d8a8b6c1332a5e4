// The view's side of a comparison: which bytes differ from the peer's, scrolls and caret moves
// repeated in the peer, and the report of changed bytes that keeps the counts up to date.

#include "view/dump_view.h"

// program
#include "shell/state/display_state.h"

// std
#include <algorithm>

namespace {

// Set while a view repeats a move in its peer, so that the peer's own repeat stops there.
bool g_bMirroring = false;

class CMirroring {
public:
    CMirroring() { g_bMirroring = true; }
    ~CMirroring() { g_bMirroring = false; }
};

}  // namespace

void CDumpView::SetComparePeer(CDumpView* pPeer) {
    if (pPeer == m_pComparePeer)
        return;
    m_pComparePeer = pPeer;
    if (m_hWnd)
        Invalidate(FALSE);
}

BOOL CDumpView::DiffersFromPeer(long lOffset) {
    if (!m_pComparePeer)
        return FALSE;
    if (lOffset >= m_pComparePeer->m_file.m_lLength)
        return TRUE;
    return m_file.GetByte(lOffset) != m_pComparePeer->m_file.GetByte(lOffset);
}

COLORREF CDumpView::CellBackground(long lOffset) {
    return DiffersFromPeer(lOffset) ? kRgbDifferent : g_rgbWindow;
}

void CDumpView::SetBytesChangedProc(BYTESCHANGEDPROC pfnProc, void* pContext) {
    m_pfnBytesChanged = pfnProc;
    m_pBytesChangedContext = pContext;
}

void CDumpView::NotifyBytesChanged(long lFrom, long lTo) {
    if (m_pfnBytesChanged && lFrom < lTo)
        m_pfnBytesChanged(m_pBytesChangedContext, lFrom, lTo);
}

void CDumpView::MirrorScroll(BOOL bUpdate) {
    if (!m_pComparePeer || g_bMirroring)
        return;
    CMirroring mirroring;
    m_pComparePeer->ScrollToOffset(m_topOffset, bUpdate);
}

void CDumpView::MirrorCaret() {
    if (!m_pComparePeer || g_bMirroring || m_pComparePeer->m_file.m_lLength <= 0)
        return;
    CMirroring mirroring;
    CDumpView& peer = *m_pComparePeer;
    const long lOffset = std::min(m_caretOffset, peer.m_file.m_lLength - 1);
    // The peer's own selection goes: it is the offset that is mirrored, not a range.
    peer.m_extending = FALSE;
    peer.MoveCaret(lOffset, m_nibble, peer.m_hexPane);
}
