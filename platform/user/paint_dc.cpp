// Device contexts on the backing stores, and the screen's.

#include "platform/user/internal/paint.h"

// platform
#include "platform/gdi/internal/dc_target.h"
#include "platform/gdi/internal/objects.h"
#include "platform/user/internal/caret.h"

// std
#include <map>

namespace platform::user {

namespace {

// Open DCs on backing stores, with their top-level (null for the screen's).
std::map<WORD, HWND>& openDCs() {
    static std::map<WORD, HWND> dcs;
    return dcs;
}

}  // namespace

// Windows draw on the store of their top-level, so a child's DC differs only in origin and clip.
// The caret is suspended here and resumed in releaseWindowDC, so each DC obtained has to be
// released.
HDC makeWindowDC(Window& w, bool clientOnly, const Region* extraClip) {
    Window* top = topLevelOf(w);
    if (!top || !top->top || !top->top->backing)
        return HDC();
    Region clip = visibleRegion(w, clientOnly, extraClip);
    gdi::DcTarget target;
    target.surface = backingForDrawing(*top);
    target.origin = clientOnly ? clientOrigin(w) : windowOrigin(w);
    target.clip = clip.get();
    target.dpi = driver().dpi();
    HWND topHandle = top->hwnd;
    // Holds the handle instead of the pointer, because the window may be gone while the DC is
    // still open; its damage is then ignored.
    target.onDamage = [topHandle](const RECT& rc) {
        if (Window* tw = findWindow(topHandle))
            addDamage(*tw, rc);
    };
    caretSuspend(*top);
    HDC dc = gdi::createDC(target);
    // No entry was recorded, so releaseWindowDC could not resume the caret later.
    if (!dc) {
        caretResume(*top);
        return HDC();
    }
    openDCs()[WORD(dc)] = topHandle;
    return dc;
}

// Screen DCs share one small scratch surface that is never presented, so drawing on them does not
// reach the display. Only the resolution and the extent come from the driver.
HDC makeScreenDC() {
    static cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 16, 16);
    gdi::DcTarget target;
    target.surface = scratch;
    target.dpi = driver().dpi();
    target.extent = driver().screenSize();
    HDC dc = gdi::createDC(target);
    if (dc)
        openDCs()[WORD(dc)] = HWND();
    return dc;
}

// A DC that is not in the map is refused, so a second release returns false and does not resume
// the caret twice. Screen DCs have a null top-level and no caret to resume.
bool releaseWindowDC(HDC dc) {
    auto it = openDCs().find(WORD(dc));
    if (it == openDCs().end())
        return false;
    HWND top = it->second;
    openDCs().erase(it);
    gdi::releaseDC(dc);
    if (Window* t = top ? findWindow(top) : nullptr)
        caretResume(*t);
    return true;
}

}  // namespace platform::user

using namespace platform;
using namespace platform::user;

HDC GetDC(HWND hwnd) {
    if (!hwnd)
        return makeScreenDC();
    Window* w = liveWindow(hwnd);
    return w ? makeWindowDC(*w, true, nullptr) : HDC();
}

HDC GetWindowDC(HWND hwnd) {
    if (!hwnd)
        return makeScreenDC();
    Window* w = liveWindow(hwnd);
    return w ? makeWindowDC(*w, false, nullptr) : HDC();
}

int ReleaseDC(HWND, HDC dc) {
    return releaseWindowDC(dc) ? 1 : 0;
}
