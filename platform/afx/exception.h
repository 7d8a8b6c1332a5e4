#pragma once
// The class library's exceptions. They are C++ exceptions, thrown by value and caught by
// reference: a catching point of the program catches CFileException only, and message dispatch
// catches everything and ends the message.

// platform
#include "platform/afx/object.h"
#include "platform/kernel/win_types.h"

// std
#include <exception>
#include <new>
#include <utility>

class CException : public CObject, public std::exception {
public:
    CException() = default;
    CException(const CException&) noexcept : CObject(), std::exception() {}
    CException& operator=(const CException&) noexcept { return *this; }
    const char* what() const noexcept override { return "CException"; }
};

class CMemoryException : public CException {
public:
    const char* what() const noexcept override { return "CMemoryException: out of memory"; }
};

class CFileException : public CException {
public:
    // The causes keep their Win16 numbers: the file-error report looks its texts up by them.
    enum {
        none = 0,
        generic = 1,
        fileNotFound = 2,
        badPath = 3,
        tooManyOpenFiles = 4,
        accessDenied = 5,
        invalidFile = 6,
        removeCurrentDir = 7,
        directoryFull = 8,
        badSeek = 9,
        hardIO = 10,
        sharingViolation = 11,
        lockViolation = 12,
        diskFull = 13,
        endOfFile = 14,
    };

    explicit CFileException(int cause = none, LONG lOsError = -1)
        : m_cause(cause), m_lOsError(lOsError) {}
    CFileException(const CFileException&) noexcept = default;
    CFileException& operator=(const CFileException&) noexcept = default;
    const char* what() const noexcept override { return "CFileException"; }

    // Cause of a failed open, seek, read or flush, from the system's error number.
    static int OsErrorToException(LONG lOsError);
    // Cause of a short block write, from the run time's error number.
    static int ErrnoToException(int nErrno);

    [[noreturn]] static void ThrowOsError(LONG lOsError);
    [[noreturn]] static void ThrowErrno(int nErrno);

    int m_cause;
    LONG m_lOsError;
};

[[noreturn]] void AfxThrowMemoryException();
[[noreturn]] void AfxThrowFileException(int cause, LONG lOsError = -1);

// Runs an allocating step and turns the standard library's std::bad_alloc into the class
// library's CMemoryException, so that catching points see one kind of memory failure.
template <class F>
decltype(auto) AfxTranslateBadAlloc(F&& fn) {
    try {
        return std::forward<F>(fn)();
    } catch (const std::bad_alloc&) {
        AfxThrowMemoryException();
    }
}
