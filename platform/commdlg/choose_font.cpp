// ChooseFont: the Windows 3.1 font dialog over the host's fontconfig families.

#include "platform/commdlg/choose_font.h"

// platform
#include "platform/commdlg/detail/choose_font_controls.h"
#include "platform/commdlg/detail/choose_font_faces.h"
#include "platform/commdlg/detail/file_dialog_state.h"
#include "platform/user/internal/dialog_state.h"
#include "platform/user/dialog.h"

// std
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

namespace platform::commdlg {

namespace {

using namespace platform::user;

// Runs a modal font dialog and writes the user's choice back into the caller's CHOOSEFONT and
// LOGFONT. ChooseFont checks the request, fills a FontDialog on its own stack and hands its
// address to the dialog procedure, which routes control notifications. Typing and list clicks both
// end in chooseFace, chooseStyle or chooseSize, which keep field, list, sample and FontDialog in
// step. The size depends on the face, so the face is settled first. Only accept writes results,
// after reading all three fields again.
struct Style {
    const char* name;
    bool bold;
    bool italic;
};
// The order is a rule: the index is 2 for bold plus 1 for italic, which is how initialise computes
// it, and it is also the row in the style list. Bold Italic is thus 3.
constexpr Style kStyles[] = {
    {"Regular", false, false},
    {"Italic", false, true},
    {"Bold", true, false},
    {"Bold Italic", true, true},
};
constexpr int kStyleCount = int(sizeof kStyles / sizeof kStyles[0]);

// These bounds hold without CF_LIMITSIZE, and they also clamp the limits a caller gives.
constexpr int kNoLimitMin = 1;
constexpr int kNoLimitMax = 999;
// Each text field stands over its list, as the parts of a simple combo box.
constexpr WORD kFields[] = {cmb1, cmb2, cmb3};
// Runs parallel to kFields: the same index gives a field and the list under it.
constexpr WORD kLists[] = {lst1, lst2, lst3};

constexpr const char* kStateProp = "platform.fontdialog";

struct FontDialog {
    CHOOSEFONT* cf = nullptr;
    // In the row order of lst1, so a list index is also an index here.
    std::vector<FaceEntry> faces;
    // Index into faces; -1 means that no face is chosen yet, and the size field then yields no
    // size.
    int face = -1;
    // The sizes of the current face only, in the row order of lst3; rebuilt by fillSizes when the
    // face is chosen.
    std::vector<SizeEntry> sizes;
    int style = 0;
    // The size last typed or picked, carried over when the face changes. It may lie outside the
    // limits while the user types.
    int points = 10;
    int dpi = 96;
    int minPoints = kNoLimitMin;
    int maxPoints = kNoLimitMax;
    HFONT sampleFont;
    bool filling = false;  // our own changes of the fields are not the user's typing
    // Set only by accept, once the results are written.
    bool chosen = false;
};

DialogTemplate fontDialogTemplate() {
    DialogTemplate t = dialogFrame("Font", 13, 54, 264, 147);
    const DWORD field = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_GROUP;
    // LBS_NOTIFY is what makes the lists report LBN_SELCHANGE. LBS_SORT is left out on purpose:
    // sorted rows would no longer match the indexes of faces, kStyles and sizes. Without
    // WS_TABSTOP, Tab passes from field to field.
    const DWORD list = LBS_NOTIFY | WS_VSCROLL | WS_BORDER;
    // The order here is the tab order. Each label stands directly before its edit field, so that
    // its mnemonic, such as Alt+F, moves the focus to that field.
    t.controls = {
        dialogControl("STATIC", "&Font:", stc1, SS_LEFT | WS_GROUP, 6, 3, 40, 9),
        dialogControl("EDIT", "", cmb1, field, 6, 13, 94, 12),
        dialogControl("LISTBOX", "", lst1, list, 6, 25, 94, 46),
        dialogControl("STATIC", "Font St&yle:", stc2, SS_LEFT | WS_GROUP, 108, 3, 44, 9),
        dialogControl("EDIT", "", cmb2, field, 108, 13, 64, 12),
        dialogControl("LISTBOX", "", lst2, list, 108, 25, 64, 46),
        dialogControl("STATIC", "&Size:", stc3, SS_LEFT | WS_GROUP, 179, 3, 30, 9),
        dialogControl("EDIT", "", cmb3, field, 179, 13, 32, 12),
        dialogControl("LISTBOX", "", lst3, list, 179, 25, 32, 46),
        dialogControl("BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 218, 6, 40,
                      14),
        dialogControl("BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP, 218, 23,
                      40, 14),
        // Above its frame, whose box would cover it.
        dialogControl(kFontSampleClass, "AaBbYyZz", stc5, 0, 104, 84, 148, 33),
        dialogControl("BUTTON", "Sample", grp2, BS_GROUPBOX | WS_GROUP, 98, 74, 160, 47),
        dialogControl("STATIC", "", stc6, SS_LEFT | SS_NOPREFIX, 6, 125, 252, 18),
    };
    return t;
}

std::string fieldText(HWND dialog, WORD id) {
    char text[256] = "";
    GetDlgItemText(dialog, id, text, sizeof text);
    return text;
}

// Setting the text raises EN_CHANGE just as typing does; the filling flag makes the dialog
// procedure ignore it, or fieldTyped would run on our own text. The whole text is then selected,
// so the next key typed replaces it.
void setField(HWND dialog, FontDialog& fd, WORD id, const std::string& text) {
    fd.filling = true;
    SetDlgItemText(dialog, id, text.c_str());
    fd.filling = false;
    SendDlgItemMessage(dialog, id, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
}

// An index of -1 clears the selection.
void selectInList(HWND dialog, WORD list, int index) {
    SendDlgItemMessage(dialog, list, LB_SETCURSEL, WPARAM(index), 0);
}

// Finds the row whose whole text equals the given one, ignoring case, so "dejavu sans mono" finds
// "DejaVu Sans Mono". Returns -1 when there is none.
int exactItem(HWND dialog, WORD list, const std::string& text) {
    HWND h = GetDlgItem(dialog, list);
    const int count = int(SendMessage(h, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        char item[256] = "";
        // LB_GETTEXT takes no buffer size, so the length is asked first. An item of 255 characters
        // still fits with its terminator; a longer one is passed over.
        if (SendMessage(h, LB_GETTEXTLEN, WPARAM(i), 0) >= LRESULT(sizeof item))
            continue;
        SendMessage(h, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(item));
        if (strcasecmp(item, text.c_str()) == 0)
            return i;
    }
    return -1;
}

// The cell of the size in the size field, when it is one the face can be shown at.
std::optional<SizeEntry> sizeInField(HWND dialog, const FontDialog& fd) {
    if (fd.face < 0)
        return std::nullopt;
    BOOL ok = FALSE;
    UINT points = GetDlgItemInt(dialog, cmb3, &ok, FALSE);
    // The limits apply to the number typed, before typedSize maps it to a size of the face.
    if (!ok || int(points) < fd.minPoints || int(points) > fd.maxPoints)
        return std::nullopt;
    return typedSize(fd.faces[size_t(fd.face)], fd.sizes, int(points), fd.dpi);
}

// Builds the request for both the sample and the result, so the two agree. The caller's LOGFONT is
// the base when it was given as a starting point. A face must be chosen: fd.face is used as an
// index unchecked.
LOGFONT requestOf(const FontDialog& fd, int height) {
    LOGFONT base{};
    // A zeroed character set would mean ANSI_CHARSET, not "no preference".
    base.lfCharSet = DEFAULT_CHARSET;
    if ((fd.cf->Flags & CF_INITTOLOGFONTSTRUCT) && fd.cf->lpLogFont)
        base = *fd.cf->lpLogFont;
    const Style& s = kStyles[fd.style];
    return fontRequest(base, fd.faces[size_t(fd.face)], s.bold, s.italic, height);
}

// Reads the size from the field rather than from fd.points, so the field must be up to date before
// this is called.
void showSample(HWND dialog, FontDialog& fd) {
    HWND sample = GetDlgItem(dialog, stc5);
    std::optional<SizeEntry> size = sizeInField(dialog, fd);
    HFONT font;
    if (size) {
        LOGFONT lf = requestOf(fd, size->height);
        font = CreateFontIndirect(&lf);
    }
    // The sample stops drawing with the old font before it goes.
    SendMessage(sample, WM_SETFONT, WPARAM(WORD(font)), TRUE);
    ShowWindow(sample, font ? SW_SHOW : SW_HIDE);
    if (fd.sampleFont)
        DeleteObject(fd.sampleFont);
    fd.sampleFont = font;
    InvalidateRect(sample, nullptr, TRUE);

    const char* kind = "";
    // With no face chosen the line under the sample is left empty.
    if (fd.face >= 0)
        kind = fd.faces[size_t(fd.face)].scalable
                   ? "This is a scalable font. The same font will be used on both your printer "
                     "and your screen."
                   : "This is a screen font. The closest matching font will be used for "
                     "printing.";
    SetDlgItemText(dialog, stc6, kind);
}

// Shows the sizes of the current face and puts the size field on the nearest one to points.
void fillSizes(HWND dialog, FontDialog& fd, int points) {
    const FaceEntry& face = fd.faces[size_t(fd.face)];
    fd.sizes = faceSizes(face, fd.dpi, fd.minPoints, fd.maxPoints);
    HWND list = GetDlgItem(dialog, lst3);
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    for (const SizeEntry& s : fd.sizes) {
        std::string text = std::to_string(s.points);
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    int index = -1;
    for (size_t i = 0; i < fd.sizes.size(); ++i)
        if (fd.sizes[i].points == points)
            index = int(i);
    // A scalable face keeps a size its list lacks, with no row selected. A bitmap face has only
    // its strikes, so the nearest is taken: 13 points at 96 dpi are looked up as a character
    // height of -17.
    if (index < 0 && !face.scalable)
        index = nearestSize(fd.sizes, -mulDiv(points, fd.dpi, 72), fd.dpi);
    selectInList(dialog, lst3, index);
    const int shown = index >= 0 ? fd.sizes[size_t(index)].points : points;
    // For a bitmap face this replaces the size the user had, so going back to a scalable face
    // starts from the strike's size.
    fd.points = shown;
    setField(dialog, fd, cmb3, std::to_string(shown));
}

// setText is false when the name was just typed in the field; rewriting it would disturb the
// user's text and caret.
void chooseFace(HWND dialog, FontDialog& fd, int index, bool setText) {
    // Also catches the -1 a list returns when nothing is selected.
    if (index < 0 || index >= int(fd.faces.size()))
        return;
    fd.face = index;
    selectInList(dialog, lst1, index);
    if (setText)
        setField(dialog, fd, cmb1, fd.faces[size_t(index)].name);
    // Must come before showSample, which reads the size field that this call fills.
    fillSizes(dialog, fd, fd.points);
    showSample(dialog, fd);
}

void chooseStyle(HWND dialog, FontDialog& fd, int index, bool setText) {
    if (index < 0 || index >= kStyleCount)
        return;
    fd.style = index;
    selectInList(dialog, lst2, index);
    if (setText)
        setField(dialog, fd, cmb2, kStyles[index].name);
    showSample(dialog, fd);
}

void chooseSize(HWND dialog, FontDialog& fd, int index) {
    if (index < 0 || index >= int(fd.sizes.size()))
        return;
    selectInList(dialog, lst3, index);
    fd.points = fd.sizes[size_t(index)].points;
    setField(dialog, fd, cmb3, std::to_string(fd.points));
    showSample(dialog, fd);
}

// Typing in a field selects the first item it begins; an exact name is taken at once.
void fieldTyped(HWND dialog, FontDialog& fd, WORD field) {
    const std::string text = fieldText(dialog, field);
    if (field == cmb3) {
        int index = exactItem(dialog, lst3, text);
        // Clears the row when the typed size is not listed, since -1 is passed on.
        selectInList(dialog, lst3, index);
        BOOL ok = FALSE;
        UINT points = GetDlgItemInt(dialog, cmb3, &ok, FALSE);
        // Kept without a range check, as a number is often half typed: "13" passes through "1".
        // sizeInField does the checking.
        if (ok)
            fd.points = int(points);
        showSample(dialog, fd);
        return;
    }
    const WORD list = field == cmb1 ? lst1 : lst2;
    int exact = exactItem(dialog, list, text);
    if (exact >= 0) {
        if (field == cmb1)
            chooseFace(dialog, fd, exact, false);
        else
            chooseStyle(dialog, fd, exact, false);
        return;
    }
    // An empty string begins every item and would select the first one.
    if (!text.empty()) {
        LRESULT prefix = SendDlgItemMessage(dialog, list, LB_FINDSTRING, WPARAM(-1),
                                            reinterpret_cast<LPARAM>(text.c_str()));
        // Only the row moves. fd.face and fd.style stay as they were, and accept still refuses the
        // unfinished name.
        if (prefix >= 0)
            selectInList(dialog, list, int(prefix));
    }
}

void listChanged(HWND dialog, FontDialog& fd, WORD list) {
    const int sel = int(SendDlgItemMessage(dialog, list, LB_GETCURSEL, 0, 0));
    if (list == lst1)
        chooseFace(dialog, fd, sel, true);
    else if (list == lst2)
        chooseStyle(dialog, fd, sel, true);
    else
        chooseSize(dialog, fd, sel);
}

// Leaves the dialog open with the faulty field focused and wholly selected, ready to be retyped.
void refuse(HWND dialog, WORD field, const std::string& text) {
    MessageBox(dialog, text.c_str(), "Font", MB_OK | MB_ICONEXCLAMATION);
    HWND edit = GetDlgItem(dialog, field);
    SetFocus(edit);
    SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
}

// Checks the field texts, not the list selections, because a half-typed name may have a row
// selected. The first bad field ends the attempt, and the caller's structures are untouched until
// all three have passed.
void accept(HWND dialog, FontDialog& fd) {
    const int face = exactItem(dialog, lst1, fieldText(dialog, cmb1));
    if (face < 0) {
        refuse(dialog, cmb1,
               "There is no font with that name.\nChoose a font from the list of fonts.");
        return;
    }
    // Refills the sizes for the new face, so this has to happen before the size field is read
    // below.
    if (face != fd.face)
        chooseFace(dialog, fd, face, true);
    const int style = exactItem(dialog, lst2, fieldText(dialog, cmb2));
    if (style < 0) {
        refuse(dialog, cmb2,
               "There is no style of this font by that name.\nChoose a style from the list of "
               "styles.");
        return;
    }
    fd.style = style;
    std::optional<SizeEntry> size = sizeInField(dialog, fd);
    if (!size) {
        char text[128];
        std::snprintf(text, sizeof text, "The size must be a whole number of points from %d to %d.",
                      fd.minPoints, fd.maxPoints);
        refuse(dialog, cmb3, text);
        return;
    }
    CHOOSEFONT& cf = *fd.cf;
    *cf.lpLogFont = requestOf(fd, size->height);
    // In tenths of a point: 13 points give 130.
    cf.iPointSize = size->points * 10;
    const Style& s = kStyles[fd.style];
    // Bold alone gives 0x2100, bold italic 0x2300; the regular bit is set only when both are
    // absent.
    cf.nFontType = SCREEN_FONTTYPE | (s.bold ? BOLD_FONTTYPE : 0) |
                   (s.italic ? ITALIC_FONTTYPE : 0) | (!s.bold && !s.italic ? REGULAR_FONTTYPE : 0);
    fd.chosen = true;
    EndDialog(dialog, IDOK);
}

void initialise(HWND dialog, FontDialog& fd) {
    CHOOSEFONT& cf = *fd.cf;
    for (size_t i = 0; i < 3; ++i) {
        HWND edit = GetDlgItem(dialog, kFields[i]);
        // Leaves room for the terminator in lfFaceName.
        SendMessage(edit, EM_LIMITTEXT, LF_FACESIZE - 1, 0);
        attachListToField(edit, kLists[i]);
    }
    HWND faces = GetDlgItem(dialog, lst1);
    for (const FaceEntry& f : fd.faces)
        SendMessage(faces, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.name.c_str()));
    HWND styles = GetDlgItem(dialog, lst2);
    for (const Style& s : kStyles)
        SendMessage(styles, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.name));

    // Stays all zero without CF_INITTOLOGFONTSTRUCT, which leads to the first face, Regular and 10
    // points.
    LOGFONT init{};
    const bool fromLogFont = (cf.Flags & CF_INITTOLOGFONTSTRUCT) != 0;
    if (fromLogFont)
        init = *cf.lpLogFont;
    int face = fromLogFont ? nearestFace(fd.faces, init) : 0;
    fd.face = face;
    fd.style = (init.lfWeight >= FW_SEMIBOLD ? 2 : 0) + (init.lfItalic ? 1 : 0);
    // The face's sizes decide which one a height means.
    fd.sizes = faceSizes(fd.faces[size_t(face)], fd.dpi, fd.minPoints, fd.maxPoints);
    // A negative height is a character height in pixels: at 96 dpi, -16 means 12 points, and the
    // default of 10 points becomes -13.
    int height = init.lfHeight != 0 ? init.lfHeight : -mulDiv(10, fd.dpi, 72);
    int size = nearestSize(fd.sizes, height, fd.dpi);
    fd.points = size >= 0 ? fd.sizes[size_t(size)].points : 10;

    // fd.points is already set, so chooseFace finds that size in the list and shows it.
    chooseFace(dialog, fd, face, true);
    chooseStyle(dialog, fd, fd.style, true);
}

BOOL fontDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    FontDialog* fd = boundDialogState<FontDialog>(dialog, message, lParam, kStateProp);
    // Messages that arrive without a bound state get the default handling.
    if (!fd)
        return FALSE;
    switch (message) {
        case WM_INITDIALOG:
            initialise(dialog, *fd);
            return TRUE;
        case WM_COMMAND: {
            const WORD id = LOWORD(wParam);
            // In Win16 the notification code is in the high word of lParam, not of wParam.
            const WORD code = HIWORD(lParam);
            switch (id) {
                case IDOK:
                    accept(dialog, *fd);
                    return TRUE;
                case IDCANCEL:
                    EndDialog(dialog, IDCANCEL);
                    return TRUE;
                case cmb1:
                case cmb2:
                case cmb3:
                    if (code == EN_CHANGE && !fd->filling)
                        fieldTyped(dialog, *fd, id);
                    return TRUE;
                case lst1:
                case lst2:
                case lst3:
                    if (code == LBN_SELCHANGE)
                        listChanged(dialog, *fd, id);
                    return TRUE;
                default:
                    return FALSE;
            }
        }
        default:
            return FALSE;
    }
}

}  // namespace

}  // namespace platform::commdlg

BOOL ChooseFont(CHOOSEFONT* cf) {
    using namespace platform::commdlg;
    using namespace platform::user;
    // Cleared first, so that a cancelled dialog leaves 0 for CommDlgExtendedError.
    lastError() = 0;
    if (!cf)
        return FALSE;
    if (cf->lStructSize != sizeof(CHOOSEFONT)) {
        lastError() = CDERR_STRUCTSIZE;
        return FALSE;
    }
    // Required even without CF_INITTOLOGFONTSTRUCT, because accept writes the choice there.
    if (!cf->lpLogFont) {
        lastError() = CDERR_INITIALIZATION;
        return FALSE;
    }
    if (!(cf->Flags & CF_BOTH)) {
        lastError() = CFERR_NOFONTS;
        return FALSE;
    }
    FontDialog fd;
    fd.cf = cf;
    if (cf->Flags & CF_LIMITSIZE) {
        // Compared as given, before clamping; equal limits are allowed and leave a single size.
        if (cf->nSizeMax < cf->nSizeMin) {
            lastError() = CFERR_MAXLESSTHANMIN;
            return FALSE;
        }
        // A minimum of 0 becomes 1, and a maximum of 2000 becomes 999.
        fd.minPoints = std::max(kNoLimitMin, cf->nSizeMin);
        fd.maxPoints = std::min(kNoLimitMax, cf->nSizeMax);
    }
    fd.faces = listFaces((cf->Flags & CF_FIXEDPITCHONLY) != 0);
    if (fd.faces.empty()) {
        lastError() = CFERR_NOFONTS;
        return FALSE;
    }
    if (HDC screen = GetDC(HWND())) {
        // A resolution of 0 would turn every point size into height 0. Without a screen DC the
        // default of 96 stands.
        fd.dpi = std::max(1, GetDeviceCaps(screen, LOGPIXELSY));
        ReleaseDC(HWND(), screen);
    }
    HWND owner = cf->hwndOwner && IsWindow(cf->hwndOwner) ? cf->hwndOwner : defaultModalOwner();
    HWND dialog;
    if (registerFontSampleClass())
        dialog = createDialogFromTemplate(fontDialogTemplate(), owner, fontDialogProc,
                                          reinterpret_cast<LPARAM>(&fd), false);
    if (!dialog) {
        lastError() = CDERR_DIALOGFAILURE;
        return FALSE;
    }
    int result = runModalDialog(dialog, owner);
    if (fd.sampleFont)
        DeleteObject(fd.sampleFont);
    return result == IDOK && fd.chosen ? TRUE : FALSE;
}
