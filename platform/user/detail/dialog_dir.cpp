// Directory listings, wildcards and typed paths.

#include "platform/user/internal/dialog_dir.h"

// platform
#include "platform/user/internal/control_text.h"

// std
#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>

// host
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::user {

namespace {

// Only A to Z change. The bytes of a UTF-8 sequence pass untouched, so accented letters must match
// exactly.
char foldAscii(char c) {
    return c >= 'A' && c <= 'Z' ? char(c + 32) : c;
}

bool matchOne(std::string_view name, std::string_view pattern) {
    // Iterative matching with one backtrack point for the last '*'.
    size_t n = 0, p = 0, starP = std::string_view::npos, starN = 0;
    // A mismatch after a star goes back to that star and lets it take one more byte. For
    // "data.bin.txt" against "*.bin", the ".bin" at offset 4 uses up the pattern while name is
    // left over, so the search resumes at 5, finds no second ".bin" and ends with p at 1 of 5: no
    // match.
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '?') {
            n = nextCharStart(name, n);
            ++p;
        } else if (p < pattern.size() && foldAscii(pattern[p]) == foldAscii(name[n])) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

// ASCII case is ignored at first, and a name comes before a longer one that starts with it. Names
// that differ only in case, such as "README" and "readme", are settled by a plain byte comparison,
// so the sorted order does not depend on the order readdir gave.
bool lessByName(const DirEntry& a, const DirEntry& b) {
    const size_t n = std::min(a.name.size(), b.name.size());
    for (size_t i = 0; i < n; ++i) {
        char x = foldAscii(a.name[i]);
        char y = foldAscii(b.name[i]);
        if (x != y)
            return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    }
    if (a.name.size() != b.name.size())
        return a.name.size() < b.name.size();
    return a.name < b.name;
}

// The directory last set for a list window, keyed by the 16-bit value of its handle.
std::map<WORD, std::string>& listDirectories() {
    static std::map<WORD, std::string> s_dirs;
    return s_dirs;
}

}  // namespace

// Tries the alternatives between semicolons until one matches. An empty piece, as after a trailing
// ';', matches nothing, so an empty pattern list accepts no name.
bool matchesPattern(std::string_view name, std::string_view patterns) {
    size_t start = 0;
    while (start <= patterns.size()) {
        size_t end = patterns.find(';', start);
        std::string_view one = patterns.substr(
            start, end == std::string_view::npos ? std::string_view::npos : end - start);
        while (!one.empty() && one.front() == ' ') one.remove_prefix(1);
        while (!one.empty() && one.back() == ' ') one.remove_suffix(1);
        // matchOne would insist on a dot for "*.*", so this has to be tested before it is called.
        if (one == "*.*" || one == "*")
            return true;
        if (!one.empty() && matchOne(name, one))
            return true;
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return false;
}

bool hasWildcards(std::string_view text) {
    return text.find_first_of("*?") != std::string_view::npos;
}

// nullopt means the directory could not be opened; an empty vector means it held nothing that was
// asked for. Sorted files come first, then "..", then the sorted subdirectories. The patterns
// apply to files only.
std::optional<std::vector<DirEntry>> listDirectory(const std::string& dir,
                                                   std::string_view patterns, UINT attributes) {
    std::unique_ptr<DIR, int (*)(DIR*)> handle(opendir(dir.empty() ? "." : dir.c_str()), closedir);
    if (!handle)
        return std::nullopt;
    std::vector<DirEntry> files;
    std::vector<DirEntry> dirs;
    const bool exclusive = (attributes & DDL_EXCLUSIVE) != 0;
    const bool wantDirs = (attributes & DDL_DIRECTORY) != 0;
    // Files are left out only when DDL_EXCLUSIVE comes without a file attribute: DDL_EXCLUSIVE |
    // DDL_DIRECTORY lists directories alone.
    const bool wantFiles =
        !exclusive || (attributes & (DDL_READONLY | DDL_ARCHIVE | DDL_HIDDEN | DDL_SYSTEM));
    const std::string prefix = dir.empty() ? std::string() : (dir.back() == '/' ? dir : dir + "/");
    while (dirent* e = readdir(handle.get())) {
        std::string name = e->d_name;
        if (name == "." || name == "..")
            continue;
        // A leading dot plays the part of the hidden attribute, for subdirectories as well as
        // files.
        if (name[0] == '.' && !(attributes & DDL_HIDDEN))
            continue;
        struct stat st {};
        const std::string full = prefix + name;
        // stat follows links, so a link to a directory is listed as a directory. When it fails, as
        // for a dangling link, the entry is treated as a file.
        const bool known = stat(full.c_str(), &st) == 0;
        if (known && S_ISDIR(st.st_mode)) {
            if (wantDirs)
                dirs.push_back(DirEntry{name, true});
            continue;
        }
        if (!wantFiles || !matchesPattern(name, patterns))
            continue;
        // When read-only is the sole file attribute of an exclusive listing, files this process
        // may write are dropped.
        if (exclusive && (attributes & DDL_READONLY) &&
            !(attributes & (DDL_ARCHIVE | DDL_HIDDEN | DDL_SYSTEM)) &&
            access(full.c_str(), W_OK) == 0)
            continue;
        files.push_back(DirEntry{name, false});
    }
    std::sort(files.begin(), files.end(), lessByName);
    std::sort(dirs.begin(), dirs.end(), lessByName);
    std::vector<DirEntry> out = std::move(files);
    if (wantDirs) {
        std::string real = dir.empty() ? currentDirectory() : absolutePath(dir, currentDirectory());
        // The root has no parent to go up to. The path is made absolute first, so that "/a/.."
        // counts as the root too.
        if (real != "/")
            out.push_back(DirEntry{"..", true});
        out.insert(out.end(), dirs.begin(), dirs.end());
    }
    return out;
}

std::string dirEntryText(const DirEntry& entry) {
    return entry.directory ? "[" + entry.name + "]" : entry.name;
}

std::string currentDirectory() {
    // Given a null buffer, getcwd allocates one with malloc, so it must be released with free and
    // not delete.
    std::unique_ptr<char, void (*)(void*)> cwd(getcwd(nullptr, 0), std::free);
    return cwd ? std::string(cwd.get()) : std::string("/");
}

// Works on the text alone and never looks at the disk, so ".." after a link removes the link's
// name instead of following it. A base that is not empty must itself be absolute.
std::string absolutePath(std::string_view typed, const std::string& base) {
    std::string path;
    // Only "~" alone or before a slash means the home directory; "~name" is an ordinary relative
    // name.
    if (!typed.empty() && typed[0] == '~' && (typed.size() == 1 || typed[1] == '/')) {
        const char* home = std::getenv("HOME");
        path = std::string(home && *home ? home : "/") + "/" + std::string(typed.substr(1));
    } else if (!typed.empty() && typed[0] == '/') {
        path = std::string(typed);
    } else {
        path = (base.empty() ? currentDirectory() : base) + "/" + std::string(typed);
    }
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        std::string part =
            path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // "../y" on "/home/u" splits into home, u, "..", y and leaves home, y. At the root there
        // is nothing to pop, so extra ".." parts have no effect.
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    std::string out;
    for (const std::string& p : parts) out += "/" + p;
    return out.empty() ? "/" : out;
}

// Expects the form absolutePath returns, without a trailing slash: "/a/b/" would give "/a/b".
std::string parentDirectory(const std::string& absolute) {
    size_t slash = absolute.find_last_of('/');
    if (slash == std::string::npos || slash == 0)
        return "/";
    return absolute.substr(0, slash);
}

std::string fileNamePart(std::string_view path) {
    size_t slash = path.find_last_of('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

bool isDirectory(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool pathExists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

// An entry counts only while its window exists; otherwise the process's current directory stands
// in.
std::string listDirectoryOf(HWND list) {
    auto it = listDirectories().find(WORD(list));
    if (it != listDirectories().end() && IsWindow(list))
        return it->second;
    return currentDirectory();
}

// An empty dir removes the entry, which puts the list back on the current directory.
void setListDirectoryOf(HWND list, const std::string& dir) {
    if (dir.empty())
        listDirectories().erase(WORD(list));
    else
        listDirectories()[WORD(list)] = dir;
}

}  // namespace platform::user
