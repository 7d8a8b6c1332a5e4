#pragma once
// The font dialog's lists without a window: the faces the host offers, and for each face the
// point sizes it can be shown at with the character cell each one gives on the screen.

#include "platform/commdlg/choose_font.h"

// std
#include <optional>
#include <string>
#include <vector>

namespace platform::commdlg {

struct FaceEntry {
    std::string name;
    bool scalable = true;
    bool fixed = false;
    std::vector<int> strikes;  // pixel sizes of a bitmap face
};

// The families fontconfig has, each once, sorted by name, with "Fixedsys" among them. Only
// fixed-pitch ones when fixedOnly.
std::vector<FaceEntry> listFaces(bool fixedOnly);

// The face of a list that a requested name leads to: the same name, or the face the font
// mapper uses for it, or else the first one. -1 for an empty list.
int nearestFace(const std::vector<FaceEntry>& faces, const LOGFONT& request);

struct SizeEntry {
    int points = 0;
    int cell = 0;  // the character cell height the size gives, in pixels
    // What to ask for: the cell itself, unless the font mapper gives another cell for that
    // request (bitmap strikes it does not pick by cell), then the character height.
    int height = 0;
};

// The request for a face, style and height, as the dialog hands it back.
LOGFONT fontRequest(const LOGFONT& base, const FaceEntry& face, bool bold, bool italic, int height);

// The sizes a face offers, in points, from the smallest: the usual list for a scalable face,
// its strikes for a bitmap face. Sizes that would give the same cell as a smaller one are
// left out, since they would show the same font. dpi is the screen's.
std::vector<SizeEntry> faceSizes(const FaceEntry& face, int dpi, int minPoints, int maxPoints);

// The cell for a size typed in points: scalable faces take any size, bitmap faces the nearest
// listed one.
std::optional<SizeEntry> typedSize(const FaceEntry& face, const std::vector<SizeEntry>& sizes,
                                   int points, int dpi);

// Which listed size a requested height means: a positive height is a cell (the nearest
// listed cell), a negative one a character height (the nearest listed point size). -1 for
// none listed.
int nearestSize(const std::vector<SizeEntry>& sizes, int lfHeight, int dpi);

// Win16's rounding of a * b / c.
int mulDiv(int a, int b, int c);

}  // namespace platform::commdlg
