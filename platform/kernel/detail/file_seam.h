#pragma once
// The seam's state as the file services see it.

// platform
#include "platform/kernel/file_faults.h"

namespace platform {

extern bool g_fileFaultsArmed;
extern FILECOUNTS g_fileCounts;

// Called only while g_fileFaultsArmed. Returns the errno the call must fail with, or 0;
// *pTouchTime (when given) whether the failure touches the file's time first.
int takeFileFault(FileCall call, bool* pTouchTime = nullptr);

// Called only while g_fileFaultsArmed: the count the next write may write (lCount if unlimited).
long takeShortWrite(long lCount);

// Called only while g_fileFaultsArmed, by every change: true when this one is the crash.
bool takeCrash();
// Throws the FileCrash of the change takeCrash just chose.
[[noreturn]] void crashNow();
// Called only while g_fileFaultsArmed: waits the armed delay before a write.
void delayWrite();

}  // namespace platform
