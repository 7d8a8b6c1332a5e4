#pragma once
// Text as controls hold it: UTF-8 with '&' marking a mnemonic, measured and drawn in lines.

#include "platform/user/user.h"

// std
#include <string>
#include <string_view>
#include <vector>

namespace platform::user {

// UTF-8 steps that never split a character. Malformed bytes count as one character each.
size_t nextCharStart(std::string_view text, size_t pos);
size_t previousCharStart(std::string_view text, size_t pos);
size_t charStartAtOrBefore(std::string_view text, size_t pos);
char32_t decodeCharAt(std::string_view text, size_t pos);
std::string encodeChar(char32_t cp);
// Case folding for mnemonics and list searches: ASCII and Latin-1 letters.
char32_t foldCase(char32_t cp);
char32_t upperCase(char32_t cp);

struct PrefixedText {
    std::string shown;                     // the text with the '&' marks taken out
    size_t underline = std::string::npos;  // byte offset in shown of the mnemonic character
};
// "&&" shows one '&'; the last single '&' marks the character after it.
PrefixedText parsePrefix(std::string_view text);
// The mnemonic of a control text, folded; 0 when it has none.
char32_t mnemonicOf(std::string_view text);

enum TextFlags : unsigned {
    kTextLeft = 0,
    kTextCenter = 1,
    kTextRight = 2,
    kTextNoPrefix = 4,
    kTextWordWrap = 8,
    kTextVCenter = 16,
};

struct TextLine {
    size_t start = 0;
    size_t length = 0;
};

int textWidth(HDC dc, std::string_view text);
int lineHeight(HDC dc);
// The lines of shown text in a width: broken at '\n' and, with kTextWordWrap, between words.
std::vector<TextLine> layOutLines(HDC dc, std::string_view shown, int width, unsigned flags);
// The size the text takes when laid out in maxWidth.
SIZE measureText(HDC dc, std::string_view text, int maxWidth, unsigned flags);
// Draws in the DC's text colour, transparently, clipped to rect; underlines the mnemonic.
void drawText(HDC dc, const RECT& rect, std::string_view text, unsigned flags);

}  // namespace platform::user
