/*
 * Maps errno values to file cause codes through two separate switches, one for general file
 * failures and one for short block writes. Both are pure lookups without shared state, and both
 * answer 1 for a number they do not list. The same errno can give different causes in the two, so
 * the caller has to pick the function by the operation that failed.
 */
#include "platform/kernel/file_errors.h"

// std
#include <cerrno>

// Cause values, as CFileException numbers them.
namespace {
// These numbers are returned to callers as plain ints, so they must keep their values; 7 is not
// produced here.
enum : int {
    kGeneric = 1,
    kFileNotFound = 2,
    kBadPath = 3,
    kTooManyOpenFiles = 4,
    kAccessDenied = 5,
    kInvalidFile = 6,
    kDirectoryFull = 8,
    kBadSeek = 9,
    kHardIO = 10,
    kSharingViolation = 11,
    kLockViolation = 12,
    kDiskFull = 13,
};
}  // namespace

int FileErrorCause(int nErrno) {
    switch (nErrno) {
        case ENOENT:
        case EHOSTDOWN:  // the network's "name not found"
            return kFileNotFound;
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP:
        case EFAULT:
        case ENODEV:  // no such drive
            return kBadPath;
        case EMFILE:
        case ENFILE:
            return kTooManyOpenFiles;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR:
        case ENXIO:  // FIFOs, sockets and devices that are not files
            return kAccessDenied;
        case EBADF:
        case ESTALE:
            return kInvalidFile;
        case EMLINK:
            return kDirectoryFull;
        case ESPIPE:
        case EOVERFLOW:
            return kBadSeek;
        case EIO:
        case ENETDOWN:
        case ENETUNREACH:
        case ECONNRESET:
        case ENOLINK:
        case EREMOTEIO:
            return kHardIO;
        case ETXTBSY:
        case EBUSY:
        case ENOLCK:
            return kSharingViolation;
        case EDEADLK:
            return kLockViolation;
        case ENOSPC:
        case EDQUOT:
            return kDiskFull;
        default:  // a failure without an error number is still a failure, never cause 0
            return kGeneric;
    }
}

// Differs from FileErrorCause on purpose-built rows: ENFILE gives 2 here but 4 there, and EINVAL
// gives 10 here but 1 there.
int WriteErrorCause(int nErrno) {
    switch (nErrno) {
        case EPERM:
        case EACCES:
            return kAccessDenied;
        case EBADF:
            return kInvalidFile;
        case EDEADLOCK:
            return kSharingViolation;
        case EMFILE:
            return kTooManyOpenFiles;
        case ENOENT:
        case ENFILE:
            return kFileNotFound;
        case ENOSPC:
            return kDiskFull;
        case EINVAL:
        case EIO:
            return kHardIO;
        // Also taken for errno 0, which _hwrite leaves after a short count.
        default:
            return kGeneric;
    }
}
