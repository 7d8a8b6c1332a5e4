#pragma once
// Advisory locks on an open file, of both kinds other programs take: flock locks and open
// file description record locks (which also meet classic POSIX record locks). Nothing ever
// waits for a lock: every call answers at once.

// platform
#include "platform/kernel/file.h"

// Takes (or turns an exclusive lock back into) a shared lock of both kinds; FALSE when another
// program's exclusive lock keeps one of them from us.
BOOL FileLockShared(HFILE hFile);
// Takes an exclusive lock of both kinds; FALSE when another program's lock, shared or not,
// keeps one of them from us (what was taken stays taken).
BOOL FileLockExclusive(HFILE hFile);
// TRUE when another open of the file, by this program or another, holds an exclusive flock
// lock or a write record lock on any of its bytes. Shared locks of readers do not count.
BOOL FileLockedExclusivelyByOther(HFILE hFile);
