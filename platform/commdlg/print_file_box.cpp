// The "Print To File" box that the "FILE:" printer opens when a document starts.

// platform
#include "platform/commdlg/detail/print_dlg_state.h"
#include "platform/user/internal/dialog_dir.h"
#include "platform/user/internal/dialog_state.h"
#include "platform/user/dialog.h"

namespace platform::commdlg {

namespace {

using namespace platform::user;

// Asks for the output file when a document starts on the "FILE:" printer. installPrintToFileBox
// registers askForFile as GDI's hook; it opens a modal form over the active window and passes it a
// Box on its own stack. boxProc keeps that pointer as a window property, and accept fills in the
// path only once the name has passed its checks.
struct Box {
    std::string path;
};

constexpr const char* kBoxProp = "platform.printtofile";

DialogTemplate boxTemplate() {
    DialogTemplate t = dialogFrame("Print To File", 36, 24, 196, 46);
    t.controls = {
        dialogControl("STATIC", "&Output File Name:", stc1, SS_LEFT, 6, 6, 130, 9),
        dialogControl("EDIT", "", edt1, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_GROUP, 6, 18,
                      130, 12),
        dialogControl("BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 140, 6, 50,
                      14),
        dialogControl("BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP, 140, 24,
                      50, 14),
    };
    return t;
}

void accept(HWND dialog, Box& box) {
    char text[4096];
    GetDlgItemText(dialog, edt1, text, sizeof text);
    std::string typed = text;
    while (!typed.empty() && typed.back() == ' ') typed.pop_back();
    while (!typed.empty() && typed.front() == ' ') typed.erase(0, 1);
    // Spaces at both ends are already gone, so a name of blanks alone counts as empty. A relative
    // name is taken from the current directory.
    std::string path = typed.empty() ? "" : absolutePath(typed, currentDirectory());
    // Refuses an empty name, an existing directory and a file whose parent is not a directory. The
    // form stays open with the text selected for another try.
    if (path.empty() || isDirectory(path) || !isDirectory(parentDirectory(path))) {
        std::string why = path.empty() ? "Type the name of the file to print to."
                                       : path + "\nThis is not a file name in a directory.";
        MessageBox(dialog, why.c_str(), "Print To File", MB_OK | MB_ICONEXCLAMATION);
        SendDlgItemMessage(dialog, edt1, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
        SetFocus(GetDlgItem(dialog, edt1));
        return;
    }
    // Answering No returns to the form with the name still in it.
    if (pathExists(path)) {
        std::string q = path + " already exists.\nDo you want to replace it?";
        if (MessageBox(dialog, q.c_str(), "Print To File", MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
            return;
    }
    box.path = path;
    EndDialog(dialog, IDOK);
}

BOOL boxProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // The property does not exist until WM_INITDIALOG sets it, so that message takes the pointer
    // from lParam. Earlier messages find null and get the default handling.
    Box* box = message == WM_INITDIALOG ? reinterpret_cast<Box*>(lParam)
                                        : reinterpret_cast<Box*>(GetProp(dialog, kBoxProp));
    if (!box)
        return FALSE;
    switch (message) {
        case WM_INITDIALOG:
            SetProp(dialog, kBoxProp, lParam);
            return TRUE;
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK) {
                accept(dialog, *box);
                return TRUE;
            }
            if (LOWORD(wParam) == IDCANCEL) {
                EndDialog(dialog, IDCANCEL);
                return TRUE;
            }
            return FALSE;
        // The last message a window gets, so the property is there for all others.
        case WM_NCDESTROY:
            RemoveProp(dialog, kBoxProp);
            return FALSE;
        default:
            return FALSE;
    }
}

// Returns false for Cancel and for a form that could not be created, and leaves path as it was.
// The first argument is not used.
bool askForFile(const std::string&, std::string& path) {
    // Over whatever the user looks at when the document starts (a progress dialog, say).
    HWND owner = GetActiveWindow();
    if (!owner || !IsWindow(owner))
        owner = defaultModalOwner();
    Box box;
    DialogTemplate t = boxTemplate();
    HWND dialog =
        createDialogFromTemplate(t, owner, boxProc, reinterpret_cast<LPARAM>(&box), false);
    if (!dialog || runModalDialog(dialog, owner) != IDOK)
        return false;
    path = box.path;
    return true;
}

}  // namespace

// Calling it again just sets the same function, so PrintDlg can do so on every call.
void installPrintToFileBox() {
    platform::gdi::setOutputFileHook(askForFile);
}

}  // namespace platform::commdlg
