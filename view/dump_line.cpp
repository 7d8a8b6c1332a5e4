#include "view/dump_line.h"

// program
#include "shell/display_state.h"
#include "store/byte_file.h"

// platform
#include "platform/kernel/wsprintf.h"

// std
#include <cstring>

long BuildDumpLine(char (&szLine)[kDumpLineColumns + 1], CByteFile& file, long lLineOffset,
                   long lEnd) {
    // An offset wider than the field runs on until the blanks of the panes cover it.
    wsprintf(szLine, g_bDecimal ? "%08lu  " : "%08lX  ", lLineOffset);
    std::memset(szLine + kHexPaneColumn, ' ', kDumpLineColumns - kHexPaneColumn);
    szLine[kDumpLineColumns] = '\0';

    long lOffset = lLineOffset;
    for (int i = 0; i < kDumpLineBytes && lOffset < lEnd; ++i, ++lOffset) {
        BYTE byte = file.GetByte(lOffset);
        szLine[DumpPairColumn(i)] = DumpHexDigit(byte >> 4);
        szLine[DumpPairColumn(i) + 1] = DumpHexDigit(byte);
        szLine[DumpCharColumn(i)] = DumpChar(byte);
    }
    return lOffset;
}
