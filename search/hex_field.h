#pragma once
// The two forms of a search string in the search dialog, and the corrector of its
// hexadecimal field.
//
// Text form: one character per byte, 0x20 to 0x7F as themselves and every other byte as '.'.
// Hexadecimal form: two capital digits and a space per byte. In text typed into the
// hexadecimal field, positions 2, 5, 8, ... are the separating spaces and all others digits.

// program
#include "search/search_state.h"

// std
#include <string>

// The hexadecimal field never holds more than the form of kMaxSearchBytes bytes.
constexpr int kHexFieldLimit = 3 * kMaxSearchBytes;

// szText has room for nCount + 1 characters, szHex for 3 * nCount + 1.
void BytesToText(const BYTE* pBytes, int nCount, char* szText);
void BytesToHex(const BYTE* pBytes, int nCount, char* szHex);

// One pass of the corrector over the text, from its first character: a missing separator is
// inserted, a misplaced space removed silently, and any other wrong character removed with a
// beep, which ends the pass. lCaret follows the characters it stands after. TRUE when the text
// changed; *pbBeep tells whether the pass ended with a beep. A pass that does not beep
// leaves a text that needs no further correction. A character from 0x80 up is the
// whole UTF-8 sequence the field holds for it. With bWildcards a group may also be "?" or
// "??"; a '?' beside a digit in one group is a wrong character.
BOOL CorrectHexPass(std::string& text, long& lCaret, BOOL* pbBeep, BOOL bWildcards = FALSE);

// Passes until one finds nothing to change, as the field's notification of each rewrite runs
// the next; the caret follows the first pass only, since the first writer places it last. A
// text longer than kHexFieldLimit is cut there. Gives the number of beeps; TRUE when the text
// changed.
BOOL CorrectHexText(std::string& text, long& lCaret, int* pnBeeps, BOOL bWildcards = FALSE);

// The bytes of a corrected text: one per group of one or two digits, at most
// kMaxSearchBytes.
int HexToBytes(const char* szHex, BYTE* pBytes);
