#pragma once
// The display values that every byte view, the printer output and the dialogs share. One
// thread touches them, so they need no guarding.

// platform
#include "platform/afx/gdi_object.h"
#include "platform/kernel/win_types.h"

// Nonzero: offsets are shown and printed in decimal. Read afresh for every line built.
extern BOOL g_bDecimal;

// The display font, empty until the first byte view is constructed; only the view's
// CreateViewFont sets it, together with the cell size.
extern CFont g_fontDisplay;

// The display font's character cell in pixels; 0 until the font exists.
extern int g_cxChar;
extern int g_cyChar;

// System colours taken once at program start: a later change of the system colours does not
// reach the byte views.
extern const COLORREF g_rgbWindowText;
extern const COLORREF g_rgbWindow;
extern const COLORREF g_rgbBtnFace;
extern const COLORREF g_rgbBtnText;
extern const COLORREF g_rgbHighlight;
extern const COLORREF g_rgbHighlightText;

// Text of bytes with a pending change.
inline constexpr COLORREF g_rgbChanged = RGB(255, 0, 0);
