/*
 * Checks the caret by reading backing store pixels next to the state the session reports. The
 * fixture tests go through the show and hide count, moving, and the way painting, scrolling and an
 * open DC take the caret off and put it back. A separate test builds its own session with blinking
 * turned on and watches the drawn flag change over time.
 */
#include "platform/user/test_windows.h"

namespace platform::user::test {
namespace {

class CaretTest : public ::testing::Test, public Fixture {
protected:
    // Per channel 255 - c equals c ^ 0xFF, the same flip the caret makes: red (255, 0, 0) becomes
    // (0, 255, 255).
    static COLORREF inverted(COLORREF c) {
        return RGB(255 - GetRValue(c), 255 - GetGValue(c), 255 - GetBValue(c));
    }
};

TEST_F(CaretTest, ShowAndHideCountsAndPixels) {
    HWND top = frame(0, 0, 300, 200, WS_POPUP | WS_VISIBLE);
    ASSERT_TRUE(session.runUntilIdle());
    const COLORREF white = RGB(255, 255, 255);
    CreateCaret(top, HGDIOBJ(), 2, 10);
    SetCaretPos(20, 30);
    EXPECT_FALSE(session.caret().visible);  // hidden once after creation
    EXPECT_EQ(session.backingPixel(top, {20, 30}), white);
    ShowCaret(top);
    EXPECT_TRUE(session.caret().visible);
    // At (20, 30) with size 2 by 10 the caret covers x 20 to 21 and y 30 to 39, so this is its
    // last pixel.
    EXPECT_EQ(session.backingPixel(top, {21, 39}), inverted(white));
    EXPECT_EQ(session.backingPixel(top, {22, 30}), white);  // two pixels wide
    ASSERT_TRUE(session.runUntilIdle());
    EXPECT_TRUE(platform::testing::pixelIs(session, top, {20, 30}, inverted(white)));

    // The hide count goes 0, 1, 2 and back to 1, so the caret stays hidden until one more
    // ShowCaret.
    HideCaret(top);
    HideCaret(top);
    ShowCaret(top);
    EXPECT_FALSE(session.caret().visible);  // one hide still outstanding
    EXPECT_EQ(session.backingPixel(top, {20, 30}), white);
    ShowCaret(top);
    EXPECT_TRUE(session.caret().visible);
    ShowCaret(top);  // an extra show does not count below zero
    HideCaret(top);
    EXPECT_FALSE(session.caret().visible);
    ShowCaret(top);

    SetCaretPos(50, 60);
    POINT pos;
    GetCaretPos(&pos);
    EXPECT_EQ(pos.x, 50);
    EXPECT_EQ(session.backingPixel(top, {20, 30}), white);  // nothing left behind
    EXPECT_EQ(session.backingPixel(top, {50, 60}), inverted(white));
    DestroyCaret();
    EXPECT_FALSE(session.caret().exists);
    EXPECT_EQ(session.backingPixel(top, {50, 60}), white);
}

TEST_F(CaretTest, OffThePixelsWhilePaintingAndScrolling) {
    HWND top = frame(0, 0, 300, 200, WS_POPUP | WS_VISIBLE);
    const COLORREF red = RGB(255, 0, 0);
    COLORREF underCaretDuringPaint = 0;
    recorder().handler = [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m != WM_PAINT)
            return std::nullopt;
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        // Read after BeginPaint, which opens the drawing, and before FillRect, which would cover
        // any trace of the caret with red.
        underCaretDuringPaint = session.backingPixel(h, {10, 10});
        HBRUSH b = CreateSolidBrush(red);
        RECT all{0, 0, 300, 200};
        FillRect(dc, &all, b);
        DeleteObject(b);
        EndPaint(h, &ps);
        return 0;
    };
    ASSERT_TRUE(session.runUntilIdle());
    CreateCaret(top, HGDIOBJ(), 4, 4);
    SetCaretPos(10, 10);
    ShowCaret(top);
    // The first run has already painted the window red, so the caret inverts red here, not white.
    ASSERT_EQ(session.backingPixel(top, {10, 10}), inverted(red));

    InvalidateRect(top, nullptr, FALSE);
    ASSERT_TRUE(session.runUntilIdle());
    EXPECT_EQ(underCaretDuringPaint, red);  // taken off before the handler drew
    EXPECT_EQ(session.backingPixel(top, {10, 10}),
              inverted(red));  // and put back on the new pixels

    // Scrolling moves the picture, not the caret: no inverted copy travels with the pixels.
    ScrollWindow(top, 0, 20, nullptr, nullptr);
    // The content of (10, 10) is now 20 lower, where an inverted pixel carried along would show.
    EXPECT_EQ(session.backingPixel(top, {10, 30}), red);
    EXPECT_EQ(session.backingPixel(top, {10, 10}), inverted(red));
    EXPECT_TRUE(session.caret().drawn);
    // A DC on the same window takes it off too, until it is released.
    HDC dc = GetDC(top);
    EXPECT_FALSE(session.caret().drawn);
    ReleaseDC(top, dc);
    EXPECT_TRUE(session.caret().drawn);
}

TEST(CaretBlink, BlinksWhileShown) {
    platform::testing::SessionOptions o;
    o.caretBlinks = true;
    // The option goes in at construction, so this test cannot use the fixture's session.
    platform::testing::Session session(o);
    registerRecordingClass("Rec");
    HWND top = CreateWindow("Rec", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, HWND(), HMENU(),
                            HINSTANCE(), nullptr);
    CreateCaret(top, HGDIOBJ(), 2, 10);
    SetCaretBlinkTime(50);
    ShowCaret(top);
    int changes = 0;
    bool last = session.caret().drawn;
    // Three changes at 50 ms take about 150 ms; 2000 is only the limit for giving up.
    session.runUntil(
        [&] {
            if (session.caret().drawn != last) {
                last = !last;
                ++changes;
            }
            return changes >= 3;
        },
        2000);
    EXPECT_GE(changes, 3);
    HideCaret(top);
    EXPECT_FALSE(session.caret().drawn);
    // Longer than two blink times, so a blink still running would have had its chance to draw.
    session.runFor(120);
    EXPECT_FALSE(session.caret().drawn);  // a hidden caret does not blink
}

}  // namespace
}  // namespace platform::user::test
