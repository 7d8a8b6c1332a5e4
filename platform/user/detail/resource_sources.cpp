/*
 * Supplies the bytes behind resource names, either from an array in memory or from a directory,
 * through one callable type that returns the bytes or nothing. parseResourceScriptFile reads the
 * script with the same bounded reader and looks up the files it names beside the script. An
 * unreadable script is reported through the parse result's error.
 */
#include "platform/user/internal/resource_sources.h"

// std
#include <cstdio>
#include <memory>
// posix
#include <sys/stat.h>

namespace platform {

namespace {

struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

// Up to limit + 1 bytes of a regular file; nothing when it cannot be read.
std::optional<std::vector<BYTE>> readRegularFile(const std::string& path, size_t limit) {
    File f(std::fopen(path.c_str(), "rb"));
    struct stat info;
    // The check is made on the open descriptor, so it describes the very file that is read. It
    // turns away directories and devices.
    if (!f || fstat(fileno(f.get()), &info) != 0 || !S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    // The extra byte reveals an oversized file: with a limit of 10, a 12-byte file comes back as
    // 11 bytes. The reader itself does not reject it.
    std::vector<BYTE> bytes(limit + 1);
    size_t n = std::fread(bytes.data(), 1, bytes.size(), f.get());
    if (std::ferror(f.get())) {
        return std::nullopt;
    }
    bytes.resize(n);
    return bytes;
}

bool isPlainRelative(std::string_view name) {
    if (name.empty() || name.front() == '/') {
        return false;
    }
    size_t start = 0;
    while (start <= name.size()) {
        size_t slash = name.find('/', start);
        std::string_view part =
            name.substr(start, slash == std::string_view::npos ? slash : slash - start);
        // Only a whole component counts, so "a/../b" is refused and "a..b" is accepted.
        if (part == "..") {
            return false;
        }
        if (slash == std::string_view::npos) {
            break;
        }
        start = slash + 1;
    }
    return true;
}

}  // namespace

ResourceFileSource embeddedFileSource(const RESOURCEFILE* files, UINT count) {
    // The callable keeps the array's pointer, not a copy, so the array must outlive it. Names
    // match exactly, and the first of two equal names wins.
    return [files, count](std::string_view name) -> std::optional<std::vector<BYTE>> {
        for (UINT i = 0; files && i < count; ++i) {
            if (files[i].lpszName && name == files[i].lpszName) {
                return std::vector<BYTE>(files[i].lpData, files[i].lpData + files[i].cbData);
            }
        }
        return std::nullopt;
    };
}

ResourceFileSource directoryFileSource(std::string directory) {
    return [directory =
                std::move(directory)](std::string_view name) -> std::optional<std::vector<BYTE>> {
        if (!isPlainRelative(name)) {
            return std::nullopt;
        }
        return readRegularFile(directory + "/" + std::string(name),
                               ResourceLimits::kMaxIconFileBytes);
    };
}

ResourceScriptParse parseResourceScriptFile(const std::string& path) {
    auto text = readRegularFile(path, ResourceLimits::kMaxScriptBytes);
    if (!text) {
        ResourceScriptParse result;
        result.error = {0, 0, "cannot read " + path};
        return result;
    }
    size_t slash = path.rfind('/');
    // "dir/app.rc" gives "dir" and "app.rc" gives "."; "/app.rc" gives an empty string, to which
    // the source adds the slash again.
    std::string directory = slash == std::string::npos ? "." : path.substr(0, slash);
    std::string_view script(reinterpret_cast<const char*>(text->data()), text->size());
    return parseResourceScript(script, directoryFileSource(directory));
}

}  // namespace platform
