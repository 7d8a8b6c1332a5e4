#pragma once
// Keysyms to virtual-key codes and X modifier state to the driver's modifier bits.

// platform
#include "platform/driver/x11/detail/xlib.h"

namespace platform::x11 {

// The VK_ code for a keysym, 0 when the key has none. Letters map to 'A'..'Z' whatever
// their case, digits to '0'..'9'.
int vkFromKeysym(KeySym keysym);

// Keypad keys change meaning with NumLock (KP_1 or KP_End), so their code follows the keysym
// the key produced; every other key is named by its unshifted keysym, as Shift+1 is still
// the key '1'.
bool isKeypadKeysym(KeySym keysym);

// Which modifier bits Alt and NumLock sit on varies with the keymap.
struct ModifierMasks {
    unsigned alt = Mod1Mask;
    unsigned numLock = Mod2Mask;
};
ModifierMasks findModifierMasks(Display* display);
unsigned modifiersFromState(unsigned state, const ModifierMasks& masks);

}  // namespace platform::x11
