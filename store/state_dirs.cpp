/*
 * Works out where the program keeps its state and cache files, creates such folders, and tells
 * whether the process that owns a file still runs. The path functions only read the environment;
 * making the folders is left to MakeDirectories. OwnerTag and OwnerRunning share BootTag, so a
 * process id reused after a reboot is not taken for the old owner.
 */
#include "store/state_dirs.h"

// std
#include <cerrno>
#include <cstdlib>
#include <fstream>

// host
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The base folder from an XDG variable, which counts only when absolute, else from HOME.
std::string XdgBase(const char* szVariable, const char* szFallback) {
    const char* szValue = std::getenv(szVariable);
    if (szValue && szValue[0] == '/')
        return szValue;
    const char* szHome = std::getenv("HOME");
    return std::string(szHome && *szHome ? szHome : "/tmp") + "/" + szFallback;
}

// The first eight characters of the kernel's boot id: a process id means something only
// within one boot.
const std::string& BootTag() {
    static const std::string tag = [] {
        std::string id;
        std::ifstream("/proc/sys/kernel/random/boot_id") >> id;
        id = id.substr(0, 8);
        return id.empty() ? std::string("noboot") : id;
    }();
    return tag;
}

}  // namespace

std::string JournalDirectory() {
    return XdgBase("XDG_STATE_HOME", ".local/state") + "/byteloom/journal";
}

std::string SpillDirectory() {
    return XdgBase("XDG_CACHE_HOME", ".cache") + "/byteloom";
}

bool MakeDirectories(const std::string& strPath) {
    struct stat st {};
    if (::stat(strPath.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return true;
        errno = ENOTDIR;
        return false;
    }
    const size_t slash = strPath.find_last_of('/');
    // Parents come first, since mkdir makes one level. For "/a/b" this recurses once with "/a",
    // whose slash at 0 ends the recursion.
    if (slash != std::string::npos && slash > 0 && !MakeDirectories(strPath.substr(0, slash)))
        return false;
    // EEXIST covers another process making the folder after the stat above.
    return ::mkdir(strPath.c_str(), 0700) == 0 || errno == EEXIST;
}

std::string OwnerTag() {
    return BootTag() + "-" + std::to_string(::getpid());
}

bool OwnerRunning(const std::string& strTag) {
    const size_t dash = strTag.find('-');
    if (dash == std::string::npos || strTag.substr(0, dash) != BootTag())
        return false;
    char* pEnd = nullptr;
    const long pid = std::strtol(strTag.c_str() + dash + 1, &pEnd, 10);
    // Zero or a negative number would make kill address a process group.
    if (pid <= 0 || *pEnd != '\0' || pid == long(::getpid()))
        return false;
    // Signal 0 delivers nothing and only tests existence; EPERM means the process exists under
    // another user.
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}
