// Copy and paste: the selection as a private block on the clipboard, and the clipboard's
// private block or text over the bytes at the caret.

#include "view/dump_view.h"

// program
#include "shell/state/clipboard_format.h"
#include "store/message.h"
#include "view/dump_view_clipboard_block.h"

// platform
#include "platform/afx/wait_cursor.h"
#include "platform/kernel/global_memory.h"
#include "platform/user/clipboard.h"

// std
#include <algorithm>
#include <cstring>

namespace {

void ShowTooBig(long lCount) {
    ShowMessage(MB_ICONEXCLAMATION, "Selected data (%ldK) is too big to fit into the clipboard",
                lCount / 1024);
}

void ShowCannotOpen() {
    ShowMessage(MB_ICONEXCLAMATION, "The clipboard cannot be opened");
}

// The clipboard opened by a paste, with the data it locked: unlocked and closed on every way
// out, exceptions included.
class CClipboardData {
public:
    explicit CClipboardData(HWND hWnd) : m_bOpen(::OpenClipboard(hWnd)) {}
    ~CClipboardData() {
        if (m_hData)
            ::GlobalUnlock(m_hData);
        if (m_bOpen)
            ::CloseClipboard();
    }
    CClipboardData(const CClipboardData&) = delete;
    CClipboardData& operator=(const CClipboardData&) = delete;

    BOOL IsOpen() const { return m_bOpen; }
    // The data of the format, NULL when there is none. What another program owns may take a
    // while to arrive.
    static HGLOBAL Get(UINT nFormat) {
        if (!nFormat)
            return HGLOBAL();
        CWaitCursor wait;
        return ::GetClipboardData(nFormat);
    }
    // Locks and decodes the data of the format: FALSE when it is missing or its block is not
    // what it claims to be.
    BOOL Take(UINT nFormat) {
        HGLOBAL hData = Get(nFormat);
        const void* p = hData ? ::GlobalLock(hData) : nullptr;
        if (!p)
            return FALSE;
        m_hData = hData;
        const DWORD dwSize = ::GlobalSize(hData);
        if (nFormat != CF_TEXT)
            return DecodeBinaryBlock(p, dwSize, &m_bytes);
        DecodeTextBlock(p, dwSize, &m_bytes);
        return TRUE;
    }
    const CLIPBOARDBYTES& Bytes() const { return m_bytes; }

private:
    BOOL m_bOpen;
    HGLOBAL m_hData;
    CLIPBOARDBYTES m_bytes{};
};

}  // namespace

void CDumpView::CopyToClipboard() {
    long lFirst, lLast;
    if (!GetSelection(&lFirst, &lLast))
        return;
    const long lCount = lLast - lFirst + 1;
    // The count is signed 32-bit and the block must fit the clipboard: a larger selection is
    // refused as too big rather than wrapped.
    if (lCount > kMaxBlockCount || lCount > long(kMaxClipboardDataSize) - 4) {
        ShowTooBig(lCount);
        return;
    }
    HGLOBAL hBlock = ::GlobalAlloc(GMEM_MOVEABLE, DWORD(lCount + 4));
    if (!hBlock) {
        ShowTooBig(lCount);
        return;
    }
    BYTE* pBlock = static_cast<BYTE*>(::GlobalLock(hBlock));
    StoreBlockCount(pBlock, lCount);
    try {
        CWaitCursor wait;
        m_file.ReadSpan(lFirst, lCount, pBlock + 4);
    } catch (const CFileException& e) {
        ReportFileError(m_path, e);
        ::GlobalUnlock(hBlock);
        ::GlobalFree(hBlock);
        return;
    } catch (...) {
        ::GlobalUnlock(hBlock);
        ::GlobalFree(hBlock);
        throw;
    }
    ::GlobalUnlock(hBlock);

    if (!::OpenClipboard(m_hWnd)) {
        ::GlobalFree(hBlock);
        ShowCannotOpen();
        return;
    }
    ::EmptyClipboard();
    const HGLOBAL hTaken = ::SetClipboardData(g_cfBinary, hBlock);
    if (hTaken && lCount <= kMaxTextCopy)
        OfferAsText(g_cfBinary);
    ::CloseClipboard();
    if (!hTaken) {
        // Refused, the block is still ours.
        ::GlobalFree(hBlock);
        ShowTooBig(lCount);
        return;
    }

    m_anchorOffset = m_caretOffset;
    Invalidate(FALSE);
    UpdateWindow();
}

void CDumpView::PasteFromClipboard() {
    const BOOL bBinary = g_cfBinary && ::IsClipboardFormatAvailable(g_cfBinary);
    if (!bBinary && !::IsClipboardFormatAvailable(CF_TEXT))
        return;
    if (m_readOnly) {
        ShowMessage(MB_ICONINFORMATION, "This is a read-only file");
        return;
    }

    // The data is taken once: the question is about the bytes that were read, and OK writes
    // those. The clipboard stays open meanwhile, so that the block stays ours; should another
    // program put something new on it while the question is open, nothing is written.
    CClipboardData data(m_hWnd);
    if (!data.IsOpen()) {
        ShowCannotOpen();
        return;
    }
    const DWORD dwSequence = ::GetClipboardSequenceNumber();
    // Text beyond what the file can take from the caret is never pasted; an owner that sends
    // without end is cut off well past that point (the slack keeps what the text's length
    // measures the same).
    constexpr long kTextSlack = 16L << 20;
    ::SetClipboardTextLimit(
        DWORD(std::min<long>(m_file.m_lLength - m_caretOffset + kTextSlack, 0xFFFFFFFFL)));
    const HGLOBAL hBinary = CClipboardData::Get(g_cfBinary);
    BOOL bTaken = FALSE;
    BOOL bInterrupted = !hBinary && ::ClipboardReadInterrupted();
    if (!bInterrupted) {
        // A block that lies about its size is no data at all.
        bTaken = data.Take(hBinary ? g_cfBinary : CF_TEXT);
        bInterrupted = !bTaken && ::ClipboardReadInterrupted();
    }
    ::SetClipboardTextLimit(0);
    if (bInterrupted) {
        ShowMessage(MB_ICONINFORMATION, "Paste interrupted");
        return;
    }
    if (!bTaken)
        return;
    const long lCount = data.Bytes().lCount;
    if (lCount > kPasteDirectLimit &&
        ShowMessage(MB_ICONEXCLAMATION | MB_OKCANCEL,
                    "The changes will be immediately written to disk.") != IDOK)
        return;
    if (lCount > kPasteDirectLimit && ::GetClipboardSequenceNumber() != dwSequence) {
        ShowCannotOpen();
        return;
    }

    const BYTE* pBytes = data.Bytes().pBytes;
    const long lRoom = m_file.m_lLength - m_caretOffset;
    if (lCount > kPasteDirectLimit) {
        // A failed save has been reported; writing through would leave its changes pending
        // over bytes already replaced, so nothing is written.
        if (!SaveFile())
            return;
        WriteThroughBytes(m_caretOffset, pBytes, std::min(lCount, lRoom));
        return;
    }
    ReplaceBytes(m_caretOffset, pBytes, std::min(lCount, lRoom));
    UpdateWindow();
}
