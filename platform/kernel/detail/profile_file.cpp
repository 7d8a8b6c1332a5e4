/*
 * Finds the path of a profile file and passes reads and edits to whichever store is in force. An
 * update hands the store a callback, which parses the bytes, runs the caller's edit and decides
 * whether there is anything to write. The size limit is checked here on both reading and writing,
 * whatever the store does.
 */
#include "platform/kernel/detail/profile_file.h"

// std
#include <cstring>

// host
#include <pwd.h>
#include <unistd.h>

namespace platform {

namespace {

ProfileStore* g_store = nullptr;

// Looked up on each call, so a change of store takes effect with the next one.
ProfileStore& store() {
    return g_store ? *g_store : diskProfileStore();
}

bool absolute(const char* path) {
    return path && path[0] == '/';
}

bool tooLong(const std::string& bytes) {
    return bytes.size() > kMaxProfileBytes;
}

}  // namespace

std::optional<std::string> settingsDirectory() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (absolute(xdg)) {
        return std::string(xdg) + "/byteloom";
    }
    const char* home = std::getenv("HOME");
    if (absolute(home)) {
        return std::string(home) + "/.config/byteloom";
    }
    struct passwd pw;
    struct passwd* found = nullptr;
    // The strings in pw point into this buffer, so the directory is copied into the result before
    // returning. An entry that does not fit makes the call fail, and the result is empty.
    char buffer[4096];
    if (::getpwuid_r(::getuid(), &pw, buffer, sizeof buffer, &found) == 0 && found &&
        absolute(found->pw_dir)) {
        return std::string(found->pw_dir) + "/.config/byteloom";
    }
    return std::nullopt;
}

std::optional<std::string> profilePath(const char* file) {
    if (!file || !*file) {
        return std::nullopt;
    }
    // "app.ini" goes to the settings directory, while "./app.ini" has a slash and stays relative
    // to the working directory.
    if (std::strchr(file, '/')) {
        return std::string(file);
    }
    auto dir = settingsDirectory();
    if (!dir) {
        return std::nullopt;
    }
    return *dir + "/" + file;
}

void useProfileStore(ProfileStore* store) {
    g_store = store;
}

std::optional<std::string> readProfileFile(const std::string& path) {
    std::optional<std::string> bytes = store().read(path);
    if (bytes && tooLong(*bytes)) {
        return std::nullopt;
    }
    return bytes;
}

bool profileFileExists(const std::string& path) {
    return store().exists(path);
}

bool updateProfileFile(const std::string& path, bool createDirectory,
                       const std::function<bool(ProfileText&)>& edit) {
    // The store also reports success when the callback returns nothing, so this flag tells an edit
    // that changed nothing from one that was refused.
    bool accepted = false;
    bool stored = store().update(path, createDirectory,
                                 [&](const std::string& bytes) -> std::optional<std::string> {
                                     // A file past the limit is not ours to rewrite: it stays
                                     // exactly as it is.
                                     if (tooLong(bytes)) {
                                         return std::nullopt;
                                     }
                                     ProfileText text(bytes);
                                     if (!edit(text)) {
                                         return std::nullopt;
                                     }
                                     // Unchanged bytes count as success, without replacing the
                                     // file.
                                     if (text.bytes() == bytes) {
                                         accepted = true;
                                         return std::nullopt;
                                     }
                                     // Nor may a write make a file that would no longer read back.
                                     if (tooLong(text.bytes())) {
                                         return std::nullopt;
                                     }
                                     accepted = true;
                                     return text.bytes();
                                 });
    return stored && accepted;
}

}  // namespace platform
