#pragma once
// The scan of a byte search, over the file as it is edited (pending changes included). Its
// outcome is exactly that of examining one position at a time through GetByte: the first
// position in the direction of the scan where the whole pattern lies within the file and
// agrees, and a poll at every examined position that is a multiple of 256 and is not the
// match. The file is read in large blocks of its own, many positions compared at once.

// program
#include "store/byte_file.h"

enum SCANOUTCOME { kScanFound, kScanNotFound, kScanInterrupted };

struct SCANRESULT {
    SCANOUTCOME outcome;
    long lPos;  // the match, or the position whose poll ended the scan; -1 when not found
};

// Called at each poll position, in the order of the scan; TRUE ends the scan there.
typedef BOOL (*SCANPOLLPROC)(void* pContext, long lPos);

// With case ignored, only 'a' to 'z' fold, to their capitals; 0x80 to 0xFF never do.
inline BYTE FoldByte(BYTE b) {
    return (b >= 'a' && b <= 'z') ? BYTE(b - 32) : b;
}

// Scans from lStart towards the end (bForward) or the start of the file. A start outside the
// file, or a pattern of no bytes, examines nothing. File errors raise CFileException.
SCANRESULT ScanBytes(CByteFile& file, const BYTE* pPattern, int nCount, BOOL bForward,
                     BOOL bMatchCase, long lStart, SCANPOLLPROC pfnPoll, void* pContext);
