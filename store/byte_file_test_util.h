#pragma once
// Files on disk for the byte file's tests: a temporary directory, files of a pattern that
// differs at every offset of a window, and reading back what is on the disk.

// program
#include "store/byte_file.h"

// platform
#include "platform/kernel/win_types.h"

// std
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

// host
#include <fcntl.h>
#include <unistd.h>

// What the tests of the read window look at.
struct ByteFileProbe {
    static long WindowStart(const CByteFile& file) { return file.m_lWindowStart; }
    static const BYTE* Window(const CByteFile& file) { return file.m_pWindow; }
    static size_t TableBytes(const CByteFile& file) { return file.m_changes.GetAllocatedBytes(); }
};

// The pattern byte at offset o: windows at different places never hold the same bytes.
inline BYTE PatternByte(long o) {
    return BYTE(o * 131 + (o >> 13) * 7 + 3);
}

class TempDir {
public:
    TempDir() {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/byteloom-store-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        m_path = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return m_path; }

    // A file of lLength pattern bytes.
    std::string MakePatternFile(const std::string& name, long lLength) const {
        std::vector<BYTE> bytes(static_cast<size_t>(lLength));
        for (long o = 0; o < lLength; ++o) bytes[size_t(o)] = PatternByte(o);
        return MakeFile(name, bytes);
    }
    std::string MakeFile(const std::string& name, const std::vector<BYTE>& bytes) const {
        std::string path = m_path + "/" + name;
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size()))
            throw std::runtime_error("cannot write " + path);
        ::close(fd);
        return path;
    }
    // A file of lLength bytes that holds no data blocks (reads as zeros).
    std::string MakeSparseFile(const std::string& name, long lLength) const {
        std::string path = m_path + "/" + name;
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        bool ok = fd >= 0 && ::ftruncate(fd, lLength) == 0;
        if (fd >= 0)
            ::close(fd);
        if (!ok)
            throw std::runtime_error("cannot make " + path);
        return path;
    }

private:
    std::string m_path;
};

// Every test program that includes this keeps its journals and spill files in a folder of its
// own, never in the user's: $XDG_STATE_HOME and $XDG_CACHE_HOME point into it from the start.
// Tests that look at those folders set the variables again to folders of their own.
struct PrivateStateDirs {
    PrivateStateDirs() {
        ::setenv("XDG_STATE_HOME", (dir.Path() + "/state").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (dir.Path() + "/cache").c_str(), 1);
    }
    TempDir dir;
};
inline const PrivateStateDirs g_privateStateDirs;

// lCount bytes at lOffset, read straight from the disk.
inline std::vector<BYTE> ReadDisk(const std::string& path, long lOffset, long lCount) {
    std::vector<BYTE> bytes(static_cast<size_t>(lCount));
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ssize_t got = fd < 0 ? -1 : ::pread(fd, bytes.data(), bytes.size(), lOffset);
    if (fd >= 0)
        ::close(fd);
    if (got != ssize_t(lCount))
        throw std::runtime_error("cannot read " + path);
    return bytes;
}
