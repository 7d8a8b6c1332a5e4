#pragma once
// Bytes as text for other programs: the forms of the Copiar como submenu, and the reader of
// hexadecimal text that pastes such text back. No windows here; the view and the clipboard
// call these over whole selections, so each form's length is known before it is written.

// platform
#include "platform/kernel/win_types.h"

// std
#include <cstddef>
#include <string>
#include <vector>

enum class ByteTextForm {
    kHex,         // "41 42 43", 16 bytes a line, every line ending in '\n'
    kHexCompact,  // "414243", one run without blanks or line ends
    kCArray,      // const unsigned char data[N] = { 0x41, ... }; 12 a line
    kBase64,      // RFC 4648, 76-character lines, every line ending in '\n'
    kEscaped,     // "\x41\x42"
    kCharacters,  // as the character pane shows them, 16 a line, every line ending in '\n'
};

// The exact length of the form of lCount bytes, without a terminating zero.
size_t ByteTextLength(ByteTextForm form, size_t nCount);
// Writes the form of nCount bytes into pOut, which has room for ByteTextLength characters;
// no terminating zero. Returns the length written.
size_t FormatByteText(ByteTextForm form, const BYTE* pBytes, size_t nCount, char* pOut);
std::string FormatByteText(ByteTextForm form, const BYTE* pBytes, size_t nCount);

// Reading hexadecimal text: the outcome and, for a refusal, where it lies.
struct HEXTEXTRESULT {
    enum { kOk, kBadCharacter, kOddDigits, kNoDigits } outcome;
    size_t nPosition;  // kBadCharacter: the character's position, counted from 1
    char32_t chBad;    // kBadCharacter: the character (U+FFFD for a malformed sequence)
};

// The bytes written as hexadecimal digits in UTF-8 text. Blanks, line ends, commas, braces,
// semicolons, double quotes and the prefixes 0x, 0X and \x are skipped; so is a C declaration
// before the first brace when it ends in '='. A prefixed run of an odd number of digits takes
// a leading zero ("0x5" is 05); elsewhere the digits pair up across blanks, and an odd count
// in all is refused. pBytes receives the bytes only on kOk.
HEXTEXTRESULT ParseHexText(const char* pText, size_t nLength, std::vector<BYTE>* pBytes);
// The message for a refusal, in the program's words.
std::string HexTextErrorMessage(const HEXTEXTRESULT& result);
