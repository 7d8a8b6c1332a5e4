#pragma once
// CFile: an open host file behind a handle. Open reports failure through its record and never
// throws; seek, read, length and flush throw CFileException with the translated cause.

// platform
#include "platform/afx/exception.h"
#include "platform/afx/object.h"
#include "platform/kernel/file.h"

class CFile : public CObject {
public:
    enum OpenFlags {
        modeRead = OF_READ,
        modeWrite = OF_WRITE,
        modeReadWrite = OF_READWRITE,
        shareCompat = OF_SHARE_COMPAT,
        shareExclusive = OF_SHARE_EXCLUSIVE,
        shareDenyWrite = OF_SHARE_DENY_WRITE,
        shareDenyRead = OF_SHARE_DENY_READ,
        shareDenyNone = OF_SHARE_DENY_NONE,
    };
    enum SeekPosition { begin = FILE_BEGIN, current = FILE_CURRENT, end = FILE_END };
    static constexpr HFILE hFileNull = HFILE_ERROR;

    CFile() = default;
    virtual ~CFile();

    // Opens an existing file; on failure fills *pError (when given) with the cause and errno.
    virtual BOOL Open(LPCSTR pszFileName, UINT nOpenFlags, CFileException* pError = NULL);

    long Seek(long lOffset, UINT nFrom);
    // Reads until nCount bytes or the end of the file; a short count means the end was reached.
    UINT Read(void* pBuffer, UINT nCount);
    long GetLength() const;
    virtual void Flush();
    // Throws when the host reports an error; the handle is released either way.
    void Close();
    // Closes and ignores errors: for destruction and clean-up after a failure.
    void Abort();

    HFILE m_hFile = hFileNull;
    BOOL m_bCloseOnDelete = FALSE;
};
