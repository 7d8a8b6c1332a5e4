// "More Windows...": the dialog that lists every document window when the window menu
// cannot, and activates the one chosen.

#include "platform/user/detail/mdi_client.h"

// platform
#include "platform/user/internal/dialog_state.h"
#include "platform/user/dialog.h"

namespace platform::user {

namespace {

// Lets the user pick a document window from a modal list, then restores or activates it.
// mdiSelectWindowDialog fills a Choice on its own stack and passes its address to the dialog; the
// dialog procedure lists the titles and writes the pick back before ending the dialog. Nothing is
// activated until the modal loop has returned with IDOK.
constexpr int kWindowList = 100;
constexpr char kChoiceProp[] = "MdiSelectWindow";

DialogTemplate selectWindowTemplate() {
    DialogTemplate t = dialogFrame("Select Window", 0, 0, 180, 104);
    t.controls = {
        dialogControl("LISTBOX", "", kWindowList, LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP,
                      6, 6, 112, 92),
        dialogControl("BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 124, 6, 50,
                      14),
        dialogControl("BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP, 124, 24,
                      50, 14),
    };
    return t;
}

struct Choice {
    std::vector<HWND> windows;
    HWND active;
    HWND chosen;
};

BOOL selectWindowProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    Choice* choice = boundDialogState<Choice>(dialog, message, lParam, kChoiceProp);
    if (!choice)
        return FALSE;
    switch (message) {
        case WM_INITDIALOG: {
            HWND list = GetDlgItem(dialog, kWindowList);
            // Strings are added in the order of the vector and the list box has no sorting style,
            // so a list index is also an index into windows.
            for (size_t i = 0; i < choice->windows.size(); ++i) {
                char title[256] = {};
                GetWindowText(choice->windows[i], title, int(sizeof title));
                SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(title));
                if (choice->windows[i] == choice->active)
                    SendMessage(list, LB_SETCURSEL, WPARAM(i), 0);
            }
            SetFocus(list);
            // FALSE tells the dialog manager to keep the focus just set on the list.
            return FALSE;
        }
        case WM_COMMAND: {
            const bool chosen = LOWORD(wParam) == IDOK ||
                                (LOWORD(wParam) == kWindowList && HIWORD(lParam) == LBN_DBLCLK);
            if (chosen) {
                LRESULT index = SendDlgItemMessage(dialog, kWindowList, LB_GETCURSEL, 0, 0);
                // With no selection the index is LB_ERR, which is negative and must be rejected
                // before the cast to size_t.
                if (index >= 0 && size_t(index) < choice->windows.size())
                    choice->chosen = choice->windows[size_t(index)];
                EndDialog(dialog, IDOK);
                return TRUE;
            }
            if (LOWORD(wParam) == IDCANCEL) {
                EndDialog(dialog, IDCANCEL);
                return TRUE;
            }
            return FALSE;
        }
        case WM_DESTROY:
            RemoveProp(dialog, kChoiceProp);
            return FALSE;
        default:
            return FALSE;
    }
}

}  // namespace

void mdiSelectWindowDialog(MdiClient& client) {
    Choice choice;
    // The handles are copied, so the list keeps its order while the dialog runs; a window
    // destroyed meanwhile is caught by the IsWindow test below.
    for (const MdiChild& c : client.children) choice.windows.push_back(c.hwnd);
    choice.active = client.active;
    // Taken now, so that nothing has to be read from client after the modal loop.
    const HWND clientWindow = client.hwnd;
    const HWND owner = client.frame ? client.frame : defaultModalOwner();
    HWND dialog = createDialogFromTemplate(selectWindowTemplate(), owner, selectWindowProc,
                                           reinterpret_cast<LPARAM>(&choice), false);
    if (!dialog)
        return;
    // The client may be gone when the dialog ends (the frame closed meanwhile).
    if (runModalDialog(dialog, owner) != IDOK || !IsWindow(choice.chosen) ||
        !IsWindow(clientWindow))
        return;
    // Activation alone is not a request to restore, so an icon gets SC_RESTORE, whose handling in
    // DefMDIChildProc also activates it.
    if (IsIconic(choice.chosen))
        SendMessage(choice.chosen, WM_SYSCOMMAND, SC_RESTORE, 0);
    else
        SendMessage(clientWindow, WM_MDIACTIVATE, WPARAM(WORD(choice.chosen)), 0);
}

}  // namespace platform::user
