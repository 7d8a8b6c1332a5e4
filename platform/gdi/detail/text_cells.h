#pragma once
// Fixed-pitch text from a cache of pre-rendered cells. A glyph that stays inside its cell,
// drawn on an opaque background at a whole-pixel position, gives the same pixels wherever it
// is drawn; so each (font, text colour, background colour, character) is drawn by cairo once
// into a cell, and text is then copied cell by cell into the target. Anything else (a glyph
// that spills over, fallback faces, spacing of the caller's) keeps cairo's own path.

#include "platform/gdi/detail/font.h"
#include "platform/gdi/internal/region.h"

// std
#include <cstdint>

namespace platform::gdi {

class Dc;

// Draws count bytes of UTF-8 text with its cells' top-left corner at (x, y) in DC
// coordinates, cut to the DC's clip and, if given, to `within` (DC coordinates). The cells
// cover the whole text box, background included, so the text must be on its background:
// opaque mode, or an opaque rectangle (filled here first) that holds the box. *box gets the
// text box. FALSE, having drawn nothing, when the text cannot come from cells: the caller
// then draws it the ordinary way.
bool drawTextFromCells(Dc& dc, FontInstance& font, int x, int y, const char* text, size_t count,
                       COLORREF textColor, COLORREF bkColor, bool opaqueMode,
                       const RECT* opaqueRect, const RECT* within, RECT* box);

// For tests and benchmarks: with the cache off every text takes cairo's path.
void setTextCellsEnabled(bool enabled);
// Cells held now, all fonts and colours together (bounded).
size_t textCellsHeld();

}  // namespace platform::gdi
