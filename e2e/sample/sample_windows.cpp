/*
 * Builds the sample's frame window with a text child filling its client area, and turns the
 * messages both receive into log lines that the tests wait for. The frame handles commands, drops,
 * sizing and closing, and passes the focus on, so keystrokes and clicks are reported by the child.
 * Handles and cell sizes live in the one object from sample(), which createSampleWindows fills in
 * and the window procedures read.
 */
#include "e2e/sample/sample.h"

// platform
#include "platform/shellapi/shellapi.h"
#include "platform/user/dialog.h"
#include "platform/user/clipboard.h"
#include "platform/user/menu.h"

// e2e
#include "e2e/sample/sample_protocol.h"
#include "platform/testing/sample_text.h"

// std
#include <cstdio>
#include <cstring>

namespace byteloom::e2e {

namespace {

constexpr int kLineCount = 40;

// Packs the held keys into a mask: Shift 1, Control 2, Alt 4, so Shift with Control gives 3.
// GetKeyState sets the top bit of its result for a key that is down, hence the tests for a
// negative value.
int modifiers() {
    return (GetKeyState(VK_SHIFT) < 0 ? 1 : 0) | (GetKeyState(VK_CONTROL) < 0 ? 2 : 0) |
           (GetKeyState(VK_MENU) < 0 ? 4 : 0);
}

BOOL dialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG:
            return TRUE;
        case WM_COMMAND:
            if (wParam == IDOK || wParam == IDCANCEL) {
                char text[128] = "";
                // The text must be read before EndDialog closes the dialog; input longer than 127
                // characters is cut to leave room for the terminator.
                GetDlgItemText(dialog, kDialogEdit, text, int(sizeof text));
                logLine("dialog-text %s", escaped(text, std::strlen(text)).c_str());
                EndDialog(dialog, int(wParam));
                return TRUE;
            }
            return FALSE;
        default:
            return FALSE;
    }
}

void onCommand(UINT id) {
    Sample& s = sample();
    logLine("command %u", id);
    switch (id) {
        case kCmdCopy:
            copyToClipboard();
            break;
        case kCmdPaste:
            pasteFromClipboard();
            break;
        case kCmdMessageBox: {
            int answer = MessageBox(s.frame, "Keep going?", "Byteloom sample box",
                                    MB_OKCANCEL | MB_ICONINFORMATION);
            logLine("msgbox %d", answer);
            break;
        }
        case kCmdDialog:
            // DialogBox returns only after dialogProc has called EndDialog, so "dialog-text" is
            // logged before "dialog", whose number is 1 for OK and 2 for Cancel.
            logLine("dialog %d", DialogBox(HINSTANCE(), MAKEINTRESOURCE(1), s.frame, dialogProc));
            break;
        case kCmdExit:
            SendMessage(s.frame, WM_CLOSE, 0, 0);
            break;
        default:
            break;
    }
}

void onDropFiles(HDROP drop) {
    // Index 0xFFFF asks for the number of files instead of a name.
    UINT count = DragQueryFile(drop, 0xFFFF, nullptr, 0);
    POINT pt{-1, -1};
    BOOL inside = DragQueryPoint(drop, &pt);
    logLine("drop count=%u point=%d,%d inside=%d", count, pt.x, pt.y, int(inside));
    for (UINT i = 0; i < count; ++i) {
        char name[1024] = "";
        DragQueryFile(drop, i, name, UINT(sizeof name));
        logLine("drop-file %s", escaped(name, std::strlen(name)).c_str());
    }
    // Releases the drop's data, so it has to follow the last query on the handle.
    DragFinish(drop);
}

LRESULT frameProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    Sample& s = sample();
    switch (m) {
        case WM_SIZE:
            // The first WM_SIZE can arrive while the frame is still being created, before there is
            // a child to move.
            if (s.text)
                MoveWindow(s.text, 0, 0, LOWORD(l), HIWORD(l), TRUE);
            return 0;
        case WM_SETFOCUS:
            if (s.text)
                SetFocus(s.text);
            return 0;
        case WM_COMMAND:
            onCommand(UINT(LOWORD(w)));
            return 0;
        case WM_SYSCOMMAND:
            // The system uses the low four bits of the command itself, so they are masked off:
            // 0xF012 is logged as 0xF010.
            logLine("syscommand 0x%04X", unsigned(w & 0xFFF0));
            return DefWindowProc(h, m, w, l);
        case WM_INITMENU:
            logLine("initmenu");
            return 0;
        case WM_DROPFILES:
            onDropFiles(HDROP(WORD(w)));
            return 0;
        case WM_CLOSE:
            logLine("close-request");
            // Sends WM_DESTROY before it returns, which puts "destroy" after "close-request" and
            // then ends the message loop with code 0.
            DestroyWindow(h);
            return 0;
        case WM_DESTROY:
            logLine("destroy");
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProc(h, m, w, l);
    }
}

void paintText(HWND h) {
    Sample& s = sample();
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    HFONT old = SelectObject(dc, s.font);
    SetTextColor(dc, kTextColor);
    SetBkColor(dc, kBackColor);
    platform::testing::paintSampleRows(
        h, dc, ps.rcPaint, s.cyChar, [](int row, char* line, size_t size) {
            return row < kLineCount ? std::snprintf(line, size, "Line %03d ABCDEFGH", row) : 0;
        });
    SelectObject(dc, old);
    EndPaint(h, &ps);
}

LRESULT textProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    Sample& s = sample();
    switch (m) {
        case WM_CREATE:
            // Returning -1 makes CreateWindow fail, so a cell that can't be measured ends up as
            // the null s.text that createSampleWindows checks.
            return platform::testing::measureSampleCell(h, s.font, &s.cxChar, &s.cyChar) ? 0 : -1;
        case WM_PAINT:
            paintText(h);
            return 0;
        case WM_KEYDOWN:
            logLine("keydown 0x%02X mods=%d", unsigned(w), modifiers());
            return 0;
        case WM_KEYUP:
            logLine("keyup 0x%02X", unsigned(w));
            return 0;
        // The system keys go on to DefWindowProc, which turns Alt into menu mode.
        case WM_SYSKEYDOWN:
            logLine("syskeydown 0x%02X mods=%d", unsigned(w), modifiers());
            return DefWindowProc(h, m, w, l);
        case WM_SYSKEYUP:
            logLine("syskeyup 0x%02X", unsigned(w));
            return DefWindowProc(h, m, w, l);
        case WM_CHAR:
            logLine("char U+%04X", unsigned(w));
            return 0;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
            SetFocus(h);
            // The casts through short keep the sign of coordinates left of or above the client
            // area: 0xFFFF becomes -1, not 65535.
            logLine("%s %d %d mk=0x%X", m == WM_LBUTTONDOWN ? "lbuttondown" : "rbuttondown",
                    int(short(LOWORD(l))), int(short(HIWORD(l))), unsigned(w));
            return 0;
        default:
            return DefWindowProc(h, m, w, l);
    }
}

}  // namespace

bool createSampleWindows() {
    Sample& s = sample();
    // The font must exist before the text child is created, because the child measures its cell
    // with it in WM_CREATE.
    s.font = CreateFont(15, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0,
                        FIXED_PITCH | FF_MODERN, nullptr);
    s.cfBinary = RegisterClipboardFormat(kPrivateFormatName);
    s.accel = LoadAccelerators(HINSTANCE(), "SampleKeys");
    HMENU menu = LoadMenu(HINSTANCE(), "SampleMenu");
    if (!s.font || !s.cfBinary || !s.accel || !menu) {
        std::fprintf(stderr,
                     "byteloom_e2e_sample: font, clipboard format, accelerators or menu missing\n");
        return false;
    }
    WNDCLASS wc{};
    wc.lpfnWndProc = frameProc;
    wc.hCursor = LoadCursor(HINSTANCE(), IDC_ARROW);
    wc.hbrBackground = HBRUSH(WORD(COLOR_WINDOW + 1));
    wc.lpszClassName = "ByteloomSampleFrame";
    wc.lpszMenuName = nullptr;
    RegisterClass(&wc);
    // The same structure is reused for the child's class, which keeps the background brush set
    // above.
    wc.lpfnWndProc = textProc;
    wc.hCursor = LoadCursor(HINSTANCE(), IDC_IBEAM);
    wc.lpszClassName = "ByteloomSampleText";
    RegisterClass(&wc);
    s.frame =
        CreateWindow("ByteloomSampleFrame", kSampleTitle, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 40,
                     40, 480, 320, HWND(), menu, HINSTANCE(), nullptr);
    if (!s.frame)
        return false;
    RECT rc;
    GetClientRect(s.frame, &rc);
    s.text = CreateWindow("ByteloomSampleText", "", WS_CHILD | WS_VISIBLE, 0, 0, rc.right,
                          rc.bottom, s.frame, HMENU(WORD(1)), HINSTANCE(), nullptr);
    if (!s.text)
        return false;
    DragAcceptFiles(s.frame, TRUE);
    ShowWindow(s.frame, SW_SHOW);
    UpdateWindow(s.frame);

    POINT origin{0, 0};
    ClientToScreen(s.text, &origin);
    RECT wr;
    GetWindowRect(s.frame, &wr);
    // Logged last, once both windows exist and the cell is measured, because the tests take this
    // line as the signal to start and compute click positions from its origin and frame values.
    logLine("ready origin=%d,%d frame=%d,%d,%d,%d cell=%d,%d", origin.x, origin.y, wr.left, wr.top,
            wr.right, wr.bottom, s.cxChar, s.cyChar);
    return true;
}

}  // namespace byteloom::e2e
