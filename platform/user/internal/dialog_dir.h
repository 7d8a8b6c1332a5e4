#pragma once
// Directory listings for list boxes, combo boxes and the open-file dialog: host paths as they
// are (UTF-8 bytes, blanks and all), Win16's wildcards and attribute bits, no drives.

#include "platform/user/dialog.h"

// std
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::user {

struct DirEntry {
    std::string name;
    bool directory = false;
};

// Whether a name matches one of the patterns, separated by ';' ("*.txt;*.bin"). '*' matches any
// run, '?' one character; letters match without regard to ASCII case; "*.*" matches every name,
// with or without a dot, as it did on Win16.
bool matchesPattern(std::string_view name, std::string_view patterns);
bool hasWildcards(std::string_view text);

// The entries of dir: files that match patterns (unless DDL_EXCLUSIVE leaves them out), then,
// with DDL_DIRECTORY, ".." (except at the root) and the subdirectories, each group sorted by
// name. Names starting with '.' only with DDL_HIDDEN. Nothing when dir cannot be read.
std::optional<std::vector<DirEntry>> listDirectory(const std::string& dir,
                                                   std::string_view patterns, UINT attributes);
// How an entry shows in a list: "[name]" for a directory.
std::string dirEntryText(const DirEntry& entry);

// A typed path made absolute: '~' and "~/..." are the home directory, a relative path is taken
// from base. "." and ".." parts are resolved by name, and repeated '/' are folded.
std::string absolutePath(std::string_view typed, const std::string& base);
std::string parentDirectory(const std::string& absolute);
std::string fileNamePart(std::string_view path);
bool isDirectory(const std::string& path);
bool pathExists(const std::string& path);
std::string currentDirectory();

// The current directory of a list box filled by DlgDirList (the process's directory until then);
// an empty dir forgets it.
std::string listDirectoryOf(HWND list);
void setListDirectoryOf(HWND list, const std::string& dir);

}  // namespace platform::user
