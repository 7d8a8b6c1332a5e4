#pragma once
// Icons: premultiplied ARGB pictures by handle, for DrawIcon and for the places that show an
// icon at another size (a frame's small icon).

#include "platform/kernel/win_types.h"

// std
#include <cstdint>
#include <vector>

namespace platform::user {

struct IconPicture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // premultiplied ARGB, row by row
};

struct Icon {
    std::vector<IconPicture> pictures;  // at least one; the nearest size is drawn
    const IconPicture& nearest(int size) const;
};

Icon* findIcon(HICON icon);
// Draws the icon scaled to size x size with its top-left corner at (x, y) of the DC.
bool drawIconSized(HDC dc, int x, int y, HICON icon, int size);

}  // namespace platform::user
