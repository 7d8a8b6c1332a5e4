#pragma once
// The text of the go to dialog as an offset: hexadecimal (1F4, 0x1F4, 1F4h) or decimal (#500,
// 500d), in the screen's radix when nothing marks it; +N and -N from a base offset (the caret,
// or the range's first offset), end-N from the last byte. Blanks, '_' and '\'' group digits.

// std
#include <string>

enum class GoToStatus {
    kOk,
    kEmpty,        // nothing but blanks
    kNotANumber,   // no form of an offset
    kBeforeStart,  // a number, but below 0
    kPastEnd,      // a number, but past the last byte
};

struct GoToResult {
    GoToStatus status;
    long lOffset;  // the offset when kOk
};

// lBase is what +N and -N count from; lLength the file's length (at least 1).
GoToResult ParseGoToOffset(const char* szText, long lBase, long lLength, bool bDecimal);

// What the user is told when the text is refused: what was typed, and the offsets there are.
// szBase names what +N and -N count from ("the caret").
std::string GoToErrorText(const char* szText, GoToStatus status, long lLength,
                          const char* szBase = "the caret");
