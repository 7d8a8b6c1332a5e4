/*
 * Turns a run of bytes into one of six text forms whose size is computed before anything is
 * written. A caller sizes its buffer with ByteTextLength, then the pointer version of
 * FormatByteText fills it and returns how far its write pointer moved; the string version does
 * both steps. The two switches must agree for every form and count, because the writers check no
 * bounds and rely on that length alone.
 */
#include "view/byte_text.h"

// program
#include "view/dump_line.h"

// std
#include <array>
#include <cstdio>
#include <cstring>
#include <openssl/evp.h>

namespace {

constexpr size_t kHexPerLine = 16;
constexpr size_t kArrayPerLine = 12;
constexpr size_t kBase64LineBytes = 57;  // 76 characters

// Two capital digits per byte value, looked up rather than computed: the forms are written at
// memory speed over selections of hundreds of megabytes.
struct HexPairs {
    std::array<char, 512> digits;
    constexpr HexPairs() : digits() {
        // The digits of b sit at 2 * b, high half first: 0x4A puts '4' at 148 and 'A' at 149.
        for (int i = 0; i < 256; ++i) {
            digits[2 * i] = DumpHexDigit(i >> 4);
            digits[2 * i + 1] = DumpHexDigit(i & 15);
        }
    }
};
constexpr HexPairs kPairs;

inline char* PutHex(char* p, BYTE b) {
    std::memcpy(p, &kPairs.digits[2 * b], 2);
    return p + 2;
}

// Rounds up, so a partly filled last line counts: 17 bytes at 16 a line give 2, and no bytes give
// 0.
size_t Lines(size_t nCount, size_t nPerLine) {
    return (nCount + nPerLine - 1) / nPerLine;
}

// The length and the writer both take the header from here, since its size varies with the digits
// of the count.
std::string ArrayHeader(size_t nCount) {
    char sz[64];
    std::snprintf(sz, sizeof sz, "const unsigned char data[%zu] = {\n", nCount);
    return sz;
}

size_t FormatHex(const BYTE* pBytes, size_t nCount, char* pOut) {
    char* p = pOut;
    for (size_t i = 0; i < nCount; ++i) {
        p = PutHex(p, pBytes[i]);
        *p++ = (i % kHexPerLine == kHexPerLine - 1 || i + 1 == nCount) ? '\n' : ' ';
    }
    return size_t(p - pOut);
}

size_t FormatArray(const BYTE* pBytes, size_t nCount, char* pOut) {
    std::string header = ArrayHeader(nCount);
    char* p = pOut;
    std::memcpy(p, header.data(), header.size());
    p += header.size();
    for (size_t i = 0; i < nCount; ++i) {
        if (i % kArrayPerLine == 0) {
            std::memcpy(p, "    ", 4);
            p += 4;
        }
        *p++ = '0';
        *p++ = 'x';
        p = PutHex(p, pBytes[i]);
        // Tested first because the last byte may also fill its line, as with exactly 12 bytes, and
        // must still get no comma.
        if (i + 1 == nCount) {
            *p++ = '\n';
        } else if (i % kArrayPerLine == kArrayPerLine - 1) {
            *p++ = ',';
            *p++ = '\n';
        } else {
            *p++ = ',';
            *p++ = ' ';
        }
    }
    std::memcpy(p, "};\n", 3);
    p += 3;
    return size_t(p - pOut);
}

size_t FormatBase64(const BYTE* pBytes, size_t nCount, char* pOut) {
    char* p = pOut;
    // EVP_EncodeBlock ends each line with a zero, where its line end then goes.
    for (size_t i = 0; i < nCount; i += kBase64LineBytes) {
        // 57 is a multiple of 3, so full lines encode without padding and '=' can appear only at
        // the very end.
        const size_t n = std::min(kBase64LineBytes, nCount - i);
        p += EVP_EncodeBlock(reinterpret_cast<unsigned char*>(p), pBytes + i, int(n));
        *p++ = '\n';
    }
    return size_t(p - pOut);
}

size_t FormatCharacters(const BYTE* pBytes, size_t nCount, char* pOut) {
    char* p = pOut;
    for (size_t i = 0; i < nCount; ++i) {
        *p++ = DumpChar(pBytes[i]);
        if (i % kHexPerLine == kHexPerLine - 1 || i + 1 == nCount)
            *p++ = '\n';
    }
    return size_t(p - pOut);
}

}  // namespace

size_t ByteTextLength(ByteTextForm form, size_t nCount) {
    switch (form) {
        case ByteTextForm::kHex:
            return 3 * nCount;
        case ByteTextForm::kHexCompact:
            return 2 * nCount;
        case ByteTextForm::kCArray: {
            const size_t nLines = Lines(nCount, kArrayPerLine);
            // Six characters a byte cover 0x, two digits and a two-character separator. The last
            // byte has one character less, which is taken from the four-blank indents: 3 * nLines
            // plus nLines - 1. 17 bytes make 2 lines, so 102 + 6 + 1, and 3 for the closing line,
            // give 112 after the header.
            return ArrayHeader(nCount).size() + 6 * nCount + 3 * nLines +
                   (nLines ? nLines - 1 : 0) + 3;
        }
        case ByteTextForm::kBase64: {
            const size_t nRest = nCount % kBase64LineBytes;
            // 58 bytes take 77 for the full line and 4 * 1 + 1 for the byte left over, 82 in all.
            return nCount / kBase64LineBytes * 77 + (nRest ? 4 * ((nRest + 2) / 3) + 1 : 0);
        }
        case ByteTextForm::kEscaped:
            return 4 * nCount + 2;
        case ByteTextForm::kCharacters:
            return nCount + Lines(nCount, kHexPerLine);
    }
    return 0;
}

size_t FormatByteText(ByteTextForm form, const BYTE* pBytes, size_t nCount, char* pOut) {
    switch (form) {
        case ByteTextForm::kHex:
            return FormatHex(pBytes, nCount, pOut);
        case ByteTextForm::kHexCompact: {
            char* p = pOut;
            for (size_t i = 0; i < nCount; ++i) p = PutHex(p, pBytes[i]);
            return size_t(p - pOut);
        }
        case ByteTextForm::kCArray:
            return FormatArray(pBytes, nCount, pOut);
        case ByteTextForm::kBase64:
            return FormatBase64(pBytes, nCount, pOut);
        case ByteTextForm::kEscaped: {
            char* p = pOut;
            *p++ = '"';
            for (size_t i = 0; i < nCount; ++i) {
                *p++ = '\\';
                *p++ = 'x';
                p = PutHex(p, pBytes[i]);
            }
            *p++ = '"';
            return size_t(p - pOut);
        }
        case ByteTextForm::kCharacters:
            return FormatCharacters(pBytes, nCount, pOut);
    }
    return 0;
}

std::string FormatByteText(ByteTextForm form, const BYTE* pBytes, size_t nCount) {
    std::string text(ByteTextLength(form, nCount), '\0');
    text.resize(FormatByteText(form, pBytes, nCount, text.data()));
    return text;
}
