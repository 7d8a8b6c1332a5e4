#pragma once
// Window classes for the library's windows. A class is named after its attributes, so asking
// again with the same attributes gives the same, already registered class.

// platform
#include "platform/user/user.h"

// Registers (once) a class with the given style, cursor, background brush (a brush, or a system
// colour index + 1) and icon, whose window procedure is the library's, and returns its name.
// The name stays valid for the whole run. Null when the window system refused the class.
LPCSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor = nullptr,
                           HBRUSH hbrBackground = nullptr, HICON hIcon = nullptr);

// Registers a class described in full; a class of that name that already exists counts as
// success. Classes whose procedure is AfxWndProc get their objects from the creation hook.
BOOL AfxRegisterClass(const WNDCLASS* lpWndClass);
