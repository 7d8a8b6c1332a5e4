// The settings file is the user's to edit, and other programs' to damage: whatever it holds,
// the values read at start-up are usable — flags that are flags, a rectangle of 16-bit
// corners that fits on the screen once fitted, and a font request whose face name is terminated
// inside its field. What the program writes back at exit reads back as what it read.

#include "shell/state/settings.h"

// platform
#include "platform/kernel/profile.h"
#include "platform/user/user.h"

// std
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

// test
#include "fuzz/memory_profile_store.h"

namespace {

constexpr const char* kPath = "/settings-fuzz/byteloom/BYTELOOM.INI";

MemoryProfileStore& store() {
    static MemoryProfileStore* files = [] {
        ::setenv("XDG_CONFIG_HOME", "/settings-fuzz", 1);
        return new MemoryProfileStore;
    }();
    return *files;
}

struct Read {
    FrameSettings frame;
    LOGFONT font;
};

Read readSettings() {
    Read r{ReadFrameSettings(), ReadFontRequest()};
    const FrameSettings& s = r.frame;
    auto in16 = [](long v) { return v >= INT16_MIN && v <= INT16_MAX; };
    const bool defaultPlace = s.rcWindow.left == CW_USEDEFAULT;
    if (!defaultPlace && !(in16(s.rcWindow.left) && in16(s.rcWindow.top)))
        __builtin_trap();
    if (!in16(s.rcWindow.right) || !in16(s.rcWindow.bottom))
        __builtin_trap();
    if (bool(s.dwStyle & WS_MAXIMIZE) != bool(s.bZoomed))
        __builtin_trap();
    for (SIZE screen : {SIZE{1280, 1024}, SIZE{300, 200}}) {
        RECT rc = FitFrameRect(s.rcWindow, screen);
        if (defaultPlace)
            continue;
        const long cx = rc.right - rc.left, cy = rc.bottom - rc.top;
        if (rc.left < 0 || rc.top < 0 || rc.right > screen.cx || rc.bottom > screen.cy ||
            cx < std::min<long>(kMinFrameWidth, screen.cx) ||
            cy < std::min<long>(kMinFrameHeight, screen.cy))
            __builtin_trap();
    }
    const LOGFONT& lf = r.font;
    if (std::memchr(lf.lfFaceName, '\0', sizeof lf.lfFaceName) == nullptr || !lf.lfFaceName[0])
        __builtin_trap();
    if (!(lf.lfPitchAndFamily & FIXED_PITCH) || lf.lfHeight < -kMaxFontHeight ||
        lf.lfHeight > kMaxFontHeight)
        __builtin_trap();
    return r;
}

void writeSettings(const Read& r) {
    WriteSettingsFile(r.frame.bSaveSettings, TRUE, r.frame.rcWindow, r.frame.bZoomed,
                      r.frame.bDecimal, r.font.lfFaceName, r.font.lfHeight);
}

bool sameNumbers(const Read& a, const Read& b) {
    return a.frame.bSaveSettings == b.frame.bSaveSettings && a.frame.bZoomed == b.frame.bZoomed &&
           a.frame.dwStyle == b.frame.dwStyle && a.frame.bDecimal == b.frame.bDecimal &&
           std::memcmp(&a.frame.rcWindow, &b.frame.rcWindow, sizeof(RECT)) == 0 &&
           a.font.lfHeight == b.font.lfHeight;
}

std::string face(const Read& r) {
    return r.font.lfFaceName;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    store().m_files = {{kPath, std::string(reinterpret_cast<const char*>(data), size)}};
    const Read first = readSettings();

    // The face name read is cut to its field, and the cut may end in blanks that the file
    // does not keep; everything else comes back as it was.
    writeSettings(first);
    const Read second = readSettings();
    std::string kept = face(first);
    kept.erase(kept.find_last_not_of(" \t\r") + 1);
    if (!sameNumbers(first, second) || (face(second) != face(first) && face(second) != kept))
        __builtin_trap();

    // Writing the same values back again may drop blanks the first write left around a value
    // (a face name's, or a lone CR that ended the file), but nothing grows and every value
    // stays: the file never creeps from one exit to the next.
    const std::string bytes = store().m_files[kPath];
    writeSettings(second);
    if (store().m_files.size() != 1)
        __builtin_trap();
    if (store().m_files[kPath] != bytes) {
        const Read third = readSettings();
        if (store().m_files[kPath].size() >= bytes.size() || !sameNumbers(second, third) ||
            face(second) != face(third))
            __builtin_trap();
    }
    return 0;
}
