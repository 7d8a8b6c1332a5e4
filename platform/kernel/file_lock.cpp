#include "platform/kernel/file_lock.h"

// std
#include <cerrno>
#include <cstdio>

// host
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

bool recordLock(HFILE hFile, short type) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;  // l_start 0, l_len 0: the whole file, however long
    while (::fcntl(hFile, F_OFD_SETLK, &lock) != 0)
        if (errno != EINTR)
            return false;
    return true;
}

bool flockLock(HFILE hFile, int operation) {
    while (::flock(hFile, operation | LOCK_NB) != 0)
        if (errno != EINTR)
            return false;
    return true;
}

}  // namespace

BOOL FileLockShared(HFILE hFile) {
    const bool bFlock = flockLock(hFile, LOCK_SH);
    const bool bRecord = recordLock(hFile, F_RDLCK);
    return bFlock && bRecord;
}

BOOL FileLockExclusive(HFILE hFile) {
    const bool bFlock = flockLock(hFile, LOCK_EX);
    const bool bRecord = recordLock(hFile, F_WRLCK);
    return bFlock && bRecord;
}

BOOL FileLockedExclusivelyByOther(HFILE hFile) {
    // Asking for a read lock meets only write locks, and never our own description's.
    struct flock lock {};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    if (::fcntl(hFile, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK)
        return TRUE;
    // flock has no query: a shared lock tried on an open of our own, which our lock on
    // hFile does not hinder, fails only against an exclusive lock.
    char szPath[32];
    std::snprintf(szPath, sizeof szPath, "/proc/self/fd/%d", hFile);
    const int probe = ::open(szPath, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (probe < 0)
        return FALSE;
    const bool bHeld = !flockLock(probe, LOCK_SH) && errno == EWOULDBLOCK;
    ::close(probe);
    return bHeld ? TRUE : FALSE;
}
