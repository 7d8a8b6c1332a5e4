#include "platform/kernel/file.h"

// platform
#include "platform/kernel/detail/file_seam.h"

// std
#include <cerrno>
#include <climits>
#include <vector>

// host
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace {

using platform::g_fileCounts;

// Returns true (errno set) when the seam says this call fails.
inline bool injectedFailure(FileCall call) {
    if (platform::g_fileFaultsArmed) [[unlikely]] {
        if (int err = platform::takeFileFault(call)) {
            errno = err;
            return true;
        }
    }
    return false;
}

// Counts a change of the disk and plays the armed crash when it is this one.
inline void countChange() {
    ++g_fileCounts.nChanges;
    if (platform::g_fileFaultsArmed) [[unlikely]] {
        if (platform::takeCrash())
            platform::crashNow();
    }
}

// The position of every handle _lopen made, kept here rather than in the kernel: a seek is
// then arithmetic, and reads and writes are one pread/pwrite each. -1: not ours (a handle
// from elsewhere keeps the kernel's position).
std::vector<long>& positions() {
    static std::vector<long> table;
    return table;
}

long* positionOf(HFILE hFile) {
    std::vector<long>& table = positions();
    if (hFile < 0 || size_t(hFile) >= table.size() || table[size_t(hFile)] < 0)
        return nullptr;
    return &table[size_t(hFile)];
}

void track(HFILE hFile) {
    std::vector<long>& table = positions();
    if (size_t(hFile) >= table.size())
        table.resize(size_t(hFile) + 1, -1);
    table[size_t(hFile)] = 0;
}

void untrack(HFILE hFile) {
    if (long* pos = positionOf(hFile))
        *pos = -1;
}

// Only regular files and block devices have bytes at offsets and a fixed length.
int refusalFor(mode_t mode) {
    if (S_ISREG(mode) || S_ISBLK(mode))
        return 0;
    return S_ISDIR(mode) ? EISDIR : ENXIO;
}

// The kernel's own file systems: a write there changes a setting of the running system, so
// their files are only ever opened for reading.
bool isKernelFileSystem(const struct statfs& fs) {
    constexpr long kProc = 0x9fa0, kSysfs = 0x62656572;
    return long(fs.f_type) == kProc || long(fs.f_type) == kSysfs;
}

}  // namespace

HFILE _lopen(LPCSTR lpszPath, int nMode) {
    if (injectedFailure(kFileOpen))
        return HFILE_ERROR;
    ++g_fileCounts.nOpens;
    if (lpszPath == nullptr) {
        errno = EFAULT;
        return HFILE_ERROR;
    }
    int access;
    switch (nMode & ~0x0070) {
        case OF_READ:
            access = O_RDONLY;
            break;
        case OF_WRITE:
            access = O_WRONLY;
            break;
        case OF_READWRITE:
            access = O_RDWR;
            break;
        default:
            errno = EINVAL;
            return HFILE_ERROR;
    }

    // Refuse before opening where possible: opening some devices has effects of its own.
    struct stat st;
    if (::stat(lpszPath, &st) == 0) {
        if (int err = refusalFor(st.st_mode)) {
            errno = err;
            return HFILE_ERROR;
        }
    }
    struct statfs fs;
    if (access != O_RDONLY && ::statfs(lpszPath, &fs) == 0 && isKernelFileSystem(fs)) {
        errno = EACCES;
        return HFILE_ERROR;
    }

    // O_NONBLOCK keeps the open from waiting on a FIFO that the path may have become since the
    // stat; fstat then decides on what was actually opened.
    int fd;
    do {
        fd = ::open(lpszPath, access | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return HFILE_ERROR;

    int err = 0;
    if (::fstat(fd, &st) != 0) {
        err = errno;
    } else if (int refused = refusalFor(st.st_mode)) {
        err = refused;
    } else if (access != O_RDONLY && ::fstatfs(fd, &fs) == 0 && isKernelFileSystem(fs)) {
        err = EACCES;
    } else {
        int flags = ::fcntl(fd, F_GETFL);
        if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0)
            err = errno;
    }
    if (err != 0) {
        ::close(fd);
        errno = err;
        return HFILE_ERROR;
    }
    track(fd);
    return fd;
}

long _llseek(HFILE hFile, long lOffset, int nOrigin) {
    if (injectedFailure(kFileSeek))
        return -1;
    ++g_fileCounts.nSeeks;
    int whence;
    switch (nOrigin) {
        case FILE_BEGIN:
            whence = SEEK_SET;
            break;
        case FILE_CURRENT:
            whence = SEEK_CUR;
            break;
        case FILE_END:
            whence = SEEK_END;
            break;
        default:
            errno = EINVAL;
            return -1;
    }
    long* tracked = positionOf(hFile);
    if (!tracked) {
        off_t pos = ::lseek(hFile, lOffset, whence);
        if (pos < 0)
            return -1;
        g_fileCounts.lLastSeek = pos;
        return pos;
    }
    // What lseek would answer, without asking it; only the end needs the length.
    long base = 0;
    if (whence == SEEK_CUR) {
        base = *tracked;
    } else if (whence == SEEK_END) {
        base = FileLength(hFile);
        if (base < 0)
            return -1;
    }
    long pos;
    if (__builtin_add_overflow(base, lOffset, &pos)) {
        errno = EOVERFLOW;
        return -1;
    }
    if (pos < 0) {
        errno = EINVAL;
        return -1;
    }
    *tracked = pos;
    g_fileCounts.lLastSeek = pos;
    return pos;
}

UINT _lread(HFILE hFile, void* pBuffer, UINT nCount) {
    if (injectedFailure(kFileRead))
        return (UINT)HFILE_ERROR;
    ++g_fileCounts.nReads;
    long* pos = positionOf(hFile);
    ssize_t got;
    do {
        got = pos ? ::pread(hFile, pBuffer, nCount, *pos) : ::read(hFile, pBuffer, nCount);
    } while (got < 0 && errno == EINTR);
    if (got < 0)
        return (UINT)HFILE_ERROR;
    if (pos)
        *pos += got;
    g_fileCounts.lBytesRead += got;
    return (UINT)got;
}

LONG _hwrite(HFILE hFile, const void* pBuffer, LONG lCount) {
    if (platform::g_fileFaultsArmed) [[unlikely]] {
        bool touch = false;
        if (int err = platform::takeFileFault(kFileWrite, &touch)) {
            struct stat st;
            if (touch && ::fstat(hFile, &st) == 0) {
                // A second on, whatever the clock's grain: the time surely differs.
                timespec times[2] = {{0, UTIME_OMIT}, st.st_mtim};
                times[1].tv_sec += 1;
                ::futimens(hFile, times);
            }
            errno = err;
            return -1;
        }
    }
    ++g_fileCounts.nWrites;
    if (lCount < 0) {
        errno = EINVAL;
        return -1;
    }
    long limit = lCount;
    bool crash = false;
    ++g_fileCounts.nChanges;
    if (platform::g_fileFaultsArmed) [[unlikely]] {
        platform::delayWrite();
        limit = platform::takeShortWrite(lCount);
        // A crash in the middle of a write leaves its first half on the disk.
        if (platform::takeCrash()) {
            crash = true;
            limit /= 2;
        }
    }
    long* pos = positionOf(hFile);
    ssize_t put;
    do {
        errno = 0;
        put = pos ? ::pwrite(hFile, pBuffer, (size_t)limit, *pos)
                  : ::write(hFile, pBuffer, (size_t)limit);
    } while (put < 0 && errno == EINTR);
    if (crash)
        platform::crashNow();
    if (put < 0)
        return -1;
    // Nothing written and no error: on a file that is a full disk in practice, and a cause
    // of "unspecified" would tell the user nothing.
    if (put == 0 && lCount > 0)
        errno = ENOSPC;
    if (pos)
        *pos += put;
    g_fileCounts.lBytesWritten += put;
    return (LONG)put;
}

HFILE _lclose(HFILE hFile) {
    // Linux releases the descriptor even when close reports an error: never retry.
    untrack(hFile);
    return ::close(hFile) == 0 ? 0 : HFILE_ERROR;
}

long FileLength(HFILE hFile) {
    struct stat st;
    if (::fstat(hFile, &st) != 0)
        return -1;
    if (!S_ISBLK(st.st_mode))
        return st.st_size;
    off_t here = ::lseek(hFile, 0, SEEK_CUR);
    if (here < 0)
        return -1;
    off_t end = ::lseek(hFile, 0, SEEK_END);
    int err = errno;
    if (::lseek(hFile, here, SEEK_SET) < 0)
        return -1;
    if (end < 0) {
        errno = err;
        return -1;
    }
    return end;
}

namespace {

int commit(HFILE hFile, bool bDataOnly) {
    if (injectedFailure(kFileFlush))
        return HFILE_ERROR;
    countChange();
    ++g_fileCounts.nFlushes;
    int rc;
    do {
        rc = bDataOnly ? ::fdatasync(hFile) : ::fsync(hFile);
    } while (rc != 0 && errno == EINTR);
    return rc == 0 ? 0 : HFILE_ERROR;
}

}  // namespace

int FileCommit(HFILE hFile) {
    return commit(hFile, false);
}

int FileDataCommit(HFILE hFile) {
    return commit(hFile, true);
}

int DirectoryCommit(LPCSTR lpszPath) {
    int fd;
    do {
        fd = ::open(lpszPath, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return HFILE_ERROR;
    const int rc = commit(fd, false);
    const int err = errno;
    ::close(fd);
    errno = err;
    return rc;
}

HFILE FileCreate(LPCSTR lpszPath) {
    if (injectedFailure(kFileOpen))
        return HFILE_ERROR;
    countChange();
    ++g_fileCounts.nCreates;
    int fd;
    do {
        fd = ::open(lpszPath, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW, 0600);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return HFILE_ERROR;
    track(fd);
    return fd;
}

int FileRemove(LPCSTR lpszPath) {
    if (injectedFailure(kFileRemove))
        return HFILE_ERROR;
    countChange();
    ++g_fileCounts.nRemoves;
    return ::unlink(lpszPath) == 0 ? 0 : HFILE_ERROR;
}
