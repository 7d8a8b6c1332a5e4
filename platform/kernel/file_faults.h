#pragma once
// Test seam of the host file services: make a coming call fail with a chosen errno, make the
// next write short, and count calls and bytes. Tests only; when nothing is armed a file call
// costs one predictable branch more. One thread, no locks.

enum FileCall { kFileOpen, kFileSeek, kFileRead, kFileWrite, kFileFlush, kFileCallCount };

// After nSkip more successful calls of the kind, the next one fails with errno nError.
// One fault per kind is pending at a time; arming again replaces it. With bTouchTime a failing
// write first moves the file's modification time on, as a write that a full disk stopped
// partway does.
void FailFileCall(FileCall call, int nError, int nSkip = 0, bool bTouchTime = false);

// The next _hwrite writes at most lCount bytes, as one real write of that many.
void ShortenNextWrite(long lCount);

// Disarms every pending fault and short write.
void ClearFileFaults();

struct FILECOUNTS {
    long nOpens;
    long nSeeks;
    long nReads;
    long nWrites;
    long nFlushes;
    long lBytesRead;
    long lBytesWritten;
    long lLastSeek;  // position the last successful _llseek reached
};

const FILECOUNTS& GetFileCounts();
void ResetFileCounts();
