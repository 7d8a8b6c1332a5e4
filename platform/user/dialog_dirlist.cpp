// DlgDirList and DlgDirSelect: directory listings in a dialog's list box or combo box.

// platform
#include "platform/user/internal/dialog_dir.h"
#include "platform/user/internal/dialog_state.h"
#include "platform/user/internal/listbox_messages.h"

// std
#include <cstring>

namespace platform::user {

namespace {

// Fills a dialog's list box with the entries of a directory and reads the selected entry of a list
// box or combo box back as text. fill and select take the message numbers from a table, so their
// code does not depend on the kind of control; the exported functions only choose the table. The
// two halves meet in the item data: fill marks directories with kDirectoryItem, and select relies
// on that mark, not on the brackets alone. fill also records the listed directory for the list,
// and a later relative path starts from it.
struct Messages {
    UINT reset, add, setData, getSel, getText, getTextLen, getData;
};
constexpr Messages kList{LB_RESETCONTENT, LB_ADDSTRING,  LB_SETITEMDATA, LB_GETCURSEL,
                         LB_GETTEXT,      LB_GETTEXTLEN, LB_GETITEMDATA};
constexpr Messages kCombo{CB_RESETCONTENT, CB_ADDSTRING,    CB_SETITEMDATA, CB_GETCURSEL,
                          CB_GETLBTEXT,    CB_GETLBTEXTLEN, CB_GETITEMDATA};

int fill(HWND dialog, LPSTR pathSpec, int listId, int staticId, UINT attributes,
         const Messages& m) {
    // With a listId of 0 the path is still resolved, listed and written back; only the filling is
    // skipped. A nonzero id without a control fails before anything has changed.
    HWND list = listId ? GetDlgItem(dialog, listId) : HWND();
    if (listId && !list)
        return FALSE;
    const std::string base = list ? listDirectoryOf(list) : currentDirectory();
    std::string spec = pathSpec ? pathSpec : "";
    std::string dir = base;
    std::string pattern = "*";
    if (!spec.empty()) {
        std::string path = absolutePath(spec, base);
        if (isDirectory(path)) {
            dir = path;
        } else {
            dir = parentDirectory(path);
            pattern = fileNamePart(spec);
            if (pattern.empty())
                pattern = "*";
        }
    }
    // Read before the list is touched, so a failed listing leaves the old items and the recorded
    // directory in place.
    auto entries = listDirectory(dir, pattern, attributes);
    if (!entries)
        return FALSE;
    if (list) {
        setListDirectoryOf(list, dir);
        SendMessage(list, m.reset, 0, 0);
        for (const DirEntry& e : *entries) {
            std::string text = dirEntryText(e);
            LRESULT index = SendMessage(list, m.add, 0, reinterpret_cast<LPARAM>(text.c_str()));
            // The mark goes to the index the add returned, since a sorted list may not put the
            // item last. A negative index means the add failed.
            if (index >= 0)
                SendMessage(list, m.setData, WPARAM(index), e.directory ? kDirectoryItem : 0);
        }
    }
    if (staticId)
        SetDlgItemText(dialog, staticId, dir.c_str());
    // The caller's string is left holding the pattern, where it fits in what the caller gave.
    if (pathSpec && pattern.size() <= std::strlen(pathSpec))
        std::memcpy(pathSpec, pattern.c_str(), pattern.size() + 1);
    return TRUE;
}

BOOL select(HWND dialog, LPSTR buffer, int size, int listId, const Messages& m) {
    // Emptied first, so the failure returns below leave an empty string.
    if (buffer && size > 0)
        buffer[0] = 0;
    HWND list = GetDlgItem(dialog, listId);
    if (!list)
        return FALSE;
    LRESULT sel = SendMessage(list, m.getSel, 0, 0);
    if (sel < 0)
        return FALSE;
    LRESULT len = SendMessage(list, m.getTextLen, WPARAM(sel), 0);
    if (len < 0)
        return FALSE;
    // One byte more than the length for the terminator, which the resize drops again.
    std::string text(size_t(len) + 1, '\0');
    SendMessage(list, m.getText, WPARAM(sel), reinterpret_cast<LPARAM>(text.data()));
    text.resize(size_t(len));
    const bool directory = SendMessage(list, m.getData, WPARAM(sel), 0) == kDirectoryItem;
    // "[sub]" becomes "sub/". The mark keeps a plain file named "[a]" as it is.
    if (directory && text.size() >= 2 && text.front() == '[' && text.back() == ']')
        text = text.substr(1, text.size() - 2) + "/";
    if (buffer && size > 0) {
        // Cut to fit with the terminator: a size of 128 takes at most 127 characters, a size of 1
        // none.
        size_t n = std::min(text.size(), size_t(size - 1));
        std::memcpy(buffer, text.data(), n);
        buffer[n] = 0;
    }
    // FALSE stands for a plain file as well as for a failure.
    return directory ? TRUE : FALSE;
}

}  // namespace

}  // namespace platform::user

using namespace platform::user;

int DlgDirList(HWND dialog, LPSTR pathSpec, int listBoxId, int staticId, UINT fileType) {
    return fill(dialog, pathSpec, listBoxId, staticId, fileType, kList);
}

BOOL DlgDirSelectEx(HWND dialog, LPSTR buffer, int size, int listBoxId) {
    return select(dialog, buffer, size, listBoxId, kList);
}

BOOL DlgDirSelectComboBoxEx(HWND dialog, LPSTR buffer, int size, int comboBoxId) {
    return select(dialog, buffer, size, comboBoxId, kCombo);
}

// There is no size parameter, so the caller's buffer must have room for 128 bytes, terminator
// included.
BOOL DlgDirSelect(HWND dialog, LPSTR buffer, int listBoxId) {
    return DlgDirSelectEx(dialog, buffer, 128, listBoxId);
}
