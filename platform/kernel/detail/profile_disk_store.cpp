// The profile files on disk.

#include "platform/kernel/detail/profile_file.h"

// std
#include <algorithm>
#include <cerrno>
#include <cstdlib>

// host
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

class Fd {
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    ~Fd() { reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;

    int get() const { return m_fd; }
    void reset(int fd = -1) {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
        m_fd = fd;
    }
    // Closes now and reports what close said: for a written file that is part of the result.
    bool close() {
        int fd = m_fd;
        m_fd = -1;
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int m_fd;
};

std::string directoryOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseName(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool makeDirectories(const std::string& dir) {
    struct stat st;
    if (::stat(dir.c_str(), &st) == 0) {
        return S_ISDIR(st.st_mode);
    }
    if (errno != ENOENT) {
        return false;
    }
    std::string parent = directoryOf(dir);
    if (parent != dir && !makeDirectories(parent)) {
        return false;
    }
    return ::mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST;
}

// Reads to the end, but never more than one byte past the limit: a file that long is refused
// whatever its size claims, and a sparse giant costs nothing.
bool readAll(int fd, std::string& out) {
    char chunk[16384];
    while (out.size() <= kMaxProfileBytes) {
        size_t want = std::min(sizeof chunk, kMaxProfileBytes + 1 - out.size());
        ssize_t n = ::read(fd, chunk, want);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return false;
        }
        if (n == 0) {
            return true;
        }
        out.append(chunk, static_cast<size_t>(n));
    }
    return true;
}

bool writeAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// Opens and locks the file that the path names at the moment the lock is held: a writer that
// renamed a new file over it while this one waited has made the old one stale.
bool lockCurrentFile(const std::string& path, Fd& fd, struct stat& st) {
    for (;;) {
        fd.reset(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666));
        if (fd.get() < 0) {
            return false;
        }
        while (::flock(fd.get(), LOCK_EX) != 0) {
            if (errno != EINTR) {
                return false;
            }
        }
        struct stat named;
        if (::fstat(fd.get(), &st) != 0) {
            return false;
        }
        if (::stat(path.c_str(), &named) == 0 && named.st_dev == st.st_dev &&
            named.st_ino == st.st_ino) {
            return S_ISREG(st.st_mode);
        }
    }
}

// The new bytes, synced, in a temporary file renamed over path; the directory is synced
// afterwards so the rename itself survives a crash.
bool replaceFile(const std::string& path, const std::string& bytes, mode_t mode) {
    std::string dir = directoryOf(path);
    std::string temp = dir + "/." + baseName(path) + ".XXXXXX";
    Fd out(::mkostemp(temp.data(), O_CLOEXEC));
    if (out.get() < 0) {
        return false;
    }
    bool ok =
        writeAll(out.get(), bytes) && ::fchmod(out.get(), mode) == 0 && ::fsync(out.get()) == 0;
    ok = out.close() && ok;
    ok = ok && ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    Fd d(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (d.get() >= 0) {
        ::fsync(d.get());
    }
    return true;
}

// Writes go to the file a symbolic link names, so the link itself stays.
std::string resolved(const std::string& path) {
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real) {
        return path;
    }
    std::string result(real);
    std::free(real);
    return result;
}

class DiskStore final : public ProfileStore {
public:
    std::optional<std::string> read(const std::string& path) override {
        // Non-blocking so that a FIFO in the file's place cannot hang the reader.
        Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
        if (fd.get() < 0) {
            return errno == ENOENT ? std::optional<std::string>(std::string()) : std::nullopt;
        }
        struct stat st;
        std::string bytes;
        if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
            return std::nullopt;
        }
        if (st.st_size > off_t(kMaxProfileBytes) || !readAll(fd.get(), bytes)) {
            return std::nullopt;
        }
        return bytes;
    }

    bool exists(const std::string& path) override {
        struct stat st;
        return ::lstat(path.c_str(), &st) == 0;
    }

    bool update(const std::string& path, bool createDirectory, const Change& change) override {
        if (createDirectory && !makeDirectories(directoryOf(path))) {
            return false;
        }
        std::string target = resolved(path);
        Fd fd;
        struct stat st;
        std::string bytes;
        if (!lockCurrentFile(target, fd, st) || st.st_size > off_t(kMaxProfileBytes) ||
            !readAll(fd.get(), bytes)) {
            return false;
        }
        std::optional<std::string> replacement = change(bytes);
        // The lock on the old file is held until the new one has taken its name.
        return !replacement || replaceFile(target, *replacement, st.st_mode & 07777);
    }
};

}  // namespace

ProfileStore& diskProfileStore() {
    // Never destroyed: settings are written while the program shuts down.
    static DiskStore* store = new DiskStore;
    return *store;
}

}  // namespace platform
