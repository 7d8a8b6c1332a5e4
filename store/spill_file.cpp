/*
 * Stores blocks of bytes in a file that is created when first needed. Append returns the offset of
 * a block, which the caller later hands to Read, or to Truncate to drop that block and those after
 * it. m_lSize marks the end of the valid bytes, whatever the length on disk. CleanSpillFiles works
 * apart from any object and judges files by the owner tag that Path puts in their names.
 */
#include "store/spill_file.h"

// program
#include "store/state_dirs.h"

// std
#include <cerrno>
#include <cstring>
#include <vector>

// host
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr char kSuffix[] = ".spill";

// BOOT-PID-N.spill: the owner's tag is everything before the last dash.
std::string TagOf(const std::string& strName) {
    // The tag contains a dash of its own, so the search runs from the end: "b-12-3.spill" gives
    // "b-12".
    const size_t dash = strName.find_last_of('-');
    return dash == std::string::npos ? std::string() : strName.substr(0, dash);
}

}  // namespace

CSpillFile::~CSpillFile() {
    Truncate(0);
}

const std::string& CSpillFile::Path() {
    if (m_strPath.empty()) {
        // Shared by the whole process, so two spill files of one program never get the same name.
        static long s_nNext = 0;
        m_strPath = SpillDirectory() + "/" + OwnerTag() + "-" + std::to_string(++s_nNext) + kSuffix;
    }
    return m_strPath;
}

long CSpillFile::Append(const BYTE* pBytes, long lCount) {
    if (m_fd < 0) {
        const std::string& strPath = Path();
        if (!MakeDirectories(SpillDirectory()))
            CFileException::ThrowOsError(errno);
        do {
            m_fd =
                ::open(strPath.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
        } while (m_fd < 0 && errno == EINTR);
        if (m_fd < 0)
            CFileException::ThrowOsError(errno);
        m_lSize = 0;
    }
    // m_lSize moves only after the last byte is written, so a failed append leaves it as it was.
    // With 100 bytes stored, appending 50 returns 100 and makes the size 150.
    const long lAt = m_lSize;
    for (long lDone = 0; lDone < lCount;) {
        const ssize_t put = ::pwrite(m_fd, pBytes + lDone, size_t(lCount - lDone), lAt + lDone);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0) {
            // Saved first, because the ftruncate below may overwrite errno.
            const int err = put < 0 ? errno : ENOSPC;
            if (::ftruncate(m_fd, lAt) != 0) {
                // What lies past m_lSize is overwritten by the next append.
            }
            CFileException::ThrowErrno(err);
        }
        lDone += long(put);
    }
    m_lSize = lAt + lCount;
    return lAt;
}

void CSpillFile::Read(long lAt, BYTE* pDest, long lCount) const {
    // A read may end exactly at m_lSize: with 150 bytes stored, 50 from offset 100 pass and 51
    // raise endOfFile.
    if (m_fd < 0 || lAt < 0 || lAt + lCount > m_lSize)
        AfxThrowFileException(CFileException::endOfFile);
    for (long lDone = 0; lDone < lCount;) {
        const ssize_t got = ::pread(m_fd, pDest + lDone, size_t(lCount - lDone), lAt + lDone);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            CFileException::ThrowOsError(errno);
        // The file on disk is shorter than m_lSize says; without this check the loop would never
        // end.
        if (got == 0)
            AfxThrowFileException(CFileException::endOfFile);
        lDone += long(got);
    }
}

void CSpillFile::Truncate(long lAt) {
    if (m_fd < 0 || lAt >= m_lSize)
        return;
    if (lAt <= 0) {
        ::close(m_fd);
        ::unlink(m_strPath.c_str());
        // The next Append sees -1 and makes the file again, under the path still held in
        // m_strPath.
        m_fd = -1;
        m_lSize = 0;
        return;
    }
    if (::ftruncate(m_fd, lAt) != 0) {
        // The tail only takes room until the file goes; nothing reads it.
    }
    m_lSize = lAt;
}

void CleanSpillFiles() {
    const std::string strDir = SpillDirectory();
    DIR* pDir = ::opendir(strDir.c_str());
    if (!pDir)
        return;
    // Names are gathered first and unlinked after the folder is closed, so it does not change
    // while being read.
    std::vector<std::string> gone;
    while (const dirent* pEntry = ::readdir(pDir)) {
        const std::string name = pEntry->d_name;
        // The length test comes first because the subtraction in the comparison would wrap for
        // names shorter than the suffix, such as "..".
        if (name.size() > std::strlen(kSuffix) &&
            name.compare(name.size() - std::strlen(kSuffix), std::string::npos, kSuffix) == 0 &&
            !OwnerRunning(TagOf(name)))
            gone.push_back(strDir + "/" + name);
    }
    ::closedir(pDir);
    for (const std::string& strPath : gone) ::unlink(strPath.c_str());
}
