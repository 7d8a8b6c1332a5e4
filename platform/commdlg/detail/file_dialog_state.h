#pragma once
// The open-file dialog's pieces that need no window: what a typed name asks for, the filter
// list, and filling in the caller's OPENFILENAME.

#include "platform/commdlg/commdlg.h"

// std
#include <string>
#include <string_view>
#include <vector>

namespace platform::commdlg {

DWORD& lastError();

struct Filter {
    std::string description;
    std::string pattern;
};
// "Text\0*.txt\0All\0*.*\0\0" as pairs; a description without its pattern is dropped.
std::vector<Filter> parseFilter(LPCSTR filter);

enum class TypedKind {
    Nothing,    // blank
    Directory,  // change to path
    Pattern,    // list directory with pattern
    File,       // choose path
};

struct Typed {
    TypedKind kind = TypedKind::Nothing;
    std::string path;     // absolute: the directory, or the file
    std::string pattern;  // for Pattern
};

// What a name typed in the dialog whose directory is dir asks for. A name that exists as a file
// is that file even when it holds wildcard characters.
Typed interpretTyped(std::string_view typed, const std::string& dir);

// Offsets into a full path: of the name, and of the extension (after its '.'), or of the
// terminator when the name has none (a leading '.' starts no extension).
UINT fileOffsetOf(std::string_view path);
UINT extensionOffsetOf(std::string_view path);

// Writes the chosen path and its parts into ofn; FALSE (FNERR_BUFFERTOOSMALL, the needed size in
// the first two bytes of lpstrFile) when the path does not fit.
BOOL fillResult(OPENFILENAME& ofn, const std::string& path, bool readOnlyChecked,
                bool readOnlyShown, int filterIndex);

// The directory the dialog opens in when the caller names none: where the last one was closed.
std::string& lastDialogDirectory();

}  // namespace platform::commdlg
