// The program's entry.

#include "shell/editor_app.h"

// platform
#include "platform/driver/x11/x11_driver.h"

// std
#include <cstdio>
#include <cstring>

// host
#include <sys/stat.h>

// The one application object, made during static initialisation like the display values it
// starts with.
CEditorApp theApp;

namespace {

const char kUsage[] =
    "Usage: byteloom [FILE]\n"
    "Edit the raw bytes of FILE in a desktop window on the X11 display.\n"
    "\n"
    "The whole command line is one file name: the arguments are joined by single blanks.\n"
    "  --help     print this help and exit\n"
    "  --version  print the version and exit\n"
    "(either only when it is the whole command line and no file of that name exists)\n"
    "\n"
    "The user's guide: /usr/share/doc/byteloom/README.md; the manual page: byteloom(1).\n";

const char kVersion[] = "byteloom " BYTELOOM_VERSION "\n";

// The text a command line of exactly --help or --version asks for, or null. A file of that
// name is what the user means, and opens as any other.
const char* InfoRequested(int argc, char** argv) {
    if (argc != 2)
        return nullptr;
    const char* pszText = std::strcmp(argv[1], "--help") == 0      ? kUsage
                          : std::strcmp(argv[1], "--version") == 0 ? kVersion
                                                                   : nullptr;
    struct stat st;
    if (pszText && ::lstat(argv[1], &st) == 0)
        return nullptr;
    return pszText;
}

}  // namespace

int main(int argc, char** argv) {
    // Answered before any display is needed; a failed write (a full disk) is not success.
    if (const char* pszText = InfoRequested(argc, argv)) {
        bool bWritten = std::fputs(pszText, stdout) >= 0 && std::fflush(stdout) == 0;
        return bWritten ? 0 : 1;
    }
    platform::registerX11Driver();
    return AfxWinMain(argc, argv);
}
