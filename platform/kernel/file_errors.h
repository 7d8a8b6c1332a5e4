#pragma once
// Translation of host error numbers into the class library's file cause codes (the values of
// CFileException's causes: 0 none ... 14 end of file).

// Cause for a failed open, seek, read, length or flush.
int FileErrorCause(int nErrno);

// Cause for a block write that came back short: the run time's narrower table. 0 and numbers it
// does not list give 1, generic.
int WriteErrorCause(int nErrno);
