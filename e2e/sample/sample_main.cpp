// byteloom_e2e_sample [--log PATH] [--block N]
// The log path may also come from BYTELOOM_E2E_LOG. The process ends with the message loop's
// exit code after the frame was closed, and logs "closed" last.

#include "e2e/sample/sample.h"

// platform
#include "platform/driver/x11/x11_driver.h"
#include "platform/user/menu.h"
#include "platform/user/resource.h"

// std
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace byteloom::e2e {

namespace {

// The script is kept here rather than in a .rc file so that the sample needs no embedding step.
constexpr const char kScript[] = R"(
SampleMenu MENU
BEGIN
    POPUP "&Sample"
    BEGIN
        MENUITEM "&Greet", 301
        MENUITEM "&Dialog...", 302
        MENUITEM SEPARATOR
        MENUITEM "E&xit", 303
    END
END

SampleKeys ACCELERATORS
BEGIN
    "^C", 201, NOINVERT
    "^V", 202, NOINVERT
    VK_F2, 203, VIRTKEY, NOINVERT
    VK_F4, 302, VIRTKEY, NOINVERT
END

1 DIALOG 40, 40, 160, 58
STYLE DS_MODALFRAME | WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU
CAPTION "Sample dialog"
FONT 8, "MS Sans Serif"
BEGIN
    LTEXT "&Name", -1, 6, 8, 30, 8
    EDITTEXT 101, 40, 6, 112, 12, ES_AUTOHSCROLL
    DEFPUSHBUTTON "OK", IDOK, 30, 36, 40, 14
    PUSHBUTTON "Cancel", IDCANCEL, 90, 36, 40, 14
END
)";

}  // namespace

bool registerSampleResources() {
    char error[256] = "";
    if (!RegisterResourceScript(kScript, DWORD(sizeof kScript - 1), nullptr, 0, error,
                                int(sizeof error))) {
        std::fprintf(stderr, "byteloom_e2e_sample: resource script: %s\n", error);
        return false;
    }
    return true;
}

}  // namespace byteloom::e2e

int main(int argc, char** argv) {
    using namespace byteloom::e2e;
    platform::registerX11Driver();
    const char* envLog = std::getenv("BYTELOOM_E2E_LOG");
    std::string logPath = envLog ? envLog : "";
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--log") == 0 && i + 1 < argc) {
            logPath = argv[++i];
        } else if (std::strcmp(argv[i], "--block") == 0 && i + 1 < argc) {
            sample().blockSize = std::strtoull(argv[++i], nullptr, 10);
        } else {
            std::fprintf(stderr, "usage: byteloom_e2e_sample [--log PATH] [--block N]\n");
            return 2;
        }
    }
    if (!logPath.empty() && !openLog(logPath)) {
        std::fprintf(stderr, "byteloom_e2e_sample: cannot write the log %s\n", logPath.c_str());
        return 2;
    }
    if (!registerSampleResources() || !createSampleWindows())
        return 1;

    MSG msg{};
    while (GetMessage(&msg, HWND(), 0, 0)) {
        if (sample().accel && TranslateAccelerator(sample().frame, sample().accel, &msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    logLine("closed exit=%d", int(msg.wParam));
    return int(msg.wParam);
}
