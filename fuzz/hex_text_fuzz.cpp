// Text on the clipboard comes from any program: Pegar desde texto hexadecimal reads it as
// hexadecimal digits. Whatever it accepts must be the bytes a hex form of them writes back.

#include "view/byte_text.h"

// std
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Exactly the input's size on the heap: an overread runs off its end.
    auto* pText = new char[size ? size : 1];
    if (size)
        std::memcpy(pText, data, size);
    std::vector<BYTE> bytes;
    HEXTEXTRESULT r = ParseHexText(pText, size, &bytes);
    if (r.outcome == HEXTEXTRESULT::kBadCharacter && (r.nPosition < 1 || r.nPosition > size))
        std::abort();
    (void)HexTextErrorMessage(r);
    if (r.outcome == HEXTEXTRESULT::kOk) {
        std::string hex = FormatByteText(ByteTextForm::kHex, bytes.data(), bytes.size());
        std::vector<BYTE> back;
        if (ParseHexText(hex.data(), hex.size(), &back).outcome != HEXTEXTRESULT::kOk ||
            back != bytes)
            std::abort();
    }
    delete[] pText;
    return 0;
}
