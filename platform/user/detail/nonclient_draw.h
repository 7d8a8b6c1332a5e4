#pragma once
// Pixel-exact drawing pieces of the standard frame: solid fills, outlines, raised and pressed
// boxes and the arrow glyphs, all drawn as filled rectangles so no antialiasing can creep in.

#include "platform/user/user.h"

namespace platform::user {

enum class Arrow { Up, Down, Left, Right };

void fillSolid(HDC dc, const RECT& rc, COLORREF color);
void frameSolid(HDC dc, const RECT& rc, COLORREF color);

// A button-face box filling rc: raised (light top-left, two-pixel shadow bottom-right) or
// pressed (one-pixel shadow top-left).
void drawButtonBox(HDC dc, const RECT& rc, bool pressed);

// A solid triangle pointing `dir`, centred in rc, `depth` rows deep.
void drawArrowGlyph(HDC dc, const RECT& rc, Arrow dir, int depth, COLORREF color);
// The restore button's glyph, an arrow up over an arrow down, centred in rc.
void drawRestoreGlyph(HDC dc, const RECT& rc, COLORREF color);

}  // namespace platform::user
