// The search dialog's hexadecimal field under any typing and pasting: edits from the input
// (text inserted at the caret, as typed or pasted into the capitals-only field with its length
// limit, deletions, caret moves), each followed by what the field's update notification does:
// the corrector's passes, then the conversion. After every edit: at most 256 bytes, the
// corrected text needs no further correction, every full pair in it is its byte's form, and
// the text form has one character per byte. The same edits run again in the find-all field,
// which also takes "??" for any byte: there the pattern's form must give the text back.

// program
#include "search/byte_pattern.h"
#include "search/hex_field.h"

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

// What the field does to text coming in: capitals, no control characters, cut at the limit.
std::string Incoming(const std::string& s, size_t nRoom) {
    std::string out;
    for (char c : s) {
        if ((unsigned char)c < 0x20 || c == 0x7F)
            continue;
        out += (c >= 'a' && c <= 'z') ? char(c - 32) : c;
    }
    if (out.size() > nRoom)
        out.resize(nRoom);
    return out;
}

void CheckPattern(const std::string& field) {
    const BYTEPATTERN pattern = HexToPattern(field.c_str());
    Check(pattern.nCount == (field.empty() ? 0 : int((field.size() - 1) / 3 + 1)));
    char szHex[3 * kMaxSearchBytes + 1];
    PatternToHex(pattern, szHex);
    for (int k = 0; k < pattern.nCount; ++k) {
        const size_t at = size_t(3 * k);
        Check(pattern.wild[k] == (field[at] == '?'));
        if (at + 1 < field.size())
            Check(field.compare(at, 2, szHex + at, 2) == 0);
        else
            Check(pattern.wild[k] || (pattern.bytes[k] < 16 && szHex[at + 1] == field[at]));
    }
    char szText[kMaxSearchBytes + 1];
    PatternToText(pattern, szText);
    Check(std::strlen(szText) == size_t(pattern.nCount));
}

void Run(const uint8_t* data, size_t size, BOOL bWildcards) {
    FuzzedDataProvider in(data, size);
    std::string field;
    long lCaret = 0;
    while (in.remaining_bytes() > 0) {
        switch (in.ConsumeIntegralInRange<int>(0, 3)) {
            case 0: {  // typing or pasting at the caret
                std::string s = in.ConsumeRandomLengthString(1200);
                size_t nRoom =
                    size_t(kHexFieldLimit) - std::min(field.size(), size_t(kHexFieldLimit));
                s = Incoming(s, nRoom);
                field.insert(size_t(lCaret), s);
                lCaret += long(s.size());
                break;
            }
            case 1: {  // Backspace or Delete
                size_t n = in.ConsumeIntegralInRange<size_t>(1, 4);
                size_t from = in.ConsumeBool() ? size_t(lCaret)
                                               : size_t(lCaret) - std::min(n, size_t(lCaret));
                field.erase(from, n);
                lCaret = long(from);
                break;
            }
            default:  // a click or an arrow key
                lCaret = in.ConsumeIntegralInRange<long>(0, long(field.size()));
                break;
        }
        if (lCaret > long(field.size()))
            lCaret = long(field.size());

        // The field hands over at most 1023 characters.
        std::string text = field.substr(0, 1023);
        int nBeeps = 0;
        CorrectHexText(text, lCaret, &nBeeps, bWildcards);
        field = text;
        Check(lCaret >= 0 && lCaret <= long(field.size()));
        Check(field.size() <= size_t(kHexFieldLimit));

        std::string again = field;
        long lIgnored = 0;
        BOOL bBeep = FALSE;
        Check(!CorrectHexPass(again, lIgnored, &bBeep, bWildcards) && again == field);
        if (bWildcards) {
            CheckPattern(field);
            continue;
        }

        BYTE bytes[kMaxSearchBytes + 1];
        bytes[kMaxSearchBytes] = 0xA5;
        int nCount = HexToBytes(field.c_str(), bytes);
        Check(nCount >= 0 && nCount <= kMaxSearchBytes && bytes[kMaxSearchBytes] == 0xA5);
        Check(nCount == (field.empty() ? 0 : int((field.size() - 1) / 3 + 1)));

        char szHex[3 * kMaxSearchBytes + 1];
        BytesToHex(bytes, nCount, szHex);
        for (int k = 0; k < nCount; ++k) {
            size_t at = size_t(3 * k);
            if (at + 1 < field.size())
                Check(field.compare(at, 2, szHex + at, 2) == 0);
            else
                Check(bytes[k] < 16 && szHex[at + 1] == field[at]);
        }
        char szText[kMaxSearchBytes + 1];
        BytesToText(bytes, nCount, szText);
        Check(std::strlen(szText) == size_t(nCount));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Run(data, size, FALSE);
    Run(data, size, TRUE);
    return 0;
}
