// GetOpenFileName and GetSaveFileName: the Windows 3.1 open-file dialog over host directories.

#include "platform/commdlg/commdlg.h"

// platform
#include "platform/commdlg/detail/file_dialog_state.h"
#include "platform/user/internal/dialog_dir.h"
#include "platform/user/internal/dialog_state.h"
#include "platform/user/internal/listbox_messages.h"
#include "platform/user/dialog.h"

// std
#include <cstring>

namespace platform::commdlg {

namespace {

using namespace platform::user;

// The state of one run, living on the stack of runFileDialog and reached by the dialog procedure
// through a pointer. dir and pattern are what the lists show now; showDirectory alone changes
// them, once both listings have been read. The order of filters is the order of the rows in the
// type box.
struct FileDialog {
    OPENFILENAME* ofn = nullptr;
    bool save = false;
    std::string dir;
    std::string pattern = "*";
    std::vector<Filter> filters;
    // Set when fillResult has written the whole answer. An IDOK that comes from elsewhere, such as
    // a hook calling EndDialog, leaves it false and so does not count as a choice.
    bool chosen = false;
};

constexpr const char* kStateProp = "platform.filedialog";

// The order of the controls matters: a label's mnemonic moves the focus to the control after it,
// so Alt+N reaches the edit field because that follows "File &Name:". The directory label has
// SS_NOPREFIX so that an '&' in a path is shown as it is.
DialogTemplate fileDialogTemplate(bool save, const char* title) {
    DialogTemplate t = dialogFrame(title, 36, 24, 264, 134);
    t.controls = {
        dialogControl("STATIC", "File &Name:", stc3, SS_LEFT | WS_GROUP, 6, 6, 76, 9),
        dialogControl("EDIT", "", edt1, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_GROUP, 6, 16,
                      90, 12),
        dialogControl("LISTBOX", "", lst1, LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 6, 32,
                      90, 68),
        dialogControl("STATIC", "&Directories:", stc4, SS_LEFT | WS_GROUP, 110, 6, 92, 9),
        dialogControl("STATIC", "", stc1, SS_LEFT | SS_NOPREFIX, 110, 18, 92, 9),
        dialogControl("LISTBOX", "", lst2, LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 110,
                      32, 92, 68),
        dialogControl("STATIC", save ? "Save File as &Type:" : "List Files of &Type:", stc2,
                      SS_LEFT | WS_GROUP, 6, 104, 90, 9),
        dialogControl("COMBOBOX", "", cmb1, CBS_DROPDOWNLIST | WS_VSCROLL | WS_BORDER | WS_TABSTOP,
                      6, 114, 90, 48),
        dialogControl("BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 208, 6, 50,
                      14),
        dialogControl("BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP, 208, 24,
                      50, 14),
        dialogControl("BUTTON", "&Read Only", chx1, BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP, 208,
                      68, 50, 12),
    };
    return t;
}

std::string dialogTitle(HWND dialog) {
    char title[128];
    GetWindowText(dialog, title, sizeof title);
    return title;
}

void warn(HWND dialog, const std::string& text) {
    MessageBox(dialog, text.c_str(), dialogTitle(dialog).c_str(), MB_OK | MB_ICONEXCLAMATION);
}

// A long directory shows its end, where the user's place is.
std::string shownDirectory(const std::string& dir) {
    constexpr size_t kShown = 32;
    if (dir.size() <= kShown)
        return dir;
    // Cuts at a slash when there is one, so that whole names are shown. For 50 characters the
    // search starts at 22, leaving at most 28 plus the dots; without a slash the last 29 are kept,
    // which makes exactly 32.
    size_t cut = dir.find('/', dir.size() - kShown + 4);
    return cut == std::string::npos ? "..." + dir.substr(dir.size() - kShown + 3)
                                    : "..." + dir.substr(cut);
}

// The name field shows a pattern or a name selected whole, so that typing replaces it.
void showInNameField(HWND dialog, const std::string& text) {
    SetDlgItemText(dialog, edt1, text.c_str());
    // lParam packs the start and the end of the selection; an end of 0xFFFF lies beyond a shorter
    // text, so all of it is selected.
    SendDlgItemMessage(dialog, edt1, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
}

// Used after a refusal: the typed text stays, selected and with the focus, so that the user can
// correct it or type over it.
void selectEditText(HWND dialog) {
    HWND edit = GetDlgItem(dialog, edt1);
    SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
    SetFocus(edit);
}

// Lists dir with the current pattern; on failure the dialog stays where it was.
bool showDirectory(HWND dialog, FileDialog& fd, const std::string& dir,
                   const std::string& pattern) {
    // Hidden names are asked for when the pattern itself starts with a dot: ".b*" lists them,
    // "*.b" does not.
    UINT fileAttributes =
        DDL_READWRITE | DDL_READONLY | (pattern.rfind('.', 0) == 0 ? DDL_HIDDEN : 0);
    auto files = listDirectory(dir, pattern, fileAttributes);
    // Directories are listed with "*" whatever the pattern is, or a filter such as *.bin would
    // leave no way into them.
    auto dirs = listDirectory(dir, "*", DDL_DIRECTORY | DDL_EXCLUSIVE);
    // Both listings are read before the state or a control is touched, which is what lets a
    // failure leave the dialog as it was.
    if (!files || !dirs) {
        warn(dialog, dir + "\nThe directory cannot be read.");
        return false;
    }
    // Callers pass fd.dir or fd.pattern themselves to keep one of them; assigning a string to
    // itself changes nothing.
    fd.dir = dir;
    fd.pattern = pattern;
    HWND fileList = GetDlgItem(dialog, lst1);
    HWND dirList = GetDlgItem(dialog, lst2);
    SendMessage(fileList, LB_RESETCONTENT, 0, 0);
    SendMessage(dirList, LB_RESETCONTENT, 0, 0);
    for (const DirEntry& e : *files)
        SendMessage(fileList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(e.name.c_str()));
    for (const DirEntry& e : *dirs) {
        std::string text = dirEntryText(e);
        LRESULT i = SendMessage(dirList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        // The index returned is the place where the row landed, negative when it could not be
        // added, and the mark has to go on that very row.
        if (i >= 0)
            SendMessage(dirList, LB_SETITEMDATA, WPARAM(i), kDirectoryItem);
    }
    setListDirectoryOf(fileList, dir);
    setListDirectoryOf(dirList, dir);
    SetDlgItemText(dialog, stc1, shownDirectory(dir).c_str());
    return true;
}

// Takes a full path through the caller's flags: default extension, directory, file, then the two
// questions. A refusal returns with the dialog still open and the name selected; passing them all
// writes the result and ends the dialog.
void choose(HWND dialog, FileDialog& fd, std::string path) {
    const OPENFILENAME& ofn = *fd.ofn;
    // An extension offset equal to the length means there is none: "/a/b" gives 4, so "txt" makes
    // it "/a/b.txt". When "/a/b" itself exists, it is taken as typed.
    if (ofn.lpstrDefExt && *ofn.lpstrDefExt && extensionOffsetOf(path) == path.size() &&
        !pathExists(path))
        path += std::string(".") + ofn.lpstrDefExt;
    const bool mustExist = (ofn.Flags & OFN_FILEMUSTEXIST) != 0;
    // A file that must exist needs its directory too; checking that first lets a wrong directory
    // get its own message.
    const bool pathMustExist = mustExist || (ofn.Flags & OFN_PATHMUSTEXIST);
    const std::string parent = parentDirectory(path);
    if (pathMustExist && !isDirectory(parent)) {
        warn(dialog,
             path + "\nThe path does not exist.\nCheck that the directory names are right.");
        selectEditText(dialog);
        return;
    }
    // Looked up after the default extension was added, so the checks below concern the final name.
    const bool exists = pathExists(path);
    if (mustExist && !exists) {
        warn(dialog,
             fileNamePart(path) + "\nThe file does not exist.\nCheck that the file name is right.");
        selectEditText(dialog);
        return;
    }
    // Asked when saving; the open dialog pays no attention to this flag.
    if (fd.save && exists && (ofn.Flags & OFN_OVERWRITEPROMPT)) {
        std::string q = path + " already exists.\nDo you want to replace it?";
        if (MessageBox(dialog, q.c_str(), dialogTitle(dialog).c_str(),
                       MB_YESNO | MB_ICONEXCLAMATION) != IDYES) {
            selectEditText(dialog);
            return;
        }
    }
    // Comes up in both dialogs, but not together with OFN_FILEMUSTEXIST, which has already turned
    // a missing file away.
    if (!exists && (ofn.Flags & OFN_CREATEPROMPT)) {
        std::string q = path + "\nThis file does not exist.\nDo you want to create it?";
        if (MessageBox(dialog, q.c_str(), dialogTitle(dialog).c_str(),
                       MB_YESNO | MB_ICONQUESTION) != IDYES) {
            selectEditText(dialog);
            return;
        }
    }
    const bool shown = IsWindowVisible(GetDlgItem(dialog, chx1)) != FALSE;
    const bool checked = IsDlgButtonChecked(dialog, chx1) != 0;
    // The row counts from 0, and -1 says that the caller gave no filters.
    const int filter =
        fd.filters.empty() ? -1 : int(SendDlgItemMessage(dialog, cmb1, CB_GETCURSEL, 0, 0));
    // Remembers the directory on show, which is not the chosen file's when a path was typed.
    // Cancelling does not reach this line and keeps the earlier one.
    lastDialogDirectory() = fd.dir;
    // A path that does not fit still ends the dialog, with IDABORT, so the caller learns of it
    // instead of the user being asked again.
    fd.chosen = fillResult(*fd.ofn, path, checked, shown, filter) != FALSE;
    EndDialog(dialog, fd.chosen ? IDOK : IDABORT);
}

// The common end of the OK button, the Enter key and a double click in the file list: whatever
// stands in the name field decides what happens.
void acceptTyped(HWND dialog, FileDialog& fd) {
    char text[1024];
    GetDlgItemText(dialog, edt1, text, sizeof text);
    // In a directory that holds "sub" and "b.bin", "sub" changes to it, "*.bin" filters the list
    // and "b.bin" is chosen.
    Typed t = interpretTyped(text, fd.dir);
    switch (t.kind) {
        case TypedKind::Nothing:
            MessageBeep(0);
            return;
        case TypedKind::Directory:
            if (!isDirectory(t.path)) {
                warn(dialog,
                     t.path +
                         "\nThe path does not exist.\nCheck that the directory names are right.");
            } else if (showDirectory(dialog, fd, t.path, fd.pattern)) {
                // The pattern takes the place of the typed directory. After a failure the typed
                // text is left, ready to be corrected.
                showInNameField(dialog, fd.pattern);
            }
            selectEditText(dialog);
            return;
        case TypedKind::Pattern:
            if (!isDirectory(t.path)) {
                warn(dialog,
                     t.path +
                         "\nThe path does not exist.\nCheck that the directory names are right.");
            } else if (showDirectory(dialog, fd, t.path, t.pattern)) {
                // showDirectory has made the typed pattern the current one, so it stays in force
                // in directories entered later, until another is typed or a filter is picked.
                showInNameField(dialog, t.pattern);
            }
            selectEditText(dialog);
            return;
        case TypedKind::File:
            choose(dialog, fd, t.path);
            return;
    }
}

void enterSelectedDirectory(HWND dialog, FileDialog& fd) {
    char name[1024];
    if (!DlgDirSelectEx(dialog, name, sizeof name, lst2))
        return;
    // The row's name is relative to the directory on show, so it is resolved before showDirectory
    // changes that.
    std::string target = absolutePath(name, fd.dir);
    if (showDirectory(dialog, fd, target, fd.pattern)) {
        showInNameField(dialog, fd.pattern);
        HWND dirList = GetDlgItem(dialog, lst2);
        // Refilling the list dropped its selection; with the first row selected, another Enter in
        // the list has a directory to open.
        if (SendMessage(dirList, LB_GETCOUNT, 0, 0) > 0)
            SendMessage(dirList, LB_SETCURSEL, 0, 0);
    }
}

// Settles the directory, then the filter, then the caller's preset name, which can override both,
// and lists the directory once at the end. The type box must be filled before a row in it can be
// selected.
void initialise(HWND dialog, FileDialog& fd) {
    OPENFILENAME& ofn = *fd.ofn;
    SetWindowText(dialog, ofn.lpstrTitle ? ofn.lpstrTitle : (fd.save ? "Save As" : "Open"));
    std::string dir;
    if (ofn.lpstrInitialDir && *ofn.lpstrInitialDir)
        dir = absolutePath(ofn.lpstrInitialDir, currentDirectory());
    // A missing or unusable starting directory gives way to the one the last dialog left, and that
    // to the current one.
    if (dir.empty() || !isDirectory(dir))
        dir = isDirectory(lastDialogDirectory()) ? lastDialogDirectory() : currentDirectory();

    HWND combo = GetDlgItem(dialog, cmb1);
    for (const Filter& f : fd.filters)
        SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.description.c_str()));
    std::string pattern = "*";
    if (!fd.filters.empty()) {
        // The caller counts filters from 1: with two filters, 2 selects row 1, while 0 or 3 falls
        // back to row 0.
        size_t index = ofn.nFilterIndex >= 1 && ofn.nFilterIndex <= fd.filters.size()
                           ? ofn.nFilterIndex - 1
                           : 0;
        // Selecting a row by message sends no CBN_SELCHANGE, so the pattern has to be taken here
        // by hand.
        SendMessage(combo, CB_SETCURSEL, WPARAM(index), 0);
        pattern = fd.filters[index].pattern;
    }

    // The caller's buffer may lack a terminator, so the read stops at nMaxFile.
    std::string initial =
        ofn.lpstrFile ? std::string(ofn.lpstrFile, strnlen(ofn.lpstrFile, ofn.nMaxFile)) : "";
    std::string shown = pattern;
    if (!initial.empty()) {
        // The preset is read like typed text. "*.bin" becomes the pattern, a directory is opened
        // with the filter's pattern left in the field, and "/tmp/a.txt" opens /tmp and shows
        // "a.txt".
        Typed t = interpretTyped(initial, dir);
        if (t.kind == TypedKind::Pattern && isDirectory(t.path)) {
            dir = t.path;
            pattern = t.pattern;
            shown = pattern;
        } else if (t.kind == TypedKind::Directory && isDirectory(t.path)) {
            dir = t.path;
        } else if (t.kind == TypedKind::File) {
            // A bare name keeps the directory found above; one holding a slash brings its own, if
            // that exists.
            if (isDirectory(parentDirectory(t.path)) && initial.find('/') != std::string::npos)
                dir = parentDirectory(t.path);
            shown = initial.find('/') != std::string::npos ? fileNamePart(t.path) : initial;
        }
    }
    // The user has been warned by now; the root is the last resort, so that the lists are not left
    // empty.
    if (!showDirectory(dialog, fd, dir, pattern))
        showDirectory(dialog, fd, "/", pattern);
    showInNameField(dialog, shown);

    if (ofn.Flags & OFN_HIDEREADONLY)
        ShowWindow(GetDlgItem(dialog, chx1), SW_HIDE);
    // A hidden box is ticked as well; choose hands its state to fillResult together with whether
    // it could be seen.
    CheckDlgButton(dialog, chx1, (ofn.Flags & OFN_READONLY) ? BST_CHECKED : BST_UNCHECKED);
}

// Messages that arrive before the state is bound to the window are left to the default handling.
BOOL fileDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    FileDialog* fd = boundDialogState<FileDialog>(dialog, message, lParam, kStateProp);
    if (!fd)
        return FALSE;
    const OPENFILENAME& ofn = *fd->ofn;
    if ((ofn.Flags & OFN_ENABLEHOOK) && ofn.lpfnHook) {
        // The caller's hook sees every message first, WM_INITDIALOG with its structure.
        UINT taken =
            ofn.lpfnHook(dialog, message, wParam,
                         message == WM_INITDIALOG ? reinterpret_cast<LPARAM>(fd->ofn) : lParam);
        // The hook's answer to WM_INITDIALOG does not count, or it could keep the fields from
        // being filled. It also sees that message while they are still empty.
        if (taken && message != WM_INITDIALOG)
            return TRUE;
    }
    switch (message) {
        case WM_INITDIALOG:
            initialise(dialog, *fd);
            return TRUE;
        case WM_COMMAND: {
            const WORD id = LOWORD(wParam);
            // Notifications come packed the 16-bit way: the control's id in wParam, the code in
            // the high word of lParam.
            const WORD code = HIWORD(lParam);
            switch (id) {
                case IDOK:
                    // Enter arrives as IDOK. With the focus in the directory list it opens the
                    // selected directory instead of accepting the name field.
                    if (GetFocus() == GetDlgItem(dialog, lst2))
                        enterSelectedDirectory(dialog, *fd);
                    else
                        acceptTyped(dialog, *fd);
                    return TRUE;
                case IDCANCEL:
                    EndDialog(dialog, IDCANCEL);
                    return TRUE;
                case lst1:
                    // A click copies the file's name into the name field; a double click then
                    // accepts it as though it had been typed.
                    if (code == LBN_SELCHANGE || code == LBN_DBLCLK) {
                        HWND list = GetDlgItem(dialog, lst1);
                        LRESULT sel = SendMessage(list, LB_GETCURSEL, 0, 0);
                        LRESULT len =
                            sel >= 0 ? SendMessage(list, LB_GETTEXTLEN, WPARAM(sel), 0) : -1;
                        if (len >= 0) {
                            // LB_GETTEXTLEN leaves out the terminator that LB_GETTEXT writes, so
                            // there is one byte more, trimmed afterwards.
                            std::string name(size_t(len) + 1, '\0');
                            SendMessage(list, LB_GETTEXT, WPARAM(sel),
                                        reinterpret_cast<LPARAM>(name.data()));
                            name.resize(size_t(len));
                            SetDlgItemText(dialog, edt1, name.c_str());
                            if (code == LBN_DBLCLK)
                                acceptTyped(dialog, *fd);
                        }
                    }
                    return TRUE;
                case lst2:
                    if (code == LBN_DBLCLK)
                        enterSelectedDirectory(dialog, *fd);
                    return TRUE;
                case cmb1:
                    if (code == CBN_SELCHANGE) {
                        LRESULT sel = SendDlgItemMessage(dialog, cmb1, CB_GETCURSEL, 0, 0);
                        // A new filter relists the same directory, and its pattern replaces a name
                        // already in the field.
                        if (sel >= 0 && size_t(sel) < fd->filters.size() &&
                            showDirectory(dialog, *fd, fd->dir, fd->filters[size_t(sel)].pattern))
                            showInNameField(dialog, fd->pattern);
                    }
                    return TRUE;
                default:
                    return FALSE;
            }
        }
        default:
            return FALSE;
    }
}

// FALSE with an error of 0 means that the user cancelled or ofn was null; other failures before or
// after the dialog leave a code for the caller to read.
BOOL runFileDialog(OPENFILENAME* ofn, bool save) {
    lastError() = 0;
    if (!ofn)
        return FALSE;
    if (ofn->lStructSize != sizeof(OPENFILENAME)) {
        lastError() = CDERR_STRUCTSIZE;
        return FALSE;
    }
    if (!ofn->lpstrFile || ofn->nMaxFile == 0) {
        lastError() = CDERR_INITIALIZATION;
        return FALSE;
    }
    // The dialog keeps a pointer to this local, so it has to outlive the modal loop below.
    FileDialog fd;
    fd.ofn = ofn;
    fd.save = save;
    fd.filters = parseFilter(ofn->lpstrFilter);
    // A null or dead owner is replaced, since runModalDialog is given the same window.
    HWND owner = ofn->hwndOwner && IsWindow(ofn->hwndOwner) ? ofn->hwndOwner : defaultModalOwner();
    DialogTemplate t = fileDialogTemplate(save, save ? "Save As" : "Open");
    HWND dialog =
        createDialogFromTemplate(t, owner, fileDialogProc, reinterpret_cast<LPARAM>(&fd), false);
    if (!dialog) {
        lastError() = CDERR_DIALOGFAILURE;
        return FALSE;
    }
    int result = runModalDialog(dialog, owner);
    return result == IDOK && fd.chosen ? TRUE : FALSE;
}

}  // namespace

}  // namespace platform::commdlg

BOOL GetOpenFileName(OPENFILENAME* ofn) {
    return platform::commdlg::runFileDialog(ofn, false);
}

BOOL GetSaveFileName(OPENFILENAME* ofn) {
    return platform::commdlg::runFileDialog(ofn, true);
}
