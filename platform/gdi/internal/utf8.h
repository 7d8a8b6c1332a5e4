#pragma once
// UTF-8 decoding for text output: every malformed sequence yields one U+FFFD and moves on, so
// arbitrary bytes draw as replacement glyphs and never stop the string.

// std
#include <cstddef>

namespace platform::gdi {

inline constexpr char32_t kReplacement = 0xFFFD;

// Decodes the code point at text[i] (i < n) and advances i past it.
inline char32_t decodeUtf8(const unsigned char* text, size_t n, size_t& i) {
    unsigned char c = text[i++];
    if (c < 0x80)
        return c;
    int extra;
    char32_t cp;
    char32_t least;
    if (c >= 0xC2 && c <= 0xDF) {
        extra = 1, cp = c & 0x1F, least = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
        extra = 2, cp = c & 0x0F, least = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
        extra = 3, cp = c & 0x07, least = 0x10000;
    } else {
        return kReplacement;
    }
    for (int k = 0; k < extra; ++k) {
        // A truncated sequence is one replacement; decoding resumes at the byte that broke it.
        if (i >= n || (text[i] & 0xC0) != 0x80)
            return kReplacement;
        cp = (cp << 6) | (text[i++] & 0x3F);
    }
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return kReplacement;
    return cp;
}

}  // namespace platform::gdi
