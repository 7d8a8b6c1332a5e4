// The go to field's and the value inspector's text, as typed or pasted from another program:
// any text through the offset parser (with any caret and file length) and through the value
// encoder of every type in both byte orders. An accepted offset lies in the file, and a
// relative one is where it counts from; a value that is written decodes to text that writes
// the same bytes again.

// program
#include "view/goto_offset.h"
#include "view/value_codec.h"

// std
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

// test
#include <fuzzer/FuzzedDataProvider.h>

namespace {

void Check(bool b) {
    if (!b)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const long lLength = input.ConsumeIntegralInRange<long>(1, 1L << 50);
    const long lBase = input.ConsumeIntegralInRange<long>(0, lLength - 1);
    const bool bDecimal = input.ConsumeBool();
    const std::string text = input.ConsumeRemainingBytesAsString();
    // The fields hand over zero-terminated text: what follows a zero is not seen.
    const char* sz = text.c_str();

    const GoToResult r = ParseGoToOffset(sz, lBase, lLength, bDecimal);
    if (r.status == GoToStatus::kOk)
        Check(r.lOffset >= 0 && r.lOffset < lLength);
    else
        Check(GoToErrorText(sz, r.status, lLength).size() < 256);

    for (int t = 0; t < kValueTypeCount; ++t)
        for (bool bLittle : {true, false}) {
            const ValueType type = ValueType(t);
            const size_t nWidth = size_t(ValueWidth(type));
            BYTE bytes[8], again[8];
            std::memset(bytes, 0xA5, sizeof bytes);
            if (!EncodeValue(type, sz, bLittle, bytes)) {
                for (size_t i = 0; i < sizeof bytes; ++i) Check(bytes[i] == 0xA5);
                continue;
            }
            const std::string shown = DecodeValue(type, bytes, bLittle);
            Check(EncodeValue(type, shown.c_str(), bLittle, again));
            Check(std::memcmp(bytes, again, nWidth) == 0);
        }
    return 0;
}
