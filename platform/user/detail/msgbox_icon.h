#pragma once
// The four message box icons, drawn with GDI at 32 by 32 pixels. Kept behind this one function
// so that the icon loader's system icons can replace them without touching the message box.

#include "platform/user/user.h"

namespace platform::user {

constexpr int kMessageBoxIconSize = 32;

// iconType: MB_ICONHAND, MB_ICONQUESTION, MB_ICONEXCLAMATION or MB_ICONASTERISK.
void drawMessageBoxIcon(HDC dc, int x, int y, UINT iconType);

}  // namespace platform::user
