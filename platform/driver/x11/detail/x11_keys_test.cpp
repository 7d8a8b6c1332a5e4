// gtest declares a type named None, which Xlib defines as a macro: it comes first.
#include <gtest/gtest.h>

#include "platform/driver/x11/detail/x11_keys.h"

// platform
#include "platform/driver/driver.h"
#include "platform/driver/x11/detail/x11_driver_state.h"

#include "platform/driver/x11/detail/xlib.h"

namespace platform::x11 {
namespace {

// Covers each way a code is found: the letter, digit, keypad digit and function key ranges, the
// table, and the fall through to 0. XK_eacute stands for the last, being in no range and not in
// the table.
TEST(X11Keys, KeysymsMapToVirtualKeys) {
    struct Row {
        const char* name;
        KeySym keysym;
        int vk;
    };
    const Row rows[] = {
        {"lower_letter", XK_c, 'C'},
        {"upper_letter", XK_Z, 'Z'},
        {"digit", XK_7, '7'},
        {"f1", XK_F1, 0x70},
        {"f12", XK_F12, 0x7B},
        {"left", XK_Left, 0x25},
        {"down", XK_Down, 0x28},
        {"home", XK_Home, 0x24},
        {"end", XK_End, 0x23},
        {"prior", XK_Prior, 0x21},
        {"next", XK_Next, 0x22},
        {"insert", XK_Insert, 0x2D},
        {"delete", XK_Delete, 0x2E},
        {"tab", XK_Tab, 0x09},
        {"back_tab", XK_ISO_Left_Tab, 0x09},
        {"return", XK_Return, 0x0D},
        {"kp_enter", XK_KP_Enter, 0x0D},
        {"escape", XK_Escape, 0x1B},
        {"backspace", XK_BackSpace, 0x08},
        {"shift_r", XK_Shift_R, 0x10},
        {"control_l", XK_Control_L, 0x11},
        {"alt_r", XK_Alt_R, 0x12},
        {"space", XK_space, 0x20},
        {"kp_0", XK_KP_0, 0x60},
        {"kp_9", XK_KP_9, 0x69},
        {"kp_end", XK_KP_End, 0x23},
        {"kp_add", XK_KP_Add, 0x6B},
        {"kp_divide", XK_KP_Divide, 0x6F},
        {"kp_decimal", XK_KP_Decimal, 0x6E},
        {"caps", XK_Caps_Lock, 0x14},
        {"numlock", XK_Num_Lock, 0x90},
        {"semicolon", XK_semicolon, 0xBA},
        {"unknown", XK_eacute, 0},
    };
    // The row's name is printed on failure, since the keysym and code alone would not tell which
    // key broke.
    for (const Row& row : rows) EXPECT_EQ(vkFromKeysym(row.keysym), row.vk) << row.name;
    // The same physical key must count as keypad in both NumLock states, while the separate End
    // key must not.
    EXPECT_TRUE(isKeypadKeysym(XK_KP_1));
    EXPECT_TRUE(isKeypadKeysym(XK_KP_End));
    EXPECT_FALSE(isKeypadKeysym(XK_End));
}

// The lock keys get bits of their own, so Ctrl pressed with NumLock on still shows kModControl
// unchanged beside kModNumLock.
TEST(X11Keys, LocksAreSeparateFromAcceleratorModifiers) {
    ModifierMasks masks;
    masks.alt = Mod1Mask;
    masks.numLock = Mod2Mask;
    EXPECT_EQ(modifiersFromState(ControlMask | Mod2Mask, masks),
              unsigned(kModControl | kModNumLock));
    EXPECT_EQ(modifiersFromState(ShiftMask | LockMask | Mod1Mask, masks),
              unsigned(kModShift | kModCapsLock | kModAlt));
    masks.numLock = Mod4Mask;  // a keymap that puts NumLock elsewhere
    // With NumLock moved to Mod4, Mod2 must mean nothing, and the button bit in the next state
    // must not leak into the result.
    EXPECT_EQ(modifiersFromState(Mod2Mask, masks), 0u);
    EXPECT_EQ(modifiersFromState(Mod4Mask | Button1Mask, masks), unsigned(kModNumLock));
}

// The value is found between other resources, after a tab or a space, and 96.4 comes back as 96. A
// missing entry, text, zero and a null string all expect 0, so a caller has one value to test for.
TEST(X11Resources, DpiFromXftResource) {
    EXPECT_EQ(dpiFromResources("Xft.antialias:\t1\nXft.dpi:\t144\nXft.hinting:\t1\n"), 144);
    EXPECT_EQ(dpiFromResources("Xft.dpi: 96.4\n"), 96);
    EXPECT_EQ(dpiFromResources("Xft.antialias:\t1\n"), 0);
    EXPECT_EQ(dpiFromResources("Xft.dpi:\tlots\n"), 0);
    EXPECT_EQ(dpiFromResources("Xft.dpi:\t0\n"), 0);
    EXPECT_EQ(dpiFromResources(nullptr), 0);
}

}  // namespace
}  // namespace platform::x11
