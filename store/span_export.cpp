/*
 * Copies a span into a hidden temporary file next to the target and swaps it in at the end.
 * ExportSpan creates the CTempFile, fills it piece by piece and calls CommitAs last; the target is
 * untouched until the rename there. An exception before that point unwinds through the CTempFile
 * destructor, which deletes the partial copy.
 */
#include "store/span_export.h"

// std
#include <cerrno>
#include <string>
#include <vector>

// host
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Removes the temporary file unless it was renamed into place.
class CTempFile {
public:
    explicit CTempFile(const std::string& target) {
        const size_t nSlash = target.rfind('/');
        const std::string dir = nSlash == std::string::npos ? "." : target.substr(0, nSlash + 1);
        const std::string name = nSlash == std::string::npos ? target : target.substr(nSlash + 1);
        // The same folder means the same filesystem, which rename needs. "/a/out" gives
        // "/a/.out.XXXXXX" and a bare "out" gives ".out.XXXXXX"; mkostemp replaces the X's in
        // place, so m_path then holds the real name.
        m_path = (nSlash == std::string::npos ? std::string() : dir) + "." + name + ".XXXXXX";
        m_fd = ::mkostemp(m_path.data(), O_CLOEXEC);
        if (m_fd < 0)
            CFileException::ThrowErrno(errno);
        m_dir = dir;
    }
    ~CTempFile() {
        if (m_fd >= 0)
            ::close(m_fd);
        if (!m_bKept)
            ::unlink(m_path.c_str());
    }
    CTempFile(const CTempFile&) = delete;
    CTempFile& operator=(const CTempFile&) = delete;

    void Write(const BYTE* p, size_t n) {
        while (n > 0) {
            const ssize_t w = ::write(m_fd, p, n);
            if (w < 0 && errno == EINTR)
                continue;
            // A write of zero bytes sets no errno, so it is reported as a full disk instead of
            // being retried forever.
            if (w <= 0)
                CFileException::ThrowErrno(w < 0 ? errno : ENOSPC);
            p += w;
            n -= size_t(w);
        }
    }
    // Synced and closed, with the mode a new file gets, then renamed over the target and the
    // folder synced so the new name survives a crash too.
    void CommitAs(const std::string& target) {
        // The mask can only be read by setting it, hence the second call. With a mask of 022 the
        // mode becomes 0644, where mkostemp gave 0600.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        if (::fchmod(m_fd, 0666 & ~mask) != 0 || ::fsync(m_fd) != 0)
            CFileException::ThrowErrno(errno);
        const int fd = m_fd;
        // Cleared before the close, so that if close fails the destructor does not close the same
        // descriptor number again.
        m_fd = -1;
        if (::close(fd) != 0)
            CFileException::ThrowErrno(errno);
        if (::rename(m_path.c_str(), target.c_str()) != 0)
            CFileException::ThrowErrno(errno);
        m_bKept = true;
        const int dirFd = ::open(m_dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dirFd >= 0) {
            ::fsync(dirFd);
            ::close(dirFd);
        }
    }

private:
    std::string m_path;
    std::string m_dir;
    int m_fd = -1;
    bool m_bKept = false;
};

}  // namespace

void ExportSpan(CByteFile& file, long lFirst, long lCount, LPCSTR pszTarget) {
    const std::string target = pszTarget;
    CTempFile temp(target);
    constexpr long kPiece = 1L << 20;
    std::vector<BYTE> piece(size_t(std::min(lCount, kPiece)));
    for (long lDone = 0; lDone < lCount;) {
        const long n = std::min(kPiece, lCount - lDone);
        file.ReadSpan(lFirst + lDone, n, piece.data());
        temp.Write(piece.data(), size_t(n));
        lDone += n;
    }
    temp.CommitAs(target);
}

BOOL IsSameFile(LPCSTR pszPath, LPCSTR pszTarget) {
    struct stat a, b;
    // stat follows symbolic links, so a link to the file counts as the file itself. A target that
    // does not exist yet fails stat and gives FALSE.
    return ::stat(pszPath, &a) == 0 && ::stat(pszTarget, &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}
