// The system caret: one per program, drawn by inverting the backing store's pixels, blinking
// while shown, and taken off the pixels while anything else draws on its surface.

#include "platform/user/internal/caret.h"

// platform
#include "platform/user/internal/paint.h"
#include "platform/user/internal/queue.h"

// std
#include <algorithm>
#include <map>

namespace platform::user {

namespace {

struct Caret {
    bool exists = false;
    HWND owner;
    POINT pos{0, 0};
    SIZE size{0, 0};
    // Counts outstanding hides; the caret can be drawn only at 0. Starting at 1 means a new caret
    // stays invisible until the first ShowCaret.
    int hideCount = 1;
    UINT blinkTime = 500;
    // Tick value at which the next toggle is due; meaningful only while the caret is shown and
    // blinkTime is not 0.
    uint32_t nextBlink = 0;
    // Where it is inverted now: the top-level and the surface rectangles, so it comes off
    // exactly where it went on even if the window has moved since.
    bool drawn = false;
    HWND drawnTop;
    std::vector<RECT> drawnRects;
    std::map<WORD, int> suspended;  // top-level handle -> open drawing
};

Caret& caret() {
    static Caret c;
    return c;
}

// XOR is its own inverse, so a second call with the same rectangles restores the pixels. That
// holds only if nothing else changed them in between, which is why drawing is bracketed by
// caretSuspend and caretResume.
void invert(Window& top, const std::vector<RECT>& rects) {
    cairo_surface_t* s = backingForDrawing(top);
    if (!s)
        return;
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    // The rectangles are logical; a scaled store has px device pixels to each.
    double sx = 1, sy = 1;
    cairo_surface_get_device_scale(s, &sx, &sy);
    const int px = std::max(1, int(sx + 0.5));
    for (const RECT& rc : rects) {
        // With px = 2, a caret at {10, 5, 11, 21} covers device pixels {20, 10, 22, 42}. The loops
        // clamp to the surface, so a rectangle partly outside it writes only inside.
        const RECT d{rc.left * px, rc.top * px, rc.right * px, rc.bottom * px};
        for (int y = std::max(0, int(d.top)); y < std::min(h, int(d.bottom)); ++y) {
            uint32_t* row = reinterpret_cast<uint32_t*>(data + y * stride);
            for (int x = std::max(0, int(d.left)); x < std::min(w, int(d.right)); ++x)
                row[x] ^= 0x00FFFFFFu;
        }
        cairo_surface_mark_dirty_rectangle(s, d.left, d.top, d.right - d.left, d.bottom - d.top);
        addDamage(top, rc);
    }
}

bool isSuspended(const Window& top) {
    auto it = caret().suspended.find(WORD(top.hwnd));
    return it != caret().suspended.end() && it->second > 0;
}

void undraw() {
    Caret& c = caret();
    if (!c.drawn)
        return;
    c.drawn = false;
    if (Window* top = findWindow(c.drawnTop))
        invert(*top, c.drawnRects);
    c.drawnRects.clear();
}

// Does nothing if the caret is already drawn, since inverting twice would erase it.
void draw() {
    Caret& c = caret();
    if (c.drawn || !c.exists || c.hideCount > 0)
        return;
    Window* w = liveWindow(c.owner);
    Window* top = w ? topLevelOf(*w) : nullptr;
    if (!top || isSuspended(*top))
        return;
    POINT o = clientOrigin(*w);
    Region area(
        RECT{o.x + c.pos.x, o.y + c.pos.y, o.x + c.pos.x + c.size.cx, o.y + c.pos.y + c.size.cy});
    // Clipping can split the caret into several boxes or leave none. The boxes are stored because
    // undraw must invert exactly these, whatever the visible region is by then.
    area = visibleRegion(*w, true, &area);
    int n = 0;
    const pixman_box32_t* boxes = pixman_region32_rectangles(area.get(), &n);
    c.drawnRects.clear();
    for (int i = 0; i < n; ++i)
        c.drawnRects.push_back(RECT{boxes[i].x1, boxes[i].y1, boxes[i].x2, boxes[i].y2});
    c.drawnTop = top->hwnd;
    c.drawn = true;
    invert(*top, c.drawnRects);
}

void restartBlink() {
    caret().nextBlink = tickNow() + caret().blinkTime;
}

// A null hwnd matches whichever window owns the caret.
bool ownsCaret(HWND hwnd) {
    return caret().exists && (!hwnd || hwnd == caret().owner);
}

}  // namespace

// Calls nest per top-level window: only the first takes the caret off, and each needs its own
// caretResume.
void caretSuspend(const Window& top) {
    Caret& c = caret();
    if (c.suspended[WORD(top.hwnd)]++ == 0 && c.drawn && c.drawnTop == top.hwnd)
        undraw();
}

void caretResume(const Window& top) {
    Caret& c = caret();
    auto it = c.suspended.find(WORD(top.hwnd));
    if (it == c.suspended.end() || it->second <= 0)
        return;
    if (--it->second == 0) {
        c.suspended.erase(it);
        // The caret comes back drawn even if it was in its off phase before the suspension, and a
        // full blink period starts.
        if (c.exists && c.hideCount == 0) {
            draw();
            restartBlink();
        }
    }
}

void caretWindowDestroyed(HWND hwnd) {
    Caret& c = caret();
    if (c.exists && c.owner == hwnd)
        DestroyCaret();
    // Otherwise a later window with the same handle value would start out suspended.
    c.suspended.erase(WORD(hwnd));
}

// Returns -1 when no blink is pending and 0 when one is due.
int caretMsUntilBlink() {
    Caret& c = caret();
    if (!c.exists || c.hideCount > 0 || !c.blinkTime)
        return -1;
    // The signed difference survives tick wraparound: nextBlink 0x10 at tick 0xFFFFFFF0 gives 32.
    int32_t left = int32_t(c.nextBlink - tickNow());
    return left < 0 ? 0 : int(left);
}

void caretBlinkIfDue() {
    Caret& c = caret();
    if (caretMsUntilBlink() != 0)
        return;
    Window* w = liveWindow(c.owner);
    Window* top = w ? topLevelOf(*w) : nullptr;
    if (top && !isSuspended(*top)) {
        if (c.drawn)
            undraw();
        else
            draw();
    }
    // Also runs while suspended, so the deadline moves on instead of staying due.
    restartBlink();
    presentAll();
}

CaretInfo caretInfo() {
    Caret& c = caret();
    CaretInfo info;
    if (!c.exists)
        return info;
    info.owner = c.owner;
    info.pos = c.pos;
    info.size = c.size;
    info.hideCount = c.hideCount;
    info.drawn = c.drawn;
    return info;
}

}  // namespace platform::user

using namespace platform;
using namespace platform::user;

void CreateCaret(HWND hwnd, HGDIOBJ, int width, int height) {
    if (!liveWindow(hwnd))
        return;
    DestroyCaret();
    Caret& c = caret();
    c.exists = true;
    c.owner = hwnd;
    c.pos = POINT{0, 0};
    c.size = SIZE{width > 0 ? width : 1, height > 0 ? height : 1};
    c.hideCount = 1;
}

void DestroyCaret() {
    Caret& c = caret();
    if (!c.exists)
        return;
    undraw();
    c.exists = false;
    c.owner = HWND();
}

void ShowCaret(HWND hwnd) {
    Caret& c = caret();
    if (!ownsCaret(hwnd) || c.hideCount == 0)
        return;
    // Hides add up: after two HideCaret calls, only the second ShowCaret draws.
    if (--c.hideCount == 0) {
        draw();
        restartBlink();
    }
}

void HideCaret(HWND hwnd) {
    Caret& c = caret();
    if (!ownsCaret(hwnd))
        return;
    if (c.hideCount++ == 0)
        undraw();
}

void SetCaretPos(int x, int y) {
    Caret& c = caret();
    if (!c.exists)
        return;
    // Must come off before the move; the redraw then starts a full on phase, so a caret that keeps
    // moving stays visible.
    undraw();
    c.pos = POINT{x, y};
    if (c.hideCount == 0) {
        draw();
        restartBlink();
    }
}

void GetCaretPos(POINT* point) {
    if (point)
        *point = caret().exists ? caret().pos : POINT{0, 0};
}

// A new period applies from the next restart of the blink; 0 stops blinking at once, leaving the
// caret in its current phase.
void SetCaretBlinkTime(UINT ms) {
    caret().blinkTime = ms;
}
