#pragma once
// The dump line: the one layout in which bytes are shown as text, on the screen and on paper.
// At its narrowest it is 76 columns: 0-7 hold the line offset, 10-57 sixteen pairs of
// hexadecimal digits (an extra blank between the 8th and 9th pair), 60-75 the bytes as
// characters. An offset of more than nine digits widens the offset field, so that a blank
// always parts it from the bytes, and everything to its right moves by the extra digits. The column
// arithmetic here is what the view's geometry, painting and hit testing rest on.

// platform
#include "platform/kernel/win_types.h"

class CByteFile;

constexpr int kDumpLineBytes = 16;
// The bits of an offset that say where in its line it lies.
constexpr long kDumpLineMask = kDumpLineBytes - 1;
constexpr int kDumpLineColumns = 76;  // the narrowest line
constexpr int kHexPaneColumn = 10;
constexpr int kCharPaneColumn = 60;
// The offset digits that the narrowest line has room for: a ninth runs into the blanks before
// the hexadecimal pane, and one blank is always left.
constexpr int kDumpOffsetDigits = 9;
// The widest line: a 64-bit offset has at most 19 decimal digits.
constexpr int kDumpLineMaxColumns = kDumpLineColumns + 19 - kDumpOffsetDigits;

// 0x7F counts as printable: it is shown as itself, like 0x20..0x7E.
constexpr char DumpChar(BYTE byte) {
    return byte >= 0x20 && byte <= 0x7F ? char(byte) : '.';
}

constexpr char DumpHexDigit(int nValue) {
    return "0123456789ABCDEF"[nValue & 0xF];
}

// The byte and digit (0 high, 1 low) that a column of a line selects.
struct DumpColumnHit {
    int nByte;
    int nDigit;
};

// Where the columns of one file's dump lines stand, and in which radix the offsets are
// written. Every line of a file takes the width that its last line's offset needs, so the
// panes stay where they are while the view scrolls.
struct DumpLayout {
    BOOL bDecimal;
    int nShift;  // columns added to the offset field

    // The layout for the lines of a file of lLength bytes, offsets in the radix bDecimal says.
    static DumpLayout For(long lLength, BOOL bDecimal);

    constexpr int Columns() const { return kDumpLineColumns + nShift; }
    constexpr int HexPane() const { return kHexPaneColumn + nShift; }
    constexpr int CharPane() const { return kCharPaneColumn + nShift; }

    // Column of the high digit of byte nByte (0..15) of a line; the low digit follows it.
    constexpr int PairColumn(int nByte) const { return HexPane() + 3 * nByte + (nByte >= 8); }
    // Column of the character of byte nByte (0..15) of a line.
    constexpr int CharColumn(int nByte) const { return CharPane() + nByte; }

    // The inverse of the layout: the blank after a pair selects that pair's low digit, the
    // extra blank between the 8th and 9th pair the high digit of byte 8. The offset columns,
    // and the column just before the character pane, select the line's first byte; columns
    // beyond the character pane select byte 15.
    constexpr DumpColumnHit ColumnToByte(int nColumn) const {
        if (nColumn < HexPane() || nColumn == CharPane() - 1)
            return {0, 0};
        if (nColumn < CharPane()) {
            int nFrom = nColumn < PairColumn(8) ? HexPane() : HexPane() + 1;
            return {(nColumn - nFrom) / 3, (nColumn - nFrom) % 3 == 0 ? 0 : 1};
        }
        int nByte = nColumn - CharPane();
        return {nByte < kDumpLineBytes ? nByte : kDumpLineBytes - 1, 0};
    }
};

// The layout of every file whose offsets fit nine digits.
constexpr DumpLayout kNarrowDumpLayout = {FALSE, 0};

// Builds the line for lLineOffset (a multiple of 16) into szLine, terminated after its last
// column: the offset in the layout's radix, then the bytes from lLineOffset up to lEnd
// (exclusive) and at most to the line's end, read with GetByte; missing bytes stay blank.
// Returns the first offset not shown. GetByte's CFileException passes on.
long BuildDumpLine(char (&szLine)[kDumpLineMaxColumns + 1], const DumpLayout& layout,
                   CByteFile& file, long lLineOffset, long lEnd);
