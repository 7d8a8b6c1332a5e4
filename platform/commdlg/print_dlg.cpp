// PrintDlg: the Windows 3.1 print dialog and its setup form over the printers GDI can open.

#include "platform/commdlg/print_dlg.h"

// platform
#include "platform/commdlg/detail/file_dialog_state.h"
#include "platform/commdlg/detail/print_dlg_state.h"
#include "platform/gdi/internal/printers.h"
#include "platform/kernel/global_memory.h"
#include "platform/user/internal/dialog_state.h"
#include "platform/user/dialog.h"

// std
#include <cstring>

namespace platform::commdlg {

namespace {

using namespace platform::user;
using platform::gdi::PrinterInfo;

// Runs the print dialog and its setup form, then hands the user's choice back through the caller's
// PRINTDLG. runPrintDlg copies the incoming printer and mode into a PrintDialog on its stack, and
// both window procedures reach that state through the pointer passed at creation. The setup form
// changes only this working state, while the print form writes range and copies to the caller's
// structure once its input has passed. Only after OK, or when no dialog was asked for, are the
// blocks stored and a DC made, in that order.
constexpr const char* kStateProp = "platform.printdialog";
// Upper limit acceptPrint puts on the copies field; 1000 is refused and the form stays open.
constexpr UINT kMaxCopies = 999;

// Working state of one call. pd is borrowed from the caller, and copying the struct copies that
// pointer, so two copies still write to the same PRINTDLG. printers[0] is treated as the default
// printer and current must be a valid index, since the list is indexed without a check.
struct PrintDialog {
    PRINTDLG* pd = nullptr;
    std::vector<PrinterInfo> printers;
    size_t current = 0;
    DEVMODE mode{};
};

// The order of the controls matters: Tab follows it, and a label's Alt key goes to the control
// after it, so "&From:" has to stand just before its edit. WS_GROUP on All starts the radio group,
// and WS_GROUP on "&From:" ends it after Pages.
DialogTemplate printTemplate() {
    DialogTemplate t = dialogFrame("Print", 36, 24, 216, 112);
    // Group boxes come last: they are drawn under the buttons they frame.
    t.controls = {
        dialogControl("STATIC", "Printer:", 0xFFFF, SS_LEFT, 6, 6, 30, 9),
        dialogControl("STATIC", "", stc1, SS_LEFT | SS_NOPREFIX, 36, 6, 120, 18),
        dialogControl("BUTTON", "&All", rad1, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 12, 38,
                      80, 12),
        dialogControl("BUTTON", "S&election", rad2, BS_AUTORADIOBUTTON, 12, 50, 80, 12),
        dialogControl("BUTTON", "&Pages", rad3, BS_AUTORADIOBUTTON, 12, 62, 80, 12),
        dialogControl("STATIC", "&From:", stc2, SS_LEFT | WS_GROUP, 22, 74, 24, 9),
        dialogControl("EDIT", "", edt1, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 46, 72, 26, 12),
        dialogControl("STATIC", "&To:", stc3, SS_LEFT, 80, 74, 14, 9),
        dialogControl("EDIT", "", edt2, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 96, 72, 26, 12),
        dialogControl("STATIC", "&Copies:", stc4, SS_LEFT | WS_GROUP, 6, 94, 30, 9),
        dialogControl("EDIT", "", edt3, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 40, 92, 26, 12),
        dialogControl("BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 160, 6, 50,
                      14),
        dialogControl("BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP, 160, 24,
                      50, 14),
        dialogControl("BUTTON", "&Setup...", psh1, BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP, 160, 42,
                      50, 14),
        dialogControl("BUTTON", "Print Range", grp1, BS_GROUPBOX | WS_GROUP, 6, 26, 146, 60),
    };
    return t;
}

// The identifiers are shared with the print form but mean other things here: rad1 and rad2 are the
// orientation, rad3 and rad4 the choice between default and specific printer. Each pair starts
// with WS_GROUP, so that checking one button does not clear the other pair.
DialogTemplate setupTemplate() {
    DialogTemplate t = dialogFrame("Print Setup", 36, 24, 300, 116);
    t.controls = {
        dialogControl("BUTTON", "&Default Printer", rad3,
                      BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 12, 14, 214, 12),
        dialogControl("STATIC", "", stc1, SS_LEFT | SS_NOPREFIX, 24, 26, 206, 9),
        dialogControl("BUTTON", "Specific &Printer:", rad4, BS_AUTORADIOBUTTON, 12, 38, 214, 12),
        dialogControl("COMBOBOX", "", cmb1, CBS_DROPDOWNLIST | WS_VSCROLL | WS_BORDER | WS_TABSTOP,
                      24, 50, 206, 60),
        dialogControl("BUTTON", "Po&rtrait", rad1, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 12,
                      84, 70, 12),
        dialogControl("BUTTON", "&Landscape", rad2, BS_AUTORADIOBUTTON, 12, 96, 70, 12),
        dialogControl("STATIC", "Si&ze:", stc2, SS_LEFT | WS_GROUP, 98, 88, 20, 9),
        dialogControl("COMBOBOX", "", cmb2, CBS_DROPDOWNLIST | WS_VSCROLL | WS_BORDER | WS_TABSTOP,
                      120, 86, 112, 40),
        dialogControl("BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 244, 6, 50,
                      14),
        dialogControl("BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP, 244, 24,
                      50, 14),
        dialogControl("BUTTON", "Printer", grp1, BS_GROUPBOX | WS_GROUP, 6, 4, 232, 64),
        dialogControl("BUTTON", "Orientation", grp2, BS_GROUPBOX | WS_GROUP, 6, 72, 80, 38),
        dialogControl("BUTTON", "Paper", grp1 + 2, BS_GROUPBOX | WS_GROUP, 92, 72, 146, 38),
    };
    return t;
}

// Tells whether the copy count may be left to the driver, which is allowed here for CUPS printers
// only.
bool canCopy(const PrinterInfo& p) {
    return p.driver == PRINTER_DRIVER_CUPS;
}

// Runs when the print form opens and again after an accepted setup, because another printer can
// change whether copies are possible. The field is disabled only if the caller wants the count in
// the DEVMODE and the driver cannot copy. Its enabled state is also the signal that initPrint and
// acceptPrint test later.
void showPrinter(HWND dialog, const PrintDialog& st) {
    SetDlgItemText(dialog, stc1, printerTitle(st.printers, st.current).c_str());
    const bool copies = canCopy(st.printers[st.current]) || !(st.pd->Flags & PD_USEDEVMODECOPIES);
    EnableWindow(GetDlgItem(dialog, edt3), copies);
    EnableWindow(GetDlgItem(dialog, stc4), copies);
    // A disabled field shows the count that acceptPrint will use for it.
    if (!copies)
        SetDlgItemInt(dialog, edt3, 1, FALSE);
}

// The setup form ------------------------------------------------------------------------------

void initSetup(HWND dialog, PrintDialog& st) {
    SetDlgItemText(dialog, stc1, ("(currently " + printerName(st.printers[0]) + ")").c_str());
    HWND list = GetDlgItem(dialog, cmb1);
    // Entries are added in the order of st.printers, so a list position is also an index into that
    // vector; acceptSetup relies on this, and a sorted list would break it.
    for (size_t i = 0; i < st.printers.size(); ++i) {
        std::string text = printerName(st.printers[i]);
        SendMessage(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    SendMessage(list, CB_SETCURSEL, WPARAM(st.current), 0);
    // Index 0 always opens as "Default Printer", even if the user picked that same printer by name
    // last time.
    CheckRadioButton(dialog, rad3, rad4, st.current == 0 ? rad3 : rad4);
    CheckRadioButton(dialog, rad1, rad2, st.mode.dmOrientation == DMORIENT_LANDSCAPE ? rad2 : rad1);
    HWND paper = GetDlgItem(dialog, cmb2);
    SendMessage(paper, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Letter 8 1/2 x 11 in"));
    SendMessage(paper, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("A4 210 x 297 mm"));
    // The form offers two sizes, so a mode with anything but A4 opens on Letter, and OK then
    // stores Letter.
    SendMessage(paper, CB_SETCURSEL, st.mode.dmPaperSize == DMPAPER_A4 ? 1 : 0, 0);
}

void acceptSetup(HWND dialog, PrintDialog& st) {
    // Index 0 stands unless "Specific Printer" is checked and the list gives a usable position. A
    // list without a selection answers with a negative number, which the range test below turns
    // into the default printer.
    size_t chosen = 0;
    if (IsDlgButtonChecked(dialog, rad4)) {
        LRESULT sel = SendDlgItemMessage(dialog, cmb1, CB_GETCURSEL, 0, 0);
        if (sel >= 0 && size_t(sel) < st.printers.size())
            chosen = size_t(sel);
    }
    // The mode is rebuilt only for a different printer; choosing the same one again keeps the mode
    // as it was. This has to come before the two assignments below, so that the orientation and
    // paper picked in the form have the last word.
    if (chosen != st.current)
        st.mode = defaultMode(st.printers[chosen], st.mode);
    st.current = chosen;
    st.mode.dmOrientation =
        IsDlgButtonChecked(dialog, rad2) ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    st.mode.dmPaperSize =
        SendDlgItemMessage(dialog, cmb2, CB_GETCURSEL, 0, 0) == 1 ? DMPAPER_A4 : DMPAPER_LETTER;
    EndDialog(dialog, IDOK);
}

BOOL setupProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // The state comes in with lParam when the dialog is created and is looked up under kStateProp
    // afterwards. A message for which no state is found gets the default handling.
    PrintDialog* st = boundDialogState<PrintDialog>(dialog, message, lParam, kStateProp);
    if (!st)
        return FALSE;
    switch (message) {
        case WM_INITDIALOG:
            initSetup(dialog, *st);
            return TRUE;
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case IDOK:
                    acceptSetup(dialog, *st);
                    return TRUE;
                case IDCANCEL:
                    EndDialog(dialog, IDCANCEL);
                    return TRUE;
                // As in Win16, the notification code is in the high word of lParam, not of wParam.
                case cmb1:
                    // Choosing from the list means a specific printer.
                    if (HIWORD(lParam) == CBN_SELCHANGE)
                        CheckRadioButton(dialog, rad3, rad4, rad4);
                    return TRUE;
                default:
                    return FALSE;
            }
        default:
            return FALSE;
    }
}

// Returns false both for Cancel and for a form that could not be created; only the second sets the
// extended error. Used on its own for PD_PRINTSETUP and from the print form's "Setup..." button.
bool runSetup(PrintDialog& st, HWND owner) {
    DialogTemplate t = setupTemplate();
    HWND dialog =
        createDialogFromTemplate(t, owner, setupProc, reinterpret_cast<LPARAM>(&st), false);
    if (!dialog) {
        lastError() = CDERR_DIALOGFAILURE;
        return false;
    }
    return runModalDialog(dialog, owner) == IDOK;
}

// The print form ------------------------------------------------------------------------------

// Returns the range button that is checked, where the focus starts.
int initPrint(HWND dialog, PrintDialog& st) {
    const DWORD flags = st.pd->Flags;
    // Must come first: it enables or disables the copies field, which is tested further down.
    showPrinter(dialog, st);
    // If both range flags are set, the selection wins. A range that the caller has also forbidden
    // falls back to All: PD_PAGENUMS with PD_NOPAGENUMS gives rad3 here and rad1 after the next
    // test.
    int range = (flags & PD_SELECTION) ? rad2 : (flags & PD_PAGENUMS) ? rad3 : rad1;
    if (((flags & PD_NOSELECTION) && range == rad2) || ((flags & PD_NOPAGENUMS) && range == rad3))
        range = rad1;
    CheckRadioButton(dialog, rad1, rad3, range);
    if (flags & PD_NOSELECTION)
        EnableWindow(GetDlgItem(dialog, rad2), FALSE);
    if (flags & PD_NOPAGENUMS) {
        for (int id : {rad3, stc2, edt1, stc3, edt2}) EnableWindow(GetDlgItem(dialog, id), FALSE);
    } else {
        SetDlgItemInt(dialog, edt1, st.pd->nFromPage, FALSE);
        SetDlgItemInt(dialog, edt2, st.pd->nToPage, FALSE);
    }
    // The count is read from the same place where acceptPrint will store it, so that a second call
    // opens on the last choice. Zero is shown as 1, the least that acceptPrint takes.
    UINT copies = (flags & PD_USEDEVMODECOPIES) ? UINT(st.mode.dmCopies) : st.pd->nCopies;
    if (IsWindowEnabled(GetDlgItem(dialog, edt3)))
        SetDlgItemInt(dialog, edt3, copies < 1 ? 1 : copies, FALSE);
    return range;
}

// Leaves the form open with the whole text of the bad field selected, so that typing replaces it.
// EM_SETSEL takes the start in the low word of lParam and the end in the high word.
void focusBad(HWND dialog, int id) {
    MessageBeep(0);
    HWND edit = GetDlgItem(dialog, id);
    SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
    SetFocus(edit);
}

// Checks all fields before it writes to the caller's structure, so a refused OK changes nothing
// there.
void acceptPrint(HWND dialog, PrintDialog& st) {
    PRINTDLG& pd = *st.pd;
    BOOL ok = TRUE;
    UINT copies = 1;
    // A disabled field is not read; the count stays 1.
    if (IsWindowEnabled(GetDlgItem(dialog, edt3))) {
        copies = GetDlgItemInt(dialog, edt3, &ok, FALSE);
        if (!ok || copies < 1 || copies > kMaxCopies)
            return focusBad(dialog, edt3);
    }
    UINT from = pd.nFromPage, to = pd.nToPage;
    const bool pages = IsDlgButtonChecked(dialog, rad3) != 0;
    if (pages) {
        from = GetDlgItemInt(dialog, edt1, &ok, FALSE);
        // A maximum of 0 means no upper limit. With pages 1 to 10 allowed, 3 to 12 passes this
        // test but is refused at the second field, and 5 to 4 is refused there too because the end
        // lies before the start.
        if (!ok || from < pd.nMinPage || (pd.nMaxPage && from > pd.nMaxPage))
            return focusBad(dialog, edt1);
        to = GetDlgItemInt(dialog, edt2, &ok, FALSE);
        if (!ok || to < from || (pd.nMaxPage && to > pd.nMaxPage))
            return focusBad(dialog, edt2);
    }
    // Both bits are cleared first so that at most one is set on return; All is the absence of
    // both. The page numbers are written only when Pages is checked.
    pd.Flags &= ~(PD_SELECTION | PD_PAGENUMS);
    if (IsDlgButtonChecked(dialog, rad2))
        pd.Flags |= PD_SELECTION;
    if (pages) {
        pd.Flags |= PD_PAGENUMS;
        pd.nFromPage = from;
        pd.nToPage = to;
    }
    // The count goes to one place and the other is set to 1, so that three copies are not made by
    // the application and again by the driver: with the flag dmCopies is 3 and nCopies 1, without
    // it the reverse.
    if (pd.Flags & PD_USEDEVMODECOPIES) {
        st.mode.dmCopies = int(copies);
        pd.nCopies = 1;
    } else {
        st.mode.dmCopies = 1;
        pd.nCopies = copies;
    }
    EndDialog(dialog, IDOK);
}

BOOL printProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    PrintDialog* st = boundDialogState<PrintDialog>(dialog, message, lParam, kStateProp);
    if (!st)
        return FALSE;
    switch (message) {
        case WM_INITDIALOG:
            SetFocus(GetDlgItem(dialog, initPrint(dialog, *st)));
            // FALSE because the focus was set by hand to the checked range button; TRUE would let
            // the dialog manager move it to the first control.
            return FALSE;
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case IDOK:
                    acceptPrint(dialog, *st);
                    return TRUE;
                case IDCANCEL:
                    EndDialog(dialog, IDCANCEL);
                    return TRUE;
                case psh1: {
                    // Setup works on a copy, so Cancel there leaves the print form's printer and
                    // mode alone. The range and copies already typed live in the controls and are
                    // not touched by either outcome, unless showPrinter has to reset the copies to
                    // 1.
                    PrintDialog trial = *st;
                    if (runSetup(trial, dialog)) {
                        *st = trial;
                        showPrinter(dialog, *st);
                    }
                    return TRUE;
                }
                default:
                    return FALSE;
            }
        default:
            return FALSE;
    }
}

BOOL runPrintDlg(PRINTDLG* pd) {
    // Cleared before anything can fail, since a Cancel is told from an error only by this value
    // being 0.
    lastError() = 0;
    // Done even when the call then fails or is cancelled; the hook serves documents started later.
    installPrintToFileBox();
    if (!pd)
        return FALSE;
    if (pd->lStructSize != sizeof(PRINTDLG)) {
        lastError() = CDERR_STRUCTSIZE;
        return FALSE;
    }
    PrintDialog st;
    st.pd = pd;
    st.printers = platform::gdi::listPrinters();
    st.current = currentPrinter(st.printers, pd->hDevNames);
    st.mode = modeFor(st.printers[st.current], pd->hDevMode);

    bool chosen = true;
    // With PD_RETURNDEFAULT no form is shown and chosen stays true, so storing the blocks and
    // making the DC go on as after OK.
    const bool interactive = !(pd->Flags & PD_RETURNDEFAULT);
    HWND owner = pd->hwndOwner && IsWindow(pd->hwndOwner) ? pd->hwndOwner : defaultModalOwner();
    if (interactive) {
        if (pd->Flags & PD_PRINTSETUP) {
            chosen = runSetup(st, owner);
        } else {
            DialogTemplate t = printTemplate();
            // The form gets a pointer to a local variable, which is valid because the modal loop
            // ends before this function returns.
            HWND dialog =
                createDialogFromTemplate(t, owner, printProc, reinterpret_cast<LPARAM>(&st), false);
            if (!dialog) {
                lastError() = CDERR_DIALOGFAILURE;
                return FALSE;
            }
            chosen = runModalDialog(dialog, owner) == IDOK;
        }
    }
    if (!chosen)
        return FALSE;
    // The blocks are stored before the DC is tried, so they hold the choice even if the printer
    // turns out to be gone.
    if (!storeChoice(*pd, st.printers[st.current], st.current == 0, st.mode)) {
        lastError() = CDERR_MEMALLOCFAILURE;
        return FALSE;
    }
    // Overwrites an older handle without deleting it; the DC of an earlier call is the caller's to
    // release.
    pd->hDC = HDC();
    // PD_RETURNIC is served with a full DC as well.
    if (pd->Flags & (PD_RETURNDC | PD_RETURNIC)) {
        const PrinterInfo& p = st.printers[st.current];
        pd->hDC = CreateDC(p.driver.c_str(), p.device.c_str(), p.port.c_str(), &st.mode);
        if (!pd->hDC) {
            // Chosen a moment ago, the printer has gone (a queue deleted meanwhile, a server
            // stopped): the user is told, not left wondering why nothing printed.
            if (interactive) {
                std::string text = printerName(p) + "\nThis printer is not available now.";
                MessageBox(owner, text.c_str(), "Print", MB_OK | MB_ICONEXCLAMATION);
            }
            lastError() = PDERR_PRINTERNOTFOUND;
            return FALSE;
        }
    }
    return TRUE;
}

}  // namespace

}  // namespace platform::commdlg

BOOL PrintDlg(PRINTDLG* pd) {
    return platform::commdlg::runPrintDlg(pd);
}
