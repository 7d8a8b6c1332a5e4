// A document printed to a file: written to a hidden temporary file beside it, which becomes
// the file only when the document is complete.

#include "platform/gdi/internal/printers.h"

// std
#include <cerrno>

// platform
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::gdi {

namespace {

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
        std::string temp = dir + "." + name + ".XXXXXX";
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
