// GetFileTitle and the extended error of the common dialogs.

#include "platform/commdlg/commdlg.h"

// platform
#include "platform/commdlg/detail/file_dialog_state.h"

// std
#include <cstring>
#include <string_view>

namespace platform::commdlg {

DWORD& lastError() {
    static DWORD s_error = 0;
    return s_error;
}

}  // namespace platform::commdlg

DWORD CommDlgExtendedError() {
    return platform::commdlg::lastError();
}

int GetFileTitle(LPCSTR path, LPSTR buffer, WORD size) {
    if (!path)
        return -1;
    std::string_view p(path);
    size_t slash = p.find_last_of('/');
    std::string_view title = slash == std::string_view::npos ? p : p.substr(slash + 1);
    // A directory's path (ending in '/') or nothing at all names no file.
    if (title.empty() || title == "." || title == "..")
        return -1;
    if (!buffer || size_t(size) < title.size() + 1)
        return int(title.size() + 1);
    std::memcpy(buffer, title.data(), title.size());
    buffer[title.size()] = 0;
    return 0;
}
