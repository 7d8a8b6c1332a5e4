// Typed names, filters and results of the open-file dialog.

#include "platform/commdlg/detail/file_dialog_state.h"

// platform
#include "platform/user/internal/control_text.h"
#include "platform/user/internal/dialog_dir.h"

// std
#include <algorithm>
#include <cstring>

// host
#include <strings.h>

namespace platform::commdlg {

using namespace platform::user;

// Walks the double-terminated list, where each step of size + 1 passes one terminator.
// "Text\0*.txt\0\0" gives one pair; a description with no pattern after it ends the walk and is
// dropped. The strings are copied, so the caller's buffer may go afterwards.
std::vector<Filter> parseFilter(LPCSTR filter) {
    std::vector<Filter> out;
    if (!filter)
        return out;
    const char* p = filter;
    while (*p) {
        Filter f;
        f.description = p;
        p += f.description.size() + 1;
        if (!*p)
            break;
        f.pattern = p;
        p += f.pattern.size() + 1;
        out.push_back(std::move(f));
    }
    return out;
}

// The order of tests matters: what exists on disk wins, so a file whose real name contains a
// wildcard is taken as that file and not as a pattern. A trailing slash means a directory, even
// one that does not exist.
Typed interpretTyped(std::string_view typed, const std::string& dir) {
    Typed t;
    if (typed.empty())
        return t;
    t.path = absolutePath(typed, dir);
    const bool named = typed.back() != '/';
    if (isDirectory(t.path)) {
        t.kind = TypedKind::Directory;
        return t;
    }
    if (named && pathExists(t.path)) {
        t.kind = TypedKind::File;
        return t;
    }
    const std::string name = fileNamePart(typed);
    if (named && hasWildcards(name)) {
        t.kind = TypedKind::Pattern;
        t.pattern = name;
        t.path = typed.find('/') == std::string_view::npos ? absolutePath(".", dir)
                                                           : parentDirectory(t.path);
        return t;
    }
    // Nothing was found on disk, so a File result does not prove that the file exists.
    t.kind = named ? TypedKind::File : TypedKind::Directory;
    return t;
}

UINT fileOffsetOf(std::string_view path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string_view::npos ? 0 : UINT(slash + 1);
}

// A dot counts only after the first character of the name. "/a.d/file" and "/home/.rc" both give
// the path's length, the offset of the terminator.
UINT extensionOffsetOf(std::string_view path) {
    const size_t name = fileOffsetOf(path);
    const size_t dot = path.find_last_of('.');
    if (dot == std::string_view::npos || dot <= name)
        return UINT(path.size());
    return UINT(dot + 1);
}

BOOL fillResult(OPENFILENAME& ofn, const std::string& path, bool readOnlyChecked,
                bool readOnlyShown, int filterIndex) {
    if (!ofn.lpstrFile || ofn.nMaxFile < path.size() + 1) {
        if (ofn.lpstrFile && ofn.nMaxFile >= 2) {
            // The size counts the terminator and is capped at 65535 to fit the two bytes.
            const WORD needed = WORD(std::min<size_t>(path.size() + 1, 0xFFFF));
            std::memcpy(ofn.lpstrFile, &needed, sizeof needed);
        }
        lastError() = FNERR_BUFFERTOOSMALL;
        return FALSE;
    }
    std::memcpy(ofn.lpstrFile, path.c_str(), path.size() + 1);
    ofn.nFileOffset = fileOffsetOf(path);
    ofn.nFileExtension = extensionOffsetOf(path);
    if (ofn.lpstrFileTitle && ofn.nMaxFileTitle > 0) {
        std::string title = fileNamePart(path);
        size_t n = std::min(title.size(), size_t(ofn.nMaxFileTitle - 1));
        // Moves the cut back to the start of a character so a shortened title never ends inside a
        // UTF-8 sequence.
        n = charStartAtOrBefore(title, n);
        std::memcpy(ofn.lpstrFileTitle, title.data(), n);
        ofn.lpstrFileTitle[n] = 0;
    }
    // With the check box hidden, the caller's OFN_READONLY stays as it was.
    if (readOnlyShown) {
        if (readOnlyChecked)
            ofn.Flags |= OFN_READONLY;
        else
            ofn.Flags &= ~DWORD(OFN_READONLY);
    }
    // Cleared first so a flag left from an earlier call cannot survive a matching extension.
    ofn.Flags &= ~DWORD(OFN_EXTENSIONDIFFERENT);
    if (ofn.lpstrDefExt) {
        std::string_view ext = std::string_view(path).substr(ofn.nFileExtension);
        if (strcasecmp(std::string(ext).c_str(), ofn.lpstrDefExt) != 0)
            ofn.Flags |= OFN_EXTENSIONDIFFERENT;
    }
    // A negative index means no filter choice and leaves nFilterIndex alone; otherwise 0 becomes
    // 1.
    if (filterIndex >= 0)
        ofn.nFilterIndex = DWORD(filterIndex + 1);
    lastError() = 0;
    return TRUE;
}

// One string for the whole process, empty at first; callers get a reference and can change it for
// later dialogs.
std::string& lastDialogDirectory() {
    static std::string s_dir;
    return s_dir;
}

}  // namespace platform::commdlg
