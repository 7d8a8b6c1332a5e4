#pragma once
// Where profile files live and how they are read and replaced. A write is a whole-file
// read-modify-write under an exclusive lock on the file, into a synced temporary file in the
// same directory that is renamed over the old one: running copies of the program take turns,
// and a crash leaves either the old file or the new one.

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

// The file's bytes, empty when it does not exist; nothing when it cannot be read or is longer
// than kMaxProfileBytes.
std::optional<std::string> readProfileFile(const std::string& path);

// Reads the file (missing counts as empty), lets edit change it, and replaces the file when
// the bytes changed. False when edit refuses or anything fails, and then the file is as it
// was; a file longer than kMaxProfileBytes is always left as it was. createDirectory makes
// the settings directory (mode 0700) when it is missing.
bool updateProfileFile(const std::string& path, bool createDirectory,
                       const std::function<bool(ProfileText&)>& edit);

}  // namespace platform
