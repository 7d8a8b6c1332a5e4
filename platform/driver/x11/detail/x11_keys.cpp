/*
 * Translates what Xlib reports about the keyboard into the driver's terms: keysyms become
 * virtual-key codes and modifier state becomes kMod bits. Runs of consecutive keysyms are
 * converted by arithmetic, the rest through a table. The modifier side takes two steps:
 * findModifierMasks asks the server which bits Alt and NumLock sit on, and its result is handed to
 * modifiersFromState with each state to decode. Nothing is kept between calls here, so the caller
 * holds the masks.
 */
#include "platform/driver/x11/detail/x11_keys.h"

// platform
#include "platform/driver/driver.h"
#include "platform/driver/x11/detail/x11_connection.h"

#include "platform/driver/x11/detail/xlib.h"

namespace platform::x11 {

namespace {

struct KeyVk {
    KeySym keysym;
    int vk;
};

// Windows 3.1's documented virtual-key values.
constexpr KeyVk kKeys[] = {
    {XK_BackSpace, 0x08},   {XK_Tab, 0x09},         {XK_ISO_Left_Tab, 0x09},
    {XK_Clear, 0x0C},       {XK_Return, 0x0D},      {XK_KP_Enter, 0x0D},
    {XK_Shift_L, 0x10},     {XK_Shift_R, 0x10},     {XK_Control_L, 0x11},
    {XK_Control_R, 0x11},   {XK_Alt_L, 0x12},       {XK_Alt_R, 0x12},
    {XK_Meta_L, 0x12},      {XK_Meta_R, 0x12},      {XK_Pause, 0x13},
    {XK_Caps_Lock, 0x14},   {XK_Escape, 0x1B},      {XK_space, 0x20},
    {XK_Prior, 0x21},       {XK_Next, 0x22},        {XK_End, 0x23},
    {XK_Home, 0x24},        {XK_Left, 0x25},        {XK_Up, 0x26},
    {XK_Right, 0x27},       {XK_Down, 0x28},        {XK_Select, 0x29},
    {XK_Print, 0x2C},       {XK_Execute, 0x2B},     {XK_Insert, 0x2D},
    {XK_Delete, 0x2E},      {XK_Help, 0x2F},        {XK_KP_Space, 0x20},
    {XK_KP_Tab, 0x09},      {XK_KP_Home, 0x24},     {XK_KP_Left, 0x25},
    {XK_KP_Up, 0x26},       {XK_KP_Right, 0x27},    {XK_KP_Down, 0x28},
    {XK_KP_Prior, 0x21},    {XK_KP_Next, 0x22},     {XK_KP_End, 0x23},
    {XK_KP_Begin, 0x0C},    {XK_KP_Insert, 0x2D},   {XK_KP_Delete, 0x2E},
    {XK_KP_Multiply, 0x6A}, {XK_KP_Add, 0x6B},      {XK_KP_Separator, 0x6C},
    {XK_KP_Subtract, 0x6D}, {XK_KP_Decimal, 0x6E},  {XK_KP_Divide, 0x6F},
    {XK_Num_Lock, 0x90},    {XK_Scroll_Lock, 0x91}, {XK_semicolon, 0xBA},
    {XK_equal, 0xBB},       {XK_comma, 0xBC},       {XK_minus, 0xBD},
    {XK_period, 0xBE},      {XK_slash, 0xBF},       {XK_grave, 0xC0},
    {XK_bracketleft, 0xDB}, {XK_backslash, 0xDC},   {XK_bracketright, 0xDD},
    {XK_apostrophe, 0xDE},
};

}  // namespace

// The ranges are tried before the table, and each relies on its keysyms being consecutive: XK_F12
// gives 0x70 + 11 = 0x7B, XK_KP_9 gives 0x60 + 9 = 0x69.
int vkFromKeysym(KeySym ks) {
    if (ks >= XK_a && ks <= XK_z)
        return int('A' + (ks - XK_a));
    if (ks >= XK_A && ks <= XK_Z)
        return int('A' + (ks - XK_A));
    if (ks >= XK_0 && ks <= XK_9)
        return int('0' + (ks - XK_0));
    if (ks >= XK_KP_0 && ks <= XK_KP_9)
        return int(0x60 + (ks - XK_KP_0));
    if (ks >= XK_F1 && ks <= XK_F24)
        return int(0x70 + (ks - XK_F1));
    for (const KeyVk& k : kKeys)
        if (k.keysym == ks)
            return k.vk;
    return 0;
}

// The range holds the keypad's navigation keysyms as well as its digits, so KP_End and KP_1 both
// pass.
bool isKeypadKeysym(KeySym ks) {
    return ks >= XK_KP_Space && ks <= XK_KP_Equal;
}

// The defaults, Mod1 for Alt and Mod2 for NumLock, stay in place when the mapping cannot be had or
// a key is on none of the rows searched.
ModifierMasks findModifierMasks(Display* display) {
    ModifierMasks masks;
    XModifierKeymap* map = XGetModifierMapping(display);
    if (!map)
        return masks;
    KeyCode numLock = XKeysymToKeycode(display, XK_Num_Lock);
    KeyCode altL = XKeysymToKeycode(display, XK_Alt_L);
    KeyCode altR = XKeysymToKeycode(display, XK_Alt_R);
    bool foundAlt = false, foundNum = false;
    // Rows 3..7 are Mod1..Mod5.
    for (int row = 3; row < 8; ++row) {
        for (int i = 0; i < map->max_keypermod; ++i) {
            KeyCode code = map->modifiermap[row * map->max_keypermod + i];
            // Zero marks an unused slot. XKeysymToKeycode also returns 0 for a keysym no key has,
            // so without this test an empty slot would pass for a missing Alt or NumLock.
            if (!code)
                continue;
            if (!foundNum && code == numLock) {
                // Row numbers equal bit positions in the state: row 4 gives 1 << 4, which is
                // Mod2Mask. The first row that matches wins.
                masks.numLock = 1u << row;
                foundNum = true;
            }
            if (!foundAlt && (code == altL || code == altR)) {
                masks.alt = 1u << row;
                foundAlt = true;
            }
        }
    }
    XFreeModifiermap(map);
    return masks;
}

// Shift, Control and Lock have fixed bits; Alt and NumLock are looked up in masks. Other bits,
// such as held buttons, are dropped.
unsigned modifiersFromState(unsigned state, const ModifierMasks& masks) {
    unsigned mods = 0;
    if (state & ShiftMask)
        mods |= kModShift;
    if (state & ControlMask)
        mods |= kModControl;
    if (state & masks.alt)
        mods |= kModAlt;
    if (state & LockMask)
        mods |= kModCapsLock;
    if (state & masks.numLock)
        mods |= kModNumLock;
    return mods;
}

}  // namespace platform::x11
