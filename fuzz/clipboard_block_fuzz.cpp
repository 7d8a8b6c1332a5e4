// Clipboard blocks come from any program that owns the clipboard: the private block with the
// count it claims, and text as it arrived under each text target.

#include "view/dump_view_clipboard_block.h"

// platform
#include "platform/user/internal/clipboard_text.h"

// std
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// Reads every byte a decoder hands out, so that one past the block shows as an overflow.
unsigned Touch(const CLIPBOARDBYTES& bytes) {
    unsigned sum = 0;
    for (long i = 0; i < bytes.lCount; ++i) sum += bytes.pBytes[i];
    return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A block of exactly the input's size on the heap: an overread runs off its end.
    auto* pBlock = new uint8_t[size ? size : 1];
    if (size)
        std::memcpy(pBlock, data, size);
    const DWORD dwSize = DWORD(size);

    CLIPBOARDBYTES binary{nullptr, -1};
    if (DecodeBinaryBlock(pBlock, dwSize, &binary)) {
        if (binary.pBytes != pBlock + 4 || binary.lCount < 0 || binary.lCount > long(size) - 4)
            __builtin_trap();
        Touch(binary);
    } else if (binary.lCount != -1) {
        __builtin_trap();
    }

    CLIPBOARDBYTES text{};
    DecodeTextBlock(pBlock, dwSize, &text);
    if (text.pBytes != pBlock || text.lCount < 0 || text.lCount > long(size) ||
        std::memchr(pBlock, 0, size_t(text.lCount)) != nullptr ||
        (text.lCount < long(size) && pBlock[text.lCount] != 0))
        __builtin_trap();
    Touch(text);

    // What the platform makes of the same bytes arriving as text always ends inside its block.
    for (const char* szType : {"UTF8_STRING", "STRING"}) {
        std::vector<uint8_t> fromHost = platform::user::textBlockFromHost(szType, pBlock, size);
        CLIPBOARDBYTES pasted{};
        DecodeTextBlock(fromHost.data(), DWORD(fromHost.size()), &pasted);
        if (fromHost.empty() || fromHost.back() != 0 || pasted.lCount >= long(fromHost.size()))
            __builtin_trap();
    }
    delete[] pBlock;
    return 0;
}
