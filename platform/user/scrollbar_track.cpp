// Working a standard scroll bar with the mouse: arrows and page areas that repeat while held,
// and the thumb that reports where it is dragged. The bar never moves its own position: the
// window hears WM_VSCROLL/WM_HSCROLL and calls SetScrollPos.

#include "platform/user/detail/nonclient_metrics.h"
#include "platform/user/detail/nonclient_paint.h"
#include "platform/user/detail/nonclient_state.h"
#include "platform/user/detail/nonclient_track.h"

// std
#include <algorithm>

namespace platform::user {

namespace {

using namespace metrics;

inline constexpr UINT kFirstRepeatMs = 400;
inline constexpr UINT kRepeatMs = 50;
// A thumb dragged this far to the side of its bar goes back where it started.
inline constexpr int kThumbSnapDistance = 3 * kCxVScroll;

// Lives for one press of the button. run() fixes the pressed part from the layout at that moment
// and enters one of two loops, which return when tracking ends. State and layout are fetched again
// between messages, because a scroll message runs the window's own code.
class BarTracker {
public:
    BarTracker(HWND hwnd, int bar) : m_hwnd(hwnd), m_bar(bar), m_vertical(bar == SB_VERT) {}

    void run(POINT screen) {
        const ScrollBarLayout start = layout();
        const ScrollPart part = scrollPartAt(start, screenToWindow(m_hwnd, screen));
        if (part == ScrollPart::Thumb)
            trackThumb(start, screenToWindow(m_hwnd, screen));
        else if (part != ScrollPart::None)
            trackRepeat(part, screen);
    }

private:
    // The bar's state, looked up afresh: the window may go during any message it is sent.
    ScrollBarState* state() const {
        NcState* s = findNcState(m_hwnd);
        return s ? &s->bars[m_bar] : nullptr;
    }

    RECT barRect() const {
        const NcLayout l = layoutOfWindow(m_hwnd);
        return m_vertical ? l.vScroll : l.hScroll;
    }

    // A window with no record yet gets the default range and position, so a layout still comes
    // out. thumbAt is the edge of a dragged thumb, or -1 when the position places it.
    ScrollBarLayout layout(int thumbAt = -1) const {
        const ScrollBarState fallback;
        const ScrollBarState* s = state();
        if (!s)
            s = &fallback;
        return computeScrollBarLayout(barRect(), m_vertical, s->minPos, s->maxPos, s->pos, thumbAt);
    }

    // Win16 packing for a standard bar: the code in wParam, the position in the low word of lParam
    // and a zero high word.
    void send(int code, int pos) {
        if (IsWindow(m_hwnd))
            SendMessage(m_hwnd, m_vertical ? WM_VSCROLL : WM_HSCROLL, WPARAM(code),
                        MAKELPARAM(pos, 0));
    }

    // Repaints only when the pressed part or the thumb's edge differs from what is recorded, so
    // pointer moves that change neither cost no drawing.
    void show(ScrollPart pressed, int thumbAt) {
        ScrollBarState* s = state();
        if (!s || (s->pressed == pressed && s->thumbAt == thumbAt))
            return;
        s->pressed = pressed;
        s->thumbAt = thumbAt;
        paintScrollBar(m_hwnd, m_bar);
    }

    static int codeOf(ScrollPart part) {
        switch (part) {
            case ScrollPart::LineUp:
                return SB_LINEUP;
            case ScrollPart::LineDown:
                return SB_LINEDOWN;
            case ScrollPart::PageUp:
                return SB_PAGEUP;
            case ScrollPart::PageDown:
                return SB_PAGEDOWN;
            default:
                return SB_ENDSCROLL;
        }
    }

    // Arrows and page areas act at once and then repeat for as long as the pointer stays on
    // the part; a page area shrinks as the thumb comes towards the pointer.
    void trackRepeat(ScrollPart part, POINT screen) {
        const int code = codeOf(part);
        POINT pointer = screen;
        // The layout is taken anew each time, since the window may have moved the thumb in answer
        // to the last message. Once the thumb covers the pointer this is false and repeating
        // pauses; the timer runs on, so moving back onto the part resumes it.
        auto under = [&] {
            return scrollPartAt(layout(), screenToWindow(m_hwnd, pointer)) == part;
        };
        show(part, -1);
        send(code, 0);
        if (!IsWindow(m_hwnd))
            return;
        show(under() ? part : ScrollPart::None, -1);
        SetTimer(m_hwnd, kTrackTimerId, kFirstRepeatMs, nullptr);
        bool first = true;
        TrackCallbacks callbacks;
        callbacks.move = [&](POINT pt) {
            pointer = pt;
            show(under() ? part : ScrollPart::None, -1);
        };
        callbacks.timer = [&] {
            // The first tick ends the long wait: the same timer id is set again with the short
            // period, giving repeats at about 400, 450 and 500 ms.
            if (first) {
                first = false;
                SetTimer(m_hwnd, kTrackTimerId, kRepeatMs, nullptr);
            }
            if (!under())
                return;
            send(code, 0);
            if (IsWindow(m_hwnd))
                show(under() ? part : ScrollPart::None, -1);
        };
        POINT end;
        runTrackingLoop(m_hwnd, callbacks, end);
        if (!IsWindow(m_hwnd))
            return;
        KillTimer(m_hwnd, kTrackTimerId);
        show(ScrollPart::None, -1);
        send(SB_ENDSCROLL, 0);
    }

    void trackThumb(const ScrollBarLayout& start, POINT grabbed) {
        const ScrollBarState* s = state();
        if (!s)
            return;
        // Copied before any message goes out: the range stays that of the press for the whole
        // drag, and original is where a cancelled drag returns.
        const int minPos = s->minPos;
        const int maxPos = s->maxPos;
        const int original = s->pos;
        const int thumbEdge = m_vertical ? start.thumb.top : start.thumb.left;
        // Distance from the thumb's edge to the pointer, kept throughout so the thumb does not
        // jump: grabbed at 100 with the edge at 92 it is 8, and a pointer at 120 then puts the
        // edge at 112.
        const int grab = (m_vertical ? grabbed.y : grabbed.x) - thumbEdge;
        int tracked = original;
        show(ScrollPart::Thumb, thumbEdge);
        TrackCallbacks callbacks;
        callbacks.move = [&](POINT screen) {
            if (!IsWindow(m_hwnd))
                return;
            const POINT pt = screenToWindow(m_hwnd, screen);
            const RECT bar = barRect();
            const int across = m_vertical ? pt.x : pt.y;
            const int lo = (m_vertical ? bar.left : bar.top) - kThumbSnapDistance;
            const int hi = (m_vertical ? bar.right : bar.bottom) + kThumbSnapDistance;
            int pos = original;
            int edge = thumbEdge;
            if (across >= lo && across < hi) {
                const ScrollBarLayout now = layout();
                const int travelEnd = now.trackEnd - now.thumbLength;
                // std::clamp needs an upper bound that is not below the lower one; a track shorter
                // than the thumb would break that, so std::max pins the edge to trackStart.
                edge = std::clamp((m_vertical ? pt.y : pt.x) - grab, now.trackStart,
                                  std::max(now.trackStart, travelEnd));
                pos = scrollPosForThumbEdge(now, minPos, maxPos, edge);
            }
            show(ScrollPart::Thumb, edge);
            // Several pixels can map to one position; only a new one is sent.
            if (pos != tracked) {
                tracked = pos;
                send(SB_THUMBTRACK, pos);
            }
        };
        POINT end;
        const TrackEnd how = runTrackingLoop(m_hwnd, callbacks, end);
        if (!IsWindow(m_hwnd))
            return;
        show(ScrollPart::None, -1);
        if (how == TrackEnd::Released) {
            send(SB_THUMBPOSITION, tracked);
        } else if (tracked != original) {
            send(SB_THUMBTRACK, original);  // an abandoned drag takes the view back
        }
        // Drawn again after the message, because the window may have set its position without
        // asking for a redraw.
        if (IsWindow(m_hwnd))
            paintScrollBar(m_hwnd, m_bar);
        send(SB_ENDSCROLL, 0);
    }

    HWND m_hwnd;
    int m_bar;
    bool m_vertical;
};

}  // namespace

void trackScrollBar(HWND hwnd, int bar, POINT screen) {
    if (!scrollBarShown(hwnd, bar))
        return;
    BarTracker(hwnd, bar).run(screen);
}

}  // namespace platform::user
