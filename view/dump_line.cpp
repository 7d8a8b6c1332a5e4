#include "view/dump_line.h"

// program
#include "store/byte_file.h"

// platform
#include "platform/kernel/wsprintf.h"

// std
#include <algorithm>
#include <cstring>

DumpLayout DumpLayout::For(long lLength, BOOL bDecimal) {
    // The last line's offset is the widest one of the file.
    unsigned long ulLast = lLength > 0 ? (unsigned long)(lLength - 1) & ~15UL : 0;
    const unsigned long ulRadix = bDecimal ? 10 : 16;
    int nDigits = 1;
    for (; ulLast >= ulRadix; ulLast /= ulRadix) ++nDigits;
    return {bDecimal ? TRUE : FALSE, nDigits > kDumpOffsetDigits ? nDigits - kDumpOffsetDigits : 0};
}

long BuildDumpLine(char (&szLine)[kDumpLineMaxColumns + 1], const DumpLayout& layout,
                   CByteFile& file, long lLineOffset, long lEnd) {
    // Zero-padded to two digits short of the field, as "%08lX  " does on the narrowest line;
    // a longer offset runs on into the blanks before the hexadecimal pane, up to the last.
    char szDigits[24];
    int nDigits = wsprintf(szDigits, layout.bDecimal ? "%lu" : "%lX", lLineOffset);
    const int nColumns = layout.Columns();
    const int nField = layout.HexPane();
    std::memset(szLine, ' ', size_t(nColumns));
    szLine[nColumns] = '\0';
    int nZeros = std::max(nField - 2 - nDigits, 0);
    std::memset(szLine, '0', size_t(nZeros));
    std::memcpy(szLine + nZeros, szDigits, size_t(std::min(nDigits, nField - 1 - nZeros)));

    long lOffset = lLineOffset;
    for (int i = 0; i < kDumpLineBytes && lOffset < lEnd; ++i, ++lOffset) {
        BYTE byte = file.GetByte(lOffset);
        szLine[layout.PairColumn(i)] = DumpHexDigit(byte >> 4);
        szLine[layout.PairColumn(i) + 1] = DumpHexDigit(byte);
        szLine[layout.CharColumn(i)] = DumpChar(byte);
    }
    return lOffset;
}
