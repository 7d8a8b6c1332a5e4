// The settings file is the user's to edit, and other programs' to damage: whatever it holds,
// the values read at start-up are usable — flags that are flags, a rectangle of 16-bit
// corners, and a font request whose face name is terminated inside its field.

#include "shell/state/settings.h"

// platform
#include "platform/kernel/profile.h"
#include "platform/user/user.h"

// std
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// host
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string g_path;

void prepare() {
    if (!g_path.empty())
        return;
    char dir[] = "/tmp/byteloom-settings-fuzz-XXXXXX";
    if (!::mkdtemp(dir))
        std::abort();
    ::setenv("XDG_CONFIG_HOME", dir, 1);
    std::string config = std::string(dir) + "/byteloom";
    ::mkdir(config.c_str(), 0700);
    g_path = config + "/" + kSettingsFile;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    prepare();
    FILE* f = std::fopen(g_path.c_str(), "wb");
    if (!f)
        std::abort();
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    FrameSettings s = ReadFrameSettings();
    auto in16 = [](long v) { return v >= INT16_MIN && v <= INT16_MAX; };
    const bool defaultPlace = s.rcWindow.left == CW_USEDEFAULT;
    if (!defaultPlace && !(in16(s.rcWindow.left) && in16(s.rcWindow.top)))
        __builtin_trap();
    if (!in16(s.rcWindow.right) || !in16(s.rcWindow.bottom))
        __builtin_trap();
    if (bool(s.dwStyle & WS_MAXIMIZE) != bool(s.bZoomed))
        __builtin_trap();
    LOGFONT lf = ReadFontRequest();
    if (std::memchr(lf.lfFaceName, '\0', sizeof lf.lfFaceName) == nullptr)
        __builtin_trap();
    if (!(lf.lfPitchAndFamily & FIXED_PITCH))
        __builtin_trap();
    return 0;
}
