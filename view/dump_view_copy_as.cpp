// Bytes as text on the clipboard, pasting hexadecimal text back, and the paste of a run of
// bytes that both that paste and a fill go through.

#include "view/dump_view.h"

// program
#include "store/message.h"
#include "view/dump_view_clipboard_block.h"

// platform
#include "platform/afx/wait_cursor.h"
#include "platform/kernel/global_memory.h"
#include "platform/user/clipboard.h"

// std
#include <algorithm>
#include <new>
#include <string>
#include <vector>

namespace {

void ShowTooBig(long lCount) {
    ShowMessage(MB_ICONEXCLAMATION, "Selected data (%ldK) is too big to fit into the clipboard",
                lCount / 1024);
}

void ShowCannotOpen() {
    ShowMessage(MB_ICONEXCLAMATION, "The clipboard cannot be opened");
}

// A CF_TEXT block of the given length plus its zero, or NULL.
HGLOBAL AllocTextBlock(size_t nLength) {
    if (nLength >= kMaxClipboardDataSize)
        return HGLOBAL();
    return ::GlobalAlloc(GMEM_MOVEABLE, DWORD(nLength + 1));
}

}  // namespace

void CDumpView::CopyAsText(ByteTextForm form) {
    long lFirst, lLast;
    if (!GetSelection(&lFirst, &lLast))
        return;
    const long lCount = lLast - lFirst + 1;
    const size_t nLength = ByteTextLength(form, size_t(lCount));
    std::vector<BYTE> bytes;
    HGLOBAL hBlock = AllocTextBlock(nLength);
    try {
        if (hBlock)
            bytes.resize(size_t(lCount));
    } catch (const std::bad_alloc&) {
        ::GlobalFree(hBlock);
        hBlock = HGLOBAL();
    }
    if (!hBlock) {
        ShowTooBig(lCount);
        return;
    }
    try {
        CWaitCursor wait;
        m_file.ReadSpan(lFirst, lCount, bytes.data());
    } catch (const CFileException& e) {
        ReportFileError(m_path, e);
        ::GlobalFree(hBlock);
        return;
    } catch (...) {
        ::GlobalFree(hBlock);
        throw;
    }
    char* pText = static_cast<char*>(::GlobalLock(hBlock));
    pText[FormatByteText(form, bytes.data(), bytes.size(), pText)] = '\0';
    ::GlobalUnlock(hBlock);

    if (!::OpenClipboard(m_hWnd)) {
        ::GlobalFree(hBlock);
        ShowCannotOpen();
        return;
    }
    ::EmptyClipboard();
    const HGLOBAL hTaken = ::SetClipboardData(CF_TEXT, hBlock);
    ::CloseClipboard();
    if (!hTaken) {
        ::GlobalFree(hBlock);
        ShowTooBig(lCount);
    }
}

void CDumpView::PasteHexText() {
    if (!::IsClipboardFormatAvailable(CF_TEXT))
        return;
    if (m_readOnly) {
        ShowMessage(MB_ICONINFORMATION, "This is a read-only file");
        return;
    }
    std::vector<BYTE> bytes;
    HEXTEXTRESULT result{};
    {
        if (!::OpenClipboard(m_hWnd)) {
            ShowCannotOpen();
            return;
        }
        HGLOBAL hText;
        {
            CWaitCursor wait;
            hText = ::GetClipboardData(CF_TEXT);
        }
        const char* pText = hText ? static_cast<const char*>(::GlobalLock(hText)) : nullptr;
        if (!pText) {
            ::CloseClipboard();
            return;
        }
        // A block from another program always ends in a zero, but the text may hold one
        // before that: the text is what comes before the first.
        const size_t nSize = ::GlobalSize(hText);
        const size_t nLength = std::find(pText, pText + nSize, '\0') - pText;
        try {
            result = ParseHexText(pText, nLength, &bytes);
        } catch (const std::bad_alloc&) {
            result.outcome = HEXTEXTRESULT::kNoDigits;
            bytes.clear();
            ::GlobalUnlock(hText);
            ::CloseClipboard();
            ShowTooBig(long(nLength / 2));
            return;
        }
        ::GlobalUnlock(hText);
        ::CloseClipboard();
    }
    if (result.outcome != HEXTEXTRESULT::kOk) {
        ShowMessage(MB_ICONEXCLAMATION, "%s", HexTextErrorMessage(result).c_str());
        return;
    }
    PasteBytes(m_caretOffset, bytes.data(), long(bytes.size()));
}

void CDumpView::PasteBytes(long lFirst, const BYTE* pBytes, long lCount) {
    lCount = std::min(lCount, m_file.m_lLength - lFirst);
    if (lCount <= 0)
        return;
    if (lCount <= kPasteDirectLimit) {
        ReplaceBytes(lFirst, pBytes, lCount);
        UpdateWindow();
        return;
    }
    if (ShowMessage(MB_ICONEXCLAMATION | MB_OKCANCEL,
                    "The changes will be immediately written to disk.") != IDOK)
        return;
    CWaitCursor wait;
    WriteThroughBytes(lFirst, pBytes, lCount);
}

void OfferAsText(UINT cfBinary) {
    // Other programs get the private block's bytes as hexadecimal text, made when one asks.
    ::SetClipboardTextRenderer(cfBinary, [](const uint8_t* p, size_t n) {
        CLIPBOARDBYTES bytes{};
        std::vector<uint8_t> text;
        if (!DecodeBinaryBlock(p, DWORD(n), &bytes))
            return text;
        text.resize(ByteTextLength(ByteTextForm::kHex, size_t(bytes.lCount)));
        FormatByteText(ByteTextForm::kHex, bytes.pBytes, size_t(bytes.lCount),
                       reinterpret_cast<char*>(text.data()));
        return text;
    });
}
