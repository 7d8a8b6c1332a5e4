#pragma once
// The end-to-end sample: a frame titled "Byteloom sample" with a menu bar, holding a child that
// shows numbered lines in a fixed-pitch font. It writes one line per event it receives to a
// log file, which is how the tests on a real X server see what reached it.

// platform
#include "platform/user/user.h"

// std
#include <string>

namespace byteloom::e2e {

// Commands, from the menu and the accelerator table.
enum : UINT {
    kCmdCopy = 201,
    kCmdPaste = 202,
    kCmdMessageBox = 203,
    kCmdGreet = 301,
    kCmdDialog = 302,
    kCmdExit = 303,
};
inline constexpr int kDialogEdit = 101;

// The text child's colours, which the screenshot test looks for.
inline constexpr COLORREF kTextColor = RGB(0x00, 0x00, 0x80);
inline constexpr COLORREF kBackColor = RGB(0xFF, 0xFF, 0xC0);

struct Sample {
    HWND frame;
    HWND text;
    HFONT font;
    HACCEL accel;
    UINT cfBinary = 0;
    size_t blockSize = 16;  // payload bytes of the private block that Copy places
    int cxChar = 0;
    int cyChar = 0;
};

Sample& sample();

// One line to the log, written at once so that a test reading the file sees it.
void logLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
bool openLog(const std::string& path);

bool registerSampleResources();
bool createSampleWindows();

void copyToClipboard();
void pasteFromClipboard();

// Control characters and bytes from 0x80 up as \xNN, so that one log line stays one line.
std::string escaped(const char* text, size_t n);

}  // namespace byteloom::e2e
