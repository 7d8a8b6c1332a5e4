#pragma once
// Painting of the standard frame's parts, each through its own window DC so a scroll bar or
// a caption can be redrawn alone.

#include "platform/user/user.h"

namespace platform::user {

void paintScrollBar(HWND hwnd, int bar);
void paintCaption(HWND hwnd);

}  // namespace platform::user
