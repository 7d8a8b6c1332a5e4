// Modal and modeless runs: DialogBox, CreateDialog, EndDialog and the modal loop.

// platform
#include "platform/user/internal/dialog_state.h"
#include "platform/user/internal/resource_registry.h"
#include "platform/user/internal/window.h"

namespace platform::user {

namespace {

// Creates dialogs from registered templates and runs modal ones in a nested message loop.
// DialogBoxParam finds the template and an owner, creates the window and hands both to
// runModalDialog, which pumps messages until EndDialog marks the shared DialogState or the window
// is gone. The result travels through that state, so it can be read even if the window was
// destroyed inside the loop. The owner hook and the idle handler are single statics, shared by
// nested runs.
constexpr WPARAM kMsgfDialogBox = 0;  // WM_ENTERIDLE's wParam for a dialog's loop

MODALOWNERHOOK& ownerHook() {
    static MODALOWNERHOOK s_hook = nullptr;
    return s_hook;
}

ModalIdleHandler& idleHandler() {
    static ModalIdleHandler s_handler;
    return s_handler;
}

// The pointer refers to the registry's own entry, so callers copy the template before any dialog
// procedure can run.
const DialogTemplate* findTemplate(LPCSTR name) {
    std::optional<ResourceKey> key = ResourceKey::fromWin16(name);
    if (!key)
        return nullptr;
    return registeredResources().findDialog(*key);
}

}  // namespace

HWND defaultModalOwner() {
    HWND owner = ownerHook() ? ownerHook()() : HWND();
    return IsWindow(owner) ? owner : HWND();
}

void setModalIdleHandler(ModalIdleHandler handler) {
    idleHandler() = std::move(handler);
}

int runModalDialog(HWND dialog, HWND owner) {
    std::shared_ptr<DialogState> st = dialogState(dialog);
    if (!st)
        return -1;
    // From here on EndDialog only marks the state, and the loop below takes the window down.
    st->modal = true;
    owner = topLevelOf(owner);
    // An owner that was already disabled (by an outer modal run) stays as it was.
    const bool disabledOwner = owner && IsWindow(owner) && IsWindowEnabled(owner);
    if (disabledOwner)
        EnableWindow(owner, FALSE);
    // A WM_INITDIALOG handler may already have called EndDialog; the dialog is then never shown
    // and the loop does not start.
    if (!st->ended && IsWindow(dialog)) {
        ShowWindow(dialog, SW_SHOWNORMAL);
        UpdateWindow(dialog);
    }

    const bool sendIdle = !(GetWindowLong(dialog, GWL_STYLE) & DS_NOIDLEMSG);
    bool quit = false;
    WPARAM quitCode = 0;
    MSG msg{};
    while (IsWindow(dialog) && !st->ended) {
        // The null window filter takes messages for every window of the thread, so the owner still
        // repaints while it is disabled.
        if (PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                quit = true;
                quitCode = msg.wParam;
                break;
            }
            if (!IsDialogMessage(dialog, &msg)) {
                TranslateMessage(&msg);
                DispatchMessage(&msg);
            }
            continue;
        }
        // Reached only with an empty queue. The owner's handler may end or destroy the dialog,
        // hence the new checks before the idle handler and before WaitMessage, which could
        // otherwise block on a finished dialog.
        if (sendIdle && owner && IsWindow(owner))
            SendMessage(owner, WM_ENTERIDLE, kMsgfDialogBox, MAKELPARAM(WORD(dialog), 0));
        if (idleHandler()) {
            if (IsWindow(dialog) && !st->ended)
                idleHandler()(dialog);
            continue;
        }
        if (IsWindow(dialog) && !st->ended)
            WaitMessage();
    }

    // The owner comes back before the dialog goes, so that it is the one activated next.
    if (disabledOwner && IsWindow(owner))
        EnableWindow(owner, TRUE);
    // IDCANCEL stands in when the loop stopped without EndDialog: on WM_QUIT, or when the window
    // was destroyed directly.
    const int result = st->ended ? st->result : IDCANCEL;
    if (IsWindow(dialog))
        DestroyWindow(dialog);
    // A WM_QUIT ends the dialog and stays in the queue for the loop outside.
    if (quit)
        PostQuitMessage(int(quitCode));
    return result;
}

}  // namespace platform::user

using namespace platform::user;

void SetModalOwnerHook(MODALOWNERHOOK hook) {
    ownerHook() = hook;
}

int DialogBox(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC dialogProc) {
    return DialogBoxParam(instance, templateName, parent, dialogProc, 0);
}

int DialogBoxParam(HINSTANCE, LPCSTR templateName, HWND parent, DLGPROC dialogProc,
                   LPARAM initParam) {
    const platform::DialogTemplate* t = findTemplate(templateName);
    if (!t)
        return -1;
    HWND owner = parent && IsWindow(parent) ? parent : defaultModalOwner();
    // The template is copied: a dialog procedure may register other resources while it runs.
    platform::DialogTemplate copy = *t;
    HWND dialog = createDialogFromTemplate(copy, owner, dialogProc, initParam, false);
    if (!dialog)
        return -1;
    return runModalDialog(dialog, owner);
}

HWND CreateDialog(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC dialogProc) {
    return CreateDialogParam(instance, templateName, parent, dialogProc, 0);
}

HWND CreateDialogParam(HINSTANCE, LPCSTR templateName, HWND parent, DLGPROC dialogProc,
                       LPARAM initParam) {
    const platform::DialogTemplate* t = findTemplate(templateName);
    if (!t)
        return HWND();
    platform::DialogTemplate copy = *t;
    return createDialogFromTemplate(copy, parent, dialogProc, initParam, true);
}

// Only records the outcome; a modal loop sees it once the current message returns. A second call
// before that overwrites the first result.
BOOL EndDialog(HWND dialog, int result) {
    std::shared_ptr<DialogState> st = dialogState(dialog);
    if (!st || !IsWindow(dialog))
        return FALSE;
    st->ended = true;
    st->result = result;
    if (!st->modal)
        ShowWindow(dialog, SW_HIDE);
    return TRUE;
}
