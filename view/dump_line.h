#pragma once
// The dump line: the one 76-column layout in which bytes are shown as text, on the screen and
// on paper. Columns 0-7 hold the line offset, 10-57 sixteen pairs of hexadecimal digits (an
// extra blank between the 8th and 9th pair), 60-75 the bytes as characters. The column
// arithmetic here is what the view's geometry, painting and hit testing rest on.

// platform
#include "platform/kernel/win_types.h"

class CByteFile;

constexpr int kDumpLineBytes = 16;
constexpr int kDumpLineColumns = 76;
constexpr int kHexPaneColumn = 10;
constexpr int kCharPaneColumn = 60;

// Column of the high digit of byte nByte (0..15) of a line; the low digit follows it.
constexpr int DumpPairColumn(int nByte) {
    return kHexPaneColumn + 3 * nByte + (nByte >= 8);
}

// Column of the character of byte nByte (0..15) of a line.
constexpr int DumpCharColumn(int nByte) {
    return kCharPaneColumn + nByte;
}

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

// The inverse of the layout: the blank after a pair selects that pair's low digit, the extra
// blank (column 34) the high digit of byte 8. The offset columns, and column 59 between the
// panes, select the line's first byte; columns beyond the character pane select byte 15.
constexpr DumpColumnHit DumpColumnToByte(int nColumn) {
    if (nColumn < kHexPaneColumn || nColumn == kCharPaneColumn - 1)
        return {0, 0};
    if (nColumn < kCharPaneColumn) {
        int nFrom = nColumn < DumpPairColumn(8) ? kHexPaneColumn : kHexPaneColumn + 1;
        return {(nColumn - nFrom) / 3, (nColumn - nFrom) % 3 == 0 ? 0 : 1};
    }
    int nByte = nColumn - kCharPaneColumn;
    return {nByte < kDumpLineBytes ? nByte : kDumpLineBytes - 1, 0};
}

// Builds the line for lLineOffset (a multiple of 16) into szLine, terminated after column 75:
// the offset in the radix g_bDecimal chooses now, then the bytes from lLineOffset up to lEnd
// (exclusive) and at most to the line's end, read with GetByte; missing bytes stay blank.
// Returns the first offset not shown. GetByte's CFileException passes on.
long BuildDumpLine(char (&szLine)[kDumpLineColumns + 1], CByteFile& file, long lLineOffset,
                   long lEnd);
