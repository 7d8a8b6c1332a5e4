// Rectangle arithmetic with Win16's rules: right and bottom are exclusive, and a result that
// is empty comes back as all zeros.

#include "platform/gdi/gdi.h"

// std
#include <algorithm>

void SetRect(RECT* rect, int left, int top, int right, int bottom) {
    if (rect)
        *rect = RECT{left, top, right, bottom};
}

void SetRectEmpty(RECT* rect) {
    if (rect)
        *rect = RECT{0, 0, 0, 0};
}

// A null pointer counts as empty, and so does a rectangle whose edges meet or cross: {5, 5, 5, 9}
// has height but no width.
BOOL IsRectEmpty(const RECT* rect) {
    return !rect || rect->right <= rect->left || rect->bottom <= rect->top;
}

BOOL PtInRect(const RECT* rect, POINT point) {
    return rect && platform::rectContains(*rect, point);
}

void OffsetRect(RECT* rect, int dx, int dy) {
    if (!rect)
        return;
    rect->left += dx;
    rect->right += dx;
    rect->top += dy;
    rect->bottom += dy;
}

// Negative amounts shrink, and edges may cross: {0, 0, 10, 10} by -6 becomes {6, 6, 4, 4}, which
// IsRectEmpty reports as empty.
void InflateRect(RECT* rect, int dx, int dy) {
    if (!rect)
        return;
    rect->left -= dx;
    rect->right += dx;
    rect->top -= dy;
    rect->bottom += dy;
}

// The result is built in a local first, so dest may be one of the inputs. Rectangles that do not
// touch give crossed edges, which the emptiness test catches.
BOOL IntersectRect(RECT* dest, const RECT* a, const RECT* b) {
    if (!dest)
        return FALSE;
    if (!a || !b || IsRectEmpty(a) || IsRectEmpty(b)) {
        SetRectEmpty(dest);
        return FALSE;
    }
    RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
           std::min(a->bottom, b->bottom)};
    if (IsRectEmpty(&r)) {
        SetRectEmpty(dest);
        return FALSE;
    }
    *dest = r;
    return TRUE;
}

// Gives the bounding box, gap between the two included. An empty or null input is left out
// entirely, so its coordinates cannot stretch the result.
BOOL UnionRect(RECT* dest, const RECT* a, const RECT* b) {
    if (!dest)
        return FALSE;
    bool aEmpty = IsRectEmpty(a), bEmpty = IsRectEmpty(b);
    if (aEmpty && bEmpty) {
        SetRectEmpty(dest);
        return FALSE;
    }
    if (aEmpty) {
        *dest = *b;
        return TRUE;
    }
    if (bEmpty) {
        *dest = *a;
        return TRUE;
    }
    *dest = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                 std::max(a->bottom, b->bottom)};
    return TRUE;
}

// Compares coordinates, not areas: two empty rectangles at different places differ, and null
// equals nothing, not even null.
BOOL EqualRect(const RECT* a, const RECT* b) {
    return a && b && a->left == b->left && a->top == b->top && a->right == b->right &&
           a->bottom == b->bottom;
}

void CopyRect(RECT* dest, const RECT* src) {
    if (dest && src)
        *dest = *src;
}
