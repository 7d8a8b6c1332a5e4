#pragma once
// Host file services under CFile: POSIX files opened without create and without sharing
// restrictions. Failures return HFILE_ERROR (or -1) and leave errno set; the class library turns
// errno into a cause code with the tables of file_errors.h.
//
// Offsets and lengths are `long`, 64-bit here, so that files of 2 GiB and more are reachable.

// platform
#include "platform/kernel/win_types.h"

typedef int HFILE;
#define HFILE_ERROR ((HFILE)-1)

#define OF_READ 0x0000
#define OF_WRITE 0x0001
#define OF_READWRITE 0x0002
// Sharing modes are accepted and ignored: the host has no mandatory sharing.
#define OF_SHARE_COMPAT 0x0000
#define OF_SHARE_EXCLUSIVE 0x0010
#define OF_SHARE_DENY_WRITE 0x0020
#define OF_SHARE_DENY_READ 0x0030
#define OF_SHARE_DENY_NONE 0x0040

// Origins of _llseek.
#define FILE_BEGIN 0
#define FILE_CURRENT 1
#define FILE_END 2

// Opens an existing file; never creates one. Only regular files and block devices open:
// directories fail with EISDIR, FIFOs, sockets and character devices with ENXIO, and none of
// them is ever waited on (a FIFO without a writer does not block the open).
HFILE _lopen(LPCSTR lpszPath, int nMode);

// Moves the file position; returns the new position, or -1 with errno set.
long _llseek(HFILE hFile, long lOffset, int nOrigin);

// One read call; returns the count read (0 at the end of the file) or (UINT)HFILE_ERROR.
UINT _lread(HFILE hFile, void* pBuffer, UINT nCount);

// One write call at the current position; returns the count written or -1. A short count is
// not an error of the host's, so it leaves errno 0.
LONG _hwrite(HFILE hFile, const void* pBuffer, LONG lCount);

// Closes the handle; returns 0 or HFILE_ERROR.
HFILE _lclose(HFILE hFile);

// The file's length without moving its position; block devices are measured by seeking to
// their end and back. Returns -1 with errno set on failure.
long FileLength(HFILE hFile);

// Commits the file's data to the disk (fsync). Returns 0 or HFILE_ERROR.
int FileCommit(HFILE hFile);

// Commits the file's data and what is needed to read it back (fdatasync): cheaper than
// FileCommit when only bytes were overwritten. Returns 0 or HFILE_ERROR.
int FileDataCommit(HFILE hFile);

// Commits a directory's entries (fsync of the directory), so that a file made or removed in
// it stays made or removed after a crash. Returns 0 or HFILE_ERROR.
int DirectoryCommit(LPCSTR lpszPath);

// Creates a file of the user's own (mode 0600), or empties one that exists, open for reading
// and writing; a symbolic link at the path is refused. HFILE_ERROR with errno on failure.
HFILE FileCreate(LPCSTR lpszPath);

// Removes a file's name. Returns 0 or HFILE_ERROR.
int FileRemove(LPCSTR lpszPath);
