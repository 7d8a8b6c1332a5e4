// A document printed to a file: written to a hidden temporary file beside it, which becomes
// the file only when the document is complete. The temporary's name says whose it is
// (".NAME.byteloom-PID-XXXXXX"), so that one a killed job left behind is removed by the next
// print to that folder.

#include "platform/gdi/internal/printers.h"

// std
#include <cerrno>
#include <cstdlib>
#include <string_view>

// platform
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::gdi {

namespace {

constexpr std::string_view kTempMark = ".byteloom-";

// The process that made a temporary of ours, from its name; 0 when the name is not one.
pid_t temporaryOwner(std::string_view name) {
    if (name.size() < 2 || name[0] != '.')
        return 0;
    size_t mark = name.rfind(kTempMark);
    if (mark == std::string_view::npos || mark == 0)
        return 0;
    std::string_view rest = name.substr(mark + kTempMark.size());
    size_t dash = rest.find('-');
    if (dash == 0 || dash == std::string_view::npos || rest.size() - dash - 1 != 6)
        return 0;
    pid_t pid = 0;
    for (char c : rest.substr(0, dash)) {
        if (c < '0' || c > '9' || pid > 100000000)
            return 0;
        pid = pid * 10 + (c - '0');
    }
    return pid;
}

// Removes the temporaries in dir that processes no longer running left behind: only regular
// files of this user, named as ours are; one whose process still runs (or whose number a new
// process took) stays.
void removeAbandonedTemporaries(const std::string& dir) {
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d)
        return;
    const int dfd = ::dirfd(d);
    while (dirent* e = ::readdir(d)) {
        const pid_t pid = temporaryOwner(e->d_name);
        if (pid <= 0 || pid == ::getpid() || ::kill(pid, 0) == 0 || errno != ESRCH)
            continue;
        struct stat st;
        if (::fstatat(dfd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
            st.st_uid == ::geteuid())
            ::unlinkat(dfd, e->d_name, 0);
    }
    ::closedir(d);
}

class FileOutput : public PrintOutput {
public:
    explicit FileOutput(std::string path) : m_path(std::move(path)) {}
    ~FileOutput() override { cancel(); }

    bool open(const std::string&) override {
        size_t slash = m_path.rfind('/');
        std::string dir = slash == std::string::npos ? "" : m_path.substr(0, slash + 1);
        std::string name = slash == std::string::npos ? m_path : m_path.substr(slash + 1);
        if (name.empty())
            return false;
        removeAbandonedTemporaries(dir);
        std::string temp =
            dir + "." + name + std::string(kTempMark) + std::to_string(::getpid()) + "-XXXXXX";
        int fd = mkostemp(temp.data(), O_CLOEXEC);
        if (fd < 0)
            return false;
        // mkostemp makes the file private; the result gets what any new file would.
        mode_t mask = umask(0);
        umask(mask);
        fchmod(fd, 0666 & ~mask);
        m_fd = fd;
        m_temp = temp;
        return true;
    }

    bool write(const unsigned char* data, size_t length) override {
        while (length > 0) {
            ssize_t n = ::write(m_fd, data, length);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            data += n;
            length -= size_t(n);
        }
        return true;
    }

    bool finish() override {
        if (m_fd < 0)
            return false;
        bool ok = ::fsync(m_fd) == 0;
        ok = ::close(m_fd) == 0 && ok;
        m_fd = -1;
        if (ok && ::rename(m_temp.c_str(), m_path.c_str()) == 0) {
            m_temp.clear();
            return true;
        }
        cancel();
        return false;
    }

    void cancel() override {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
        if (!m_temp.empty())
            ::unlink(m_temp.c_str());
        m_temp.clear();
    }

private:
    std::string m_path;
    std::string m_temp;
    int m_fd = -1;
};

}  // namespace

std::unique_ptr<PrintOutput> fileOutput(const std::string& path) {
    return std::make_unique<FileOutput>(path);
}

}  // namespace platform::gdi
