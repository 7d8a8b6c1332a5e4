// MessageBox: a modal dialog laid out around its text, with an icon and a set of buttons.

// platform
#include "platform/user/internal/control_draw.h"
#include "platform/user/internal/control_text.h"
#include "platform/user/internal/dialog_state.h"
#include "platform/user/detail/msgbox_icon.h"
#include "platform/user/detail/nonclient_state.h"

// std
#include <algorithm>
#include <string>
#include <vector>

namespace platform::user {

namespace {

// Builds a message box as a dialog and returns the identifier of the button that ended it.
// MessageBox gathers text, style, owner and buttons in a MessageBoxData on its stack and passes
// the address to messageBoxProc, which keeps it as a window property. On WM_INITDIALOG layOut
// measures the content, creates the label and buttons, and places the box; later messages draw the
// icon and turn commands into an answer. The data has to outlive the box, so it must stay in scope
// until runModalDialog returns.
struct ButtonSpec {
    int id;
    const char* text;
};

// The order here is the order on screen, and the default button bits of the style index into it.
// An unknown type gets OK alone.
std::vector<ButtonSpec> buttonsFor(UINT style) {
    switch (style & MB_TYPEMASK) {
        case MB_OKCANCEL:
            return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
        case MB_ABORTRETRYIGNORE:
            return {{IDABORT, "&Abort"}, {IDRETRY, "&Retry"}, {IDIGNORE, "&Ignore"}};
        case MB_YESNOCANCEL:
            return {{IDYES, "&Yes"}, {IDNO, "&No"}, {IDCANCEL, "Cancel"}};
        case MB_YESNO:
            return {{IDYES, "&Yes"}, {IDNO, "&No"}};
        case MB_RETRYCANCEL:
            return {{IDRETRY, "&Retry"}, {IDCANCEL, "Cancel"}};
        default:
            return {{IDOK, "OK"}};
    }
}

struct MessageBoxData {
    // measureContent rewrites this with its own line breaks before the label is made.
    std::string text;
    UINT style = 0;
    HWND owner;
    std::vector<ButtonSpec> buttons;
    POINT iconAt{0, 0};
};

// The icon field is compared whole because its values share bits: MB_ICONEXCLAMATION contains the
// bits of both MB_ICONHAND and MB_ICONQUESTION.
bool hasIcon(UINT style) {
    UINT icon = style & MB_ICONMASK;
    return icon == MB_ICONHAND || icon == MB_ICONQUESTION || icon == MB_ICONEXCLAMATION ||
           icon == MB_ICONASTERISK;
}

// A word wider than the text may be (a long path) is broken at the last character that fits,
// so that the box never grows past the screen and the lines after it still show.
std::string breakLongWords(HDC dc, const std::string& text, int maxWidth) {
    std::string out;
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t end = std::min(text.find_first_of(" \n", pos), text.size());
        size_t start = pos;
        // Each pass takes one line off the front of the word until the rest fits. If four
        // characters of equal width fit, "abcdefghij" becomes "abcd", "efgh" and "ij".
        while (start < end &&
               textWidth(dc, std::string_view(text).substr(start, end - start)) > maxWidth) {
            // The first character is taken whatever its width, so each pass moves forward and the
            // loop ends even when nothing fits.
            size_t cut = nextCharStart(text, start);
            for (size_t next = cut; next < end; next = nextCharStart(text, next)) {
                if (textWidth(dc, std::string_view(text).substr(start, next - start)) > maxWidth)
                    break;
                cut = next;
            }
            out.append(text, start, cut - start);
            out += '\n';
            start = cut;
        }
        out.append(text, start, end - start);
        if (end < text.size())
            out += text[end];
        pos = end + 1;
    }
    return out;
}

// What the box's content needs, measured in its font.
struct ContentSize {
    int textLeft = 0;
    SIZE text{};
    int buttonWidth = 0;
    int captionWidth = 0;
};

ContentSize measureContent(HWND box, MessageBoxData& data, const DialogState& st,
                           const RECT& screen) {
    HDC dc = GetDC(box);
    HFONT old = selectControlFont(dc, st.font);
    const int c = st.cxChar;
    ContentSize size;
    // Two character widths of margin, then the icon and two more widths if there is one.
    size.textLeft = hasIcon(data.style) ? 2 * c + kMessageBoxIconSize + 2 * c : 2 * c;
    // Text may fill three quarters of the screen less the margins, but gets at least eight
    // characters. On a screen 1024 wide with c = 8 and no icon that is 768 - 16 - 16 = 736.
    const int maxText =
        std::max(8 * c, int(screen.right - screen.left) * 3 / 4 - size.textLeft - 2 * c);
    // Broken before it is measured and stored back, so the size and the label agree on the lines.
    data.text = breakLongWords(dc, data.text, maxText);
    size.text = measureText(dc, data.text, maxText, kTextNoPrefix | kTextWordWrap);
    // All buttons share one width, that of the widest label plus padding, and never less than nine
    // characters.
    size.buttonWidth = 9 * c;
    for (const ButtonSpec& b : data.buttons)
        size.buttonWidth =
            std::max(size.buttonWidth, int(measureText(dc, b.text, 0, 0).cx) + 4 * c);
    char caption[256];
    GetWindowText(box, caption, sizeof caption);
    size.captionWidth = textWidth(dc, caption) + 6 * c;
    // The old font goes back in before the device context is released.
    SelectObject(dc, old);
    ReleaseDC(box, dc);
    return size;
}

// The row of buttons from `left` at `top`; returns the default one.
HWND createButtons(HWND box, const MessageBoxData& data, DialogState& st, int left, int top,
                   int width, int height, int gap) {
    const int n = int(data.buttons.size());
    // MB_DEFBUTTON2 gives index 1. An index past the row falls on the last button, so
    // MB_DEFBUTTON3 with Yes and No picks No.
    const int defaultIndex = std::min(int((data.style & MB_DEFMASK) >> 8), n - 1);
    HWND defaultButton;
    for (int i = 0; i < n; ++i) {
        DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (i == 0 ? WS_GROUP : 0) |
                      (i == defaultIndex ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        HWND b = CreateWindowEx(0, "BUTTON", data.buttons[size_t(i)].text, style, left, top, width,
                                height, box, HMENU(WORD(data.buttons[size_t(i)].id)),
                                GetAppInstance(), nullptr);
        SendMessage(b, WM_SETFONT, WPARAM(WORD(st.font)), FALSE);
        if (i == defaultIndex)
            defaultButton = b;
        left += width + gap;
    }
    // Keeps the dialog's default identifier in step with the button drawn as the default.
    st.defId = WORD(data.buttons[size_t(defaultIndex)].id);
    return defaultButton;
}

// The window around the client area, centred on the owner (or the screen), on the screen.
void placeBox(HWND box, const MessageBoxData& data, int width, int height, const RECT& screen) {
    RECT around = screen;
    // A hidden or minimized owner offers no useful place, so the box is centred on the screen.
    if (data.owner && IsWindowVisible(data.owner) && !IsIconic(data.owner))
        GetWindowRect(data.owner, &around);
    int left = around.left + ((around.right - around.left) - width) / 2;
    int top = around.top + ((around.bottom - around.top) - height) / 2;
    // A box wider than the screen would put the upper limit below the lower one, which std::clamp
    // does not allow. The inner max prevents that, and the box then starts at the left edge.
    left =
        std::clamp(left, int(screen.left), std::max(int(screen.left), int(screen.right) - width));
    top = std::clamp(top, int(screen.top), std::max(int(screen.top), int(screen.bottom) - height));
    SetWindowPos(box, HWND(), left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void layOut(HWND box, MessageBoxData& data) {
    std::shared_ptr<DialogState> st = dialogState(box);
    const int c = st->cxChar;
    const int h = st->cyChar;
    RECT screen;
    GetWindowRect(GetDesktopWindow(), &screen);
    ContentSize size = measureContent(box, data, *st, screen);

    const int buttonHeight = h * 7 / 4;
    const int gap = 2 * c;
    // The frame is measured on a size that has room for it: the box is still empty here.
    constexpr int kRoomy = 1000;
    const NcLayout frame = layoutOfWindow(box, kRoomy, kRoomy);
    const int frameHeight = kRoomy - (frame.client.bottom - frame.client.top);
    // Text taller than the screen leaves room for the buttons: its last lines are cut, never
    // the buttons (a file-error report shortens its path before it gets here).
    const int roomForText =
        int(screen.bottom - screen.top) - frameHeight - (h + h + buttonHeight + h * 3 / 4);
    // Cut to a whole multiple of the character height: room for 205 with h = 16 gives 192. At
    // least one line is kept.
    if (size.text.cy > roomForText)
        size.text.cy = std::max(h, roomForText / h * h);
    const int n = int(data.buttons.size());
    const int rowWidth = n * size.buttonWidth + (n - 1) * gap;
    // The widest of the text with its margins, the button row and the caption decides.
    const int clientWidth =
        std::max({size.textLeft + int(size.text.cx) + 2 * c, rowWidth + 4 * c, size.captionWidth});
    const bool icon = hasIcon(data.style);
    int textTop = h;
    // Text shorter than the icon is centred beside it: 12 pixels shorter starts 6 lower.
    if (icon && size.text.cy < kMessageBoxIconSize)
        textTop = h + (kMessageBoxIconSize - size.text.cy) / 2;
    const int contentBottom =
        std::max(textTop + int(size.text.cy), icon ? h + kMessageBoxIconSize : 0);
    const int buttonTop = contentBottom + h;
    const int clientHeight = buttonTop + buttonHeight + h * 3 / 4;
    data.iconAt = POINT{2 * c, h};

    // Created before the buttons, so it is the first child. Its identifier 0xFFFF is none of the
    // buttons' own.
    HWND label = CreateWindowEx(0, "STATIC", data.text.c_str(),
                                WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, size.textLeft,
                                textTop, size.text.cx + 1, size.text.cy, box, HMENU(WORD(0xFFFF)),
                                GetAppInstance(), nullptr);
    SendMessage(label, WM_SETFONT, WPARAM(WORD(st->font)), FALSE);
    HWND defaultButton = createButtons(box, data, *st, (clientWidth - rowWidth) / 2, buttonTop,
                                       size.buttonWidth, buttonHeight, gap);

    // Adds the frame back to the client size; the roomy window less its client area is the frame's
    // share.
    placeBox(box, data, clientWidth + kRoomy - (frame.client.right - frame.client.left),
             clientHeight + frameHeight, screen);
    st->savedFocus = defaultButton;
    SetFocus(defaultButton);
}

constexpr const char* kDataProp = "platform.messagebox";

BOOL messageBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
    // Null until WM_INITDIALOG has stored it, so the other cases test it before use.
    auto* data = reinterpret_cast<MessageBoxData*>(GetProp(box, kDataProp));
    switch (message) {
        case WM_INITDIALOG:
            data = reinterpret_cast<MessageBoxData*>(lParam);
            // Stored before layOut, whose child windows and resizing can send messages back to
            // this procedure.
            SetProp(box, kDataProp, lParam);
            layOut(box, *data);
            return FALSE;  // the focus is on the default button already
        case WM_PAINT: {
            if (!data || !hasIcon(data->style))
                return FALSE;
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(box, &ps);
            if (dc)
                drawMessageBoxIcon(dc, data->iconAt.x, data->iconAt.y, data->style);
            EndPaint(box, &ps);
            return TRUE;
        }
        case WM_COMMAND: {
            if (!data)
                return FALSE;
            const int id = int(LOWORD(wParam));
            // Only identifiers of buttons in this box end it. IDCANCEL sent to a Yes and No box
            // matches nothing, and the box stays open.
            const bool known = std::any_of(data->buttons.begin(), data->buttons.end(),
                                           [id](const ButtonSpec& b) { return b.id == id; });
            if (known) {
                EndDialog(box, id);
            } else if (id == IDCANCEL && data->buttons.size() == 1) {
                // Escape and the close command answer a box that has only OK with OK; a box without
                // a cancelling button cannot be escaped from.
                EndDialog(box, data->buttons.front().id);
            }
            return TRUE;
        }
        default:
            return FALSE;
    }
}

}  // namespace

}  // namespace platform::user

using namespace platform::user;

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT style) {
    // A handle that no longer names a window is treated as no owner.
    if (owner && !IsWindow(owner))
        owner = HWND();
    MessageBoxData data;
    data.text = text ? text : "";
    data.style = style;
    data.owner = owner;
    data.buttons = buttonsFor(style);

    platform::DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE;
    t.caption = caption ? caption : "Error";
    HWND box =
        createDialogFromTemplate(t, owner, messageBoxProc, reinterpret_cast<LPARAM>(&data), false);
    if (!box)
        return 0;
    // Sounds once the box exists and before the modal loop blocks, so a box that could not be
    // created makes no beep.
    MessageBeep(style & MB_ICONMASK);
    return runModalDialog(box, owner);
}
