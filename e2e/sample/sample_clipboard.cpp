/*
 * Moves the sample's text and its private binary block between global memory blocks and the
 * clipboard, and logs each outcome for a test to compare. Copying builds both blocks first and
 * opens the clipboard only once both exist; pasting reads each format on its own, so either may be
 * absent. Both paths close the clipboard they opened before returning.
 */
#include "e2e/sample/sample.h"

// platform
#include "platform/kernel/global_memory.h"
#include "platform/user/clipboard.h"

// e2e
#include "e2e/sample/sample_protocol.h"

// std
#include <cstring>

namespace byteloom::e2e {

namespace {

HGLOBAL blockOf(const void* data, size_t n) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, DWORD(n));
    if (!block)
        return block;
    void* p = GlobalLock(block);
    if (p && n)
        std::memcpy(p, data, n);
    GlobalUnlock(block);
    return block;
}

}  // namespace

void copyToClipboard() {
    Sample& s = sample();
    std::string binary = sampleBlock(s.blockSize);
    // The size includes the final zero, so the 19 characters make a block of 20 bytes.
    HGLOBAL text = blockOf(kSampleText, std::strlen(kSampleText) + 1);
    HGLOBAL data = blockOf(binary.data(), binary.size());
    if (!text || !data || !OpenClipboard(s.frame)) {
        logLine("copy failed: %s", !text || !data ? "no memory" : "clipboard busy");
        GlobalFree(text);
        GlobalFree(data);
        return;
    }
    EmptyClipboard();
    bool textPlaced = SetClipboardData(CF_TEXT, text) != HGLOBAL();
    bool dataPlaced = SetClipboardData(s.cfBinary, data) != HGLOBAL();
    CloseClipboard();
    // A block the clipboard accepted belongs to it from then on, so only a refused one is freed
    // here.
    if (!textPlaced)
        GlobalFree(text);
    if (!dataPlaced)
        GlobalFree(data);
    logLine("copied text=%d binary=%zu", int(textPlaced), dataPlaced ? binary.size() : size_t(0));
}

void pasteFromClipboard() {
    Sample& s = sample();
    if (!OpenClipboard(s.frame)) {
        logLine("paste failed: clipboard busy");
        return;
    }
    // The handle stays the clipboard's property: it is unlocked after use but not freed.
    if (HGLOBAL text = GetClipboardData(CF_TEXT)) {
        const char* p = static_cast<const char*>(GlobalLock(text));
        size_t size = GlobalSize(text);
        // The search stops at the block's size, so n equals size when no zero was found, logged as
        // terminated=0.
        size_t n = p ? strnlen(p, size) : 0;
        // A block from outside must end in its zero; say so if it does not.
        logLine("paste text=%s terminated=%d", p ? escaped(p, n).c_str() : "", int(n < size));
        GlobalUnlock(text);
    } else {
        logLine("paste text=none");
    }
    if (HGLOBAL data = GetClipboardData(s.cfBinary)) {
        const uint8_t* p = static_cast<const uint8_t*>(GlobalLock(data));
        size_t size = GlobalSize(data);
        logLine("paste binary size=%zu fnv=%08x", size, p ? fnv1a(p, size) : 0u);
        GlobalUnlock(data);
    } else {
        logLine("paste binary=none");
    }
    CloseClipboard();
}

}  // namespace byteloom::e2e
