/*
 * Translates system and run-time error numbers into library causes and throws them in a
 * CFileException that also keeps the original number.
 */
#include "platform/afx/exception.h"

// platform
#include "platform/kernel/file_errors.h"

int CFileException::OsErrorToException(LONG lOsError) {
    return FileErrorCause((int)lOsError);
}

int CFileException::ErrnoToException(int nErrno) {
    return WriteErrorCause(nErrno);
}

void CFileException::ThrowOsError(LONG lOsError) {
    throw CFileException(OsErrorToException(lOsError), lOsError);
}

void CFileException::ThrowErrno(int nErrno) {
    throw CFileException(ErrnoToException(nErrno), nErrno);
}

void AfxThrowMemoryException() {
    throw CMemoryException();
}

// The caller has already chosen the cause, so nothing is translated here.
void AfxThrowFileException(int cause, LONG lOsError) {
    throw CFileException(cause, lOsError);
}
