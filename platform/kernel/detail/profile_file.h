#pragma once
// Where profile files live and how they are read and replaced. The rules on what a file's bytes
// may be (the size limit, the edit, whether anything is written at all) are kept here, apart
// from the storage that holds the bytes: the files on disk, unless a test installs another.

// platform
#include "platform/kernel/detail/profile_text.h"

// std
#include <functional>
#include <optional>
#include <string>

namespace platform {

// A settings file holds a few lines; anything longer is not one. It reads as empty and no
// write touches it.
inline constexpr size_t kMaxProfileBytes = size_t(1) << 20;

// $XDG_CONFIG_HOME/byteloom, or ~/.config/byteloom when that is unset, empty or relative.
// Nothing when no home directory can be found.
std::optional<std::string> settingsDirectory();

// A name without a directory is in the settings directory; any other is used as given.
std::optional<std::string> profilePath(const char* file);

// The storage under the profile calls: whole files in, whole files out. A store may stop reading
// one byte past kMaxProfileBytes (that is enough to refuse the file), and may refuse a file that
// claims to be longer without reading it.
class ProfileStore {
public:
    virtual ~ProfileStore() = default;

    // The file's bytes, empty when it does not exist; nothing when it cannot be read.
    virtual std::optional<std::string> read(const std::string& path) = 0;
    virtual bool exists(const std::string& path) = 0;
    // Holds the file against other writers while change looks at its bytes (read as above, a
    // missing file counting as empty), then replaces the file with what change returns, if
    // anything. False when the file cannot be held, read or replaced; then it is as it was.
    // createDirectory makes the settings directory (mode 0700) when it is missing.
    using Change = std::function<std::optional<std::string>(const std::string& bytes)>;
    virtual bool update(const std::string& path, bool createDirectory, const Change& change) = 0;
};

// The files on disk: a write is a whole-file read-modify-write under an exclusive lock on the
// file, into a synced temporary file in the same directory that is renamed over the old one, so
// running copies of the program take turns and a crash leaves either the old file or the new one.
ProfileStore& diskProfileStore();

// The store the profile calls use from now on; null restores the disk. Not thread-safe: for
// test programs, before any profile call.
void useProfileStore(ProfileStore* store);

// The file's bytes, empty when it does not exist; nothing when it cannot be read or is longer
// than kMaxProfileBytes.
std::optional<std::string> readProfileFile(const std::string& path);

bool profileFileExists(const std::string& path);

// Reads the file (missing counts as empty), lets edit change it, and replaces the file when
// the bytes changed. False when edit refuses or anything fails, and then the file is as it
// was; a file longer than kMaxProfileBytes is always left as it was, and no edit may make one.
bool updateProfileFile(const std::string& path, bool createDirectory,
                       const std::function<bool(ProfileText&)>& edit);

}  // namespace platform
