#pragma once
// Test seam of the host file services: make a coming call fail with a chosen errno, make the
// next write short, model a crash of the program at a chosen change, slow every write down,
// and count calls and bytes. Tests only; when nothing is armed a file call costs one
// predictable branch more. One thread, no locks.

// std
#include <functional>

// kFileOpen covers creating, kFileFlush every commit (of data, of a file, of a directory).
enum FileCall {
    kFileOpen,
    kFileSeek,
    kFileRead,
    kFileWrite,
    kFileFlush,
    kFileRemove,
    kFileCallCount
};

// After nSkip more successful calls of the kind, the next one fails with errno nError.
// One fault per kind is pending at a time; arming again replaces it. With bTouchTime a failing
// write first moves the file's modification time on, as a write that a full disk stopped
// partway does.
void FailFileCall(FileCall call, int nError, int nSkip = 0, bool bTouchTime = false);

// After nSkip more calls of the kind, action runs at the start of the next one (before any
// fault of that call): another program doing something at an exact point of a save. One
// action per kind at a time.
void RunBeforeFileCall(FileCall call, long nSkip, std::function<void()> action);

// The next _hwrite writes at most lCount bytes, as one real write of that many.
void ShortenNextWrite(long lCount);

// A crash of the program, modelled: thrown by the change it happens at. It is no exception of
// the class library, so no catching point of the program takes it for a failed call; the test
// that armed it catches it and looks at what the disk holds.
struct FileCrash {
    long nChange;  // the change it happened at, counted from the arming
};

// Changes are the calls that alter a disk: writes, commits, creates and removes. After nSkip
// more of them, the next one crashes: a write puts down the first half of its bytes (a torn
// write), any other change does nothing; then FileCrash is thrown.
void CrashAtFileChange(long nSkip);

// Every write first waits this long (0: not at all), so that another process can catch the
// program in the middle of a save. BYTELOOM_FAULT_WRITE_DELAY_US in the environment sets it
// at start.
void SetFileWriteDelay(long lMicroseconds);

// Disarms every pending fault, short write, crash and delay.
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
    long nCreates;
    long nRemoves;
    long nChanges;  // writes, commits, creates and removes, as CrashAtFileChange counts them
};

const FILECOUNTS& GetFileCounts();
void ResetFileCounts();
