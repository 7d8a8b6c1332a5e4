#include "shell/state/display_state.h"

// platform
#include "platform/user/user.h"

// The display values that need the window system, kept apart from the plain ones so that code
// using those alone (the dump line) links without it.

CFont g_fontDisplay;

// Fetched once, in this order, during static initialisation (definition order within one
// file).
const COLORREF g_rgbWindowText = GetSysColor(COLOR_WINDOWTEXT);
const COLORREF g_rgbWindow = GetSysColor(COLOR_WINDOW);
const COLORREF g_rgbBtnFace = GetSysColor(COLOR_BTNFACE);
const COLORREF g_rgbBtnText = GetSysColor(COLOR_BTNTEXT);
const COLORREF g_rgbHighlight = GetSysColor(COLOR_HIGHLIGHT);
const COLORREF g_rgbHighlightText = GetSysColor(COLOR_HIGHLIGHTTEXT);
