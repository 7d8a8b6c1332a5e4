/*
 * Drives the window layer with simulated keyboard, mouse, focus and clock input and checks which
 * messages reach which window. A test builds windows, injects input through session or its host,
 * and lets runUntilIdle or runFor deliver it; it then reads what the recording window procedure
 * logged, or asks for state such as GetFocus. Several tests clear the log after setup, so that
 * exact message counts cover the step under test alone. A test that needs a window to react
 * installs recorder().handler before the input is delivered. Input that is injected but not yet
 * run stays pending, which the type-ahead and async-state tests depend on.
 */
#include "platform/user/test_windows.h"

// platform
#include "platform/user/internal/window.h"

// std

namespace platform::user::test {
namespace {

using ::testing::ElementsAre;

class InputTest : public ::testing::Test, public Fixture {
protected:
    // Gathers the wParam of each WM_CHAR logged for h, in log order, so typed text compares as a
    // list of codes: 'a' is 97 and a euro sign is the single entry 0x20AC.
    std::vector<UINT> chars(HWND h) const {
        std::vector<UINT> out;
        for (const Logged& l : recorder().of(WM_CHAR, h)) out.push_back(UINT(l.wParam));
        return out;
    }
};

// Each of the two messages carries the other window in wParam: the loser is told who gains the
// focus, the gainer who had it. The log is cleared after the first SetFocus, so its own messages
// don't upset the counts of one.
TEST_F(InputTest, FocusMessagesNameTheOtherWindow) {
    HWND top = frame();
    HWND a = child(top, {0, 0, 50, 50});
    HWND b = child(top, {60, 0, 110, 50});
    SetFocus(a);
    recorder().log.clear();
    EXPECT_EQ(SetFocus(b), a);
    auto kill = recorder().of(WM_KILLFOCUS, a);
    auto set = recorder().of(WM_SETFOCUS, b);
    ASSERT_EQ(kill.size(), 1u);
    ASSERT_EQ(set.size(), 1u);
    // The handle is read back from the low 16 bits of wParam, the same width activateWindow uses
    // when it packs a handle into its message parameters.
    EXPECT_EQ(HWND(WORD(kill[0].wParam)), b);
    EXPECT_EQ(HWND(WORD(set[0].wParam)), a);
    EXPECT_EQ(GetFocus(), b);
}

TEST_F(InputTest, KeysTypedAheadGoToTheFocusOfTheirTurn) {
    // Tab moves the focus; the key typed right behind it, before anything ran, belongs to
    // the window that has the focus when it is taken from the queue.
    HWND top = frame();
    HWND a = child(top, {0, 0, 50, 50});
    HWND b = child(top, {60, 0, 110, 50});
    SetFocus(a);
    // The focus moves only while Tab is being dispatched, when x has already been injected. Had x
    // been bound to a window on arrival, it would go to a and the count for b would be 0.
    recorder().handler = [b](HWND hwnd, UINT message, WPARAM wParam,
                             LPARAM) -> std::optional<LRESULT> {
        if (message == WM_KEYDOWN && wParam == VK_TAB)
            SetFocus(b);
        return std::nullopt;
    };
    recorder().log.clear();
    session.press("Tab");
    session.press("x");
    ASSERT_TRUE(session.runUntilIdle());
    recorder().handler = nullptr;
    ASSERT_EQ(recorder().of(WM_KEYDOWN, a).size(), 1u);
    auto atB = recorder().of(WM_KEYDOWN, b);
    ASSERT_EQ(atB.size(), 1u);
    // Key messages carry the virtual-key code, which for a letter is its capital, so an unshifted
    // x arrives as 'X'.
    EXPECT_EQ(atB[0].wParam, WPARAM('X'));
}

TEST_F(InputTest, KeyMessageKeptPastLaterKeysStillTypesItsText) {
    // A program may take several key messages before it translates one: the text goes with
    // the message, not with the last key retrieved.
    HWND top = frame();
    SetFocus(top);
    session.type("\xC3\xA9");  // U+00E9
    session.press("x");
    // Both keys must still be waiting at the host here; otherwise the PeekMessage loop below would
    // not be what retrieves them.
    ASSERT_TRUE(session.host().hostInputPending());
    std::vector<MSG> downs;
    // A peek may come back empty before a key has reached the queue, so the loop retries, but at
    // most 50 times: a lost key fails the size check instead of hanging the test.
    for (int i = 0; i < 50 && downs.size() < 2; ++i) {
        MSG msg;
        if (PeekMessage(&msg, HWND(), WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE))
            downs.push_back(msg);
    }
    ASSERT_EQ(downs.size(), 2u);
    recorder().log.clear();
    // Translation starts only once both messages are out of the queue. If the text were that of
    // the last key retrieved, the first translation would give 'x' instead of 0xE9.
    for (const MSG& down : downs) {
        TranslateMessage(&down);
        ASSERT_TRUE(session.runUntilIdle());
    }
    EXPECT_THAT(chars(top), ElementsAre(0xE9, 'x'));
    // A key message made by the program carries no text of the host's.
    MSG made = downs[0];
    // The copy keeps the key code and the other fields of the first key, so clearing dwKeyText is
    // the one difference that can account for the missing WM_CHAR.
    made.dwKeyText = 0;
    recorder().log.clear();
    TranslateMessage(&made);
    ASSERT_TRUE(session.runUntilIdle());
    EXPECT_TRUE(chars(top).empty());
}

TEST_F(InputTest, KeysWithModifiersAndTheirLParam) {
    HWND top = frame();
    HWND view = child(top, {0, 0, 100, 100});
    SetFocus(view);
    int ctrlDuringEnd = 0;
    // The Ctrl state has to be sampled inside the handler: GetKeyState follows the messages
    // retrieved so far, and by the time runUntilIdle returns, Ctrl's release has been processed
    // too.
    recorder().handler = [&](HWND, UINT m, WPARAM w, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_KEYDOWN && w == VK_END)
            ctrlDuringEnd = GetKeyState(VK_CONTROL);
        return std::nullopt;
    };
    session.press("Ctrl+End");
    ASSERT_TRUE(session.runUntilIdle());
    // GetKeyState returns a 16-bit short. With the top bit set it widens to a negative int, 0x8000
    // becoming 0xFFFF8000, so both the sign test and the mask test hold for a key that is down.
    EXPECT_LT(ctrlDuringEnd, 0);
    EXPECT_TRUE(ctrlDuringEnd & 0x8000);
    EXPECT_GE(GetKeyState(VK_CONTROL), 0);  // released by now
    auto downs = recorder().of(WM_KEYDOWN, view);
    ASSERT_EQ(downs.size(), 2u);
    EXPECT_EQ(downs[0].wParam, WPARAM(VK_CONTROL));
    EXPECT_EQ(downs[1].wParam, WPARAM(VK_END));
    EXPECT_EQ(LOWORD(downs[1].lParam), 1);  // repeat count
    // Bit 30 of lParam is the previous key state: clear on a first press, set on a repeat and on a
    // release. Bit 31, checked on the key-up below, is set for a release.
    EXPECT_FALSE(downs[1].lParam & (1L << 30));
    auto ups = recorder().of(WM_KEYUP, view);
    ASSERT_EQ(ups.size(), 2u);
    EXPECT_TRUE(DWORD(ups[0].lParam) & (1u << 31));
    EXPECT_TRUE(DWORD(ups[0].lParam) & (1u << 30));

    // Auto-repeat: a second press without a release has the previous-state bit.
    recorder().log.clear();
    session.keyDown("Right");
    session.keyDown("Right");
    session.keyUp("Right");
    ASSERT_TRUE(session.runUntilIdle());
    downs = recorder().of(WM_KEYDOWN, view);
    ASSERT_EQ(downs.size(), 2u);
    EXPECT_TRUE(downs[1].lParam & (1L << 30));
}

// F10 is a system key even without Alt, so its message is WM_SYSKEYDOWN with bit 29, the Alt bit,
// clear. Alt+x sets that bit, and Shift+x stays an ordinary key.
TEST_F(InputTest, SystemKeys) {
    HWND top = frame();
    SetFocus(top);
    struct Case {
        const char* chord;
        UINT message;
        bool altBit;
    };
    const Case cases[] = {{"F10", WM_SYSKEYDOWN, false},
                          {"Alt+x", WM_SYSKEYDOWN, true},
                          {"Shift+x", WM_KEYDOWN, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chord);
        recorder().log.clear();
        session.press(c.chord);
        ASSERT_TRUE(session.runUntilIdle());
        bool found = false;
        // The whole log is searched because a chord also logs the modifier's own key messages; the
        // test on wParam passes over those.
        for (const Logged& l : recorder().log)
            if (l.message == c.message && (l.wParam == VK_F10 || l.wParam == 'X')) {
                found = true;
                EXPECT_EQ((l.lParam & (1L << 29)) != 0, c.altBit);
            }
        EXPECT_TRUE(found);
    }
    // Alt+F4 closes the window through the system command.
    session.press("Alt+F4");
    ASSERT_TRUE(session.runUntilIdle());
    EXPECT_FALSE(IsWindow(top));
}

// Control keys type their ASCII codes: Ctrl+c gives 'C' - 64 = 3 and Ctrl+z gives 90 - 64 = 26.
// Delete and F3 type nothing, so they leave no gap in the expected list between 26 and 0xE9.
TEST_F(InputTest, TranslatedCharacters) {
    HWND top = frame();
    SetFocus(top);
    session.type("aB7 ");
    session.press("Tab");
    session.press("Enter");
    session.press("Escape");
    session.press("Backspace");
    session.press("Ctrl+c");
    session.press("Ctrl+z");
    session.press("Delete");
    session.press("F3");
    session.type("\xC3\xA9");  // U+00E9
    // A key with no virtual-key code (another layout, an input method) still types.
    session.host().hostKey(0, true, "\xE2\x82\xAC", 0);  // U+20AC
    session.host().hostKey(0, false, "", 0);
    ASSERT_TRUE(session.runUntilIdle());
    EXPECT_THAT(chars(top), ElementsAre('a', 'B', '7', ' ', 9, 13, 27, 8, 3, 26, 0xE9, 0x20AC));
    // With Alt held the character comes as WM_SYSCHAR instead of WM_CHAR, and in lower case, since
    // it is the translated text and not the key code.
    session.press("Alt+f");
    ASSERT_TRUE(session.runUntilIdle());
    auto sys = recorder().of(WM_SYSCHAR, top);
    ASSERT_EQ(sys.size(), 1u);
    EXPECT_EQ(sys[0].wParam, WPARAM('f'));
}

TEST_F(InputTest, KeyStateOfTheMessageAgainstAsyncState) {
    HWND top = frame();
    SetFocus(top);
    ASSERT_TRUE(session.runUntilIdle());
    session.keyDown("Shift");
    // Not retrieved yet: the current message's state does not have it, the async state does.
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);
    // The host is read every 2 ms of the virtual clock, which each poll moves on by a
    // microsecond: a bounded number of polls must see the key.
    int async = 0;
    // At a microsecond per poll the limit is 100 ms of virtual time, about fifty reads of the
    // host, so a key that never shows up ends the loop and fails the checks.
    for (int polls = 0; !(async & 0x8000) && polls < 100000; ++polls)
        async = GetAsyncKeyState(VK_SHIFT);
    EXPECT_TRUE(async & 0x8000);
    // This must test the value kept from the loop: the call that reports the press also clears the
    // low bit, as the next line shows.
    EXPECT_TRUE(async & 0x0001);                          // pressed since the last call
    EXPECT_FALSE(GetAsyncKeyState(VK_SHIFT) & 0x0001);    // ... and only once
    EXPECT_TRUE(recorder().of(WM_KEYDOWN, top).empty());  // nothing was dispatched meanwhile
    ASSERT_TRUE(session.runUntilIdle());
    EXPECT_LT(GetKeyState(VK_SHIFT), 0);
    session.keyUp("Shift");
    ASSERT_TRUE(session.runUntilIdle());
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);

    // Caps Lock toggles.
    session.press("CapsLock");
    ASSERT_TRUE(session.runUntilIdle());
    // The low bit of GetKeyState is the toggle state, which stays on after the key is released.
    EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, 1);
}

// Another program takes the keyboard while Shift is held: the window is deactivated, its view
// loses the focus and the caret, and Shift no longer counts as down; the keyboard coming back
// activates the window again and hands the focus on.
TEST_F(InputTest, LosingTheHostFocusDeactivatesAndForgetsHeldKeys) {
    HWND top = frame();
    HWND view = child(top, {0, 0, 200, 100});
    // The view owns the caret only while it has the focus. Any other window that gets the focus
    // passes it to the view; that matters on reactivation, because activateWindow sets the focus
    // to the top-level window itself.
    recorder().handler = [view](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (hwnd == view && message == WM_SETFOCUS) {
            CreateCaret(view, HGDIOBJ(), 2, 16);
            ShowCaret(view);
        }
        if (hwnd == view && message == WM_KILLFOCUS)
            DestroyCaret();
        if (hwnd != view && message == WM_SETFOCUS) {
            SetFocus(view);
            return 0;
        }
        return std::nullopt;
    };
    SetActiveWindow(top);
    SetFocus(view);
    session.keyDown("Shift");
    ASSERT_TRUE(session.runUntilIdle());
    ASSERT_LT(GetKeyState(VK_SHIFT), 0);
    ASSERT_TRUE(session.caret().exists);
    recorder().log.clear();

    Window* w = findWindow(top);
    ASSERT_TRUE(w && w->top);
    // No key-up for Shift is injected anywhere in this test, so Shift can read as released below
    // only because losing the host focus cleared it.
    session.host().hostFocus(w->top->surface, false);
    ASSERT_TRUE(session.runUntilIdle());
    EXPECT_EQ(GetActiveWindow(), HWND());
    EXPECT_EQ(GetFocus(), HWND());
    auto nc = recorder().of(WM_NCACTIVATE, top);
    ASSERT_EQ(nc.size(), 1u);
    EXPECT_EQ(nc[0].wParam, WPARAM(FALSE));
    EXPECT_EQ(recorder().of(WM_KILLFOCUS, view).size(), 1u);
    EXPECT_FALSE(session.caret().drawn);
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);
    EXPECT_FALSE(GetAsyncKeyState(VK_SHIFT) & 0x8000);

    recorder().log.clear();
    session.host().hostFocus(w->top->surface, true);
    ASSERT_TRUE(session.runUntilIdle());
    // The handler has to stay installed until the returning focus has been processed, since it is
    // what moves the focus on to the view and creates the caret again.
    recorder().handler = nullptr;
    EXPECT_EQ(GetActiveWindow(), top);
    EXPECT_EQ(GetFocus(), view);
    EXPECT_TRUE(session.caret().exists);
}

TEST_F(InputTest, LongScanSeesEscapeThatArrivesMeanwhile) {
    HWND top = frame();
    SetFocus(top);
    ASSERT_TRUE(session.runUntilIdle());
    // Uses up any earlier pressed-since-last-call bit, so that the loop below can only be answered
    // by the Escape injected next.
    GetAsyncKeyState(VK_ESCAPE);
    session.press("Escape");  // arrives while the program is busy
    bool seen = false;
    // The low bit is polled rather than 0x8000 because press also releases the key: Escape may
    // already be up when the host is read, yet the low bit still records that it went down.
    for (int polls = 0; !seen && polls < 100000; ++polls)
        seen = (GetAsyncKeyState(VK_ESCAPE) & 0x0001) != 0;
    EXPECT_TRUE(seen);
    // The key messages themselves wait for the message loop.
    EXPECT_TRUE(recorder().of(WM_KEYDOWN, top).empty());
    ASSERT_TRUE(session.runUntilIdle());
    EXPECT_EQ(recorder().of(WM_KEYDOWN, top).size(), 1u);
}

TEST_F(InputTest, ClickActivatesAndReachesTheWindowUnderThePointer) {
    HWND first = frame(0, 0, 300, 200);
    HWND second = frame(400, 0, 300, 200);
    HWND inFirst = child(first, {10, 10, 110, 60});
    ASSERT_TRUE(session.runUntilIdle());
    // The frame created last is the active one, so the click on a child of the first frame has to
    // change the activation.
    ASSERT_EQ(GetActiveWindow(), second);
    recorder().log.clear();
    session.click(inFirst, {20, 30});
    ASSERT_TRUE(session.runUntilIdle());
    EXPECT_EQ(GetActiveWindow(), first);
    // The press: hit test, activation, cursor, then the button message itself.
    std::vector<UINT> seen =
        recorder().only({WM_NCHITTEST, WM_MOUSEACTIVATE, WM_SETCURSOR, WM_LBUTTONDOWN}, inFirst);
    const std::vector<UINT> press = {WM_NCHITTEST, WM_MOUSEACTIVATE, WM_SETCURSOR, WM_LBUTTONDOWN};
    // The four messages must appear next to each other and in this order, but anywhere in the log,
    // as other mouse steps such as the release can add hit tests and cursor messages of their own.
    EXPECT_NE(std::search(seen.begin(), seen.end(), press.begin(), press.end()), seen.end());
    EXPECT_EQ(recorder().of(WM_MOUSEACTIVATE, inFirst).size(), 1u);
    auto down = recorder().of(WM_LBUTTONDOWN, inFirst);
    ASSERT_EQ(down.size(), 1u);
    EXPECT_EQ(short(LOWORD(down[0].lParam)), 20);
    EXPECT_EQ(short(HIWORD(down[0].lParam)), 30);
    EXPECT_EQ(down[0].wParam, WPARAM(MK_LBUTTON));
    auto act = recorder().of(WM_ACTIVATE, first);
    ASSERT_FALSE(act.empty());
    // The low word of wParam is the way of activation, which activateWindow passes through from
    // its how argument; a click must give WA_CLICKACTIVE, not WA_ACTIVE.
    EXPECT_EQ(LOWORD(act.back().wParam), WA_CLICKACTIVE);
}

// Windows sends WM_LBUTTONDBLCLK only to classes with the CS_DBLCLKS style; for other classes the
// second press is one more WM_LBUTTONDOWN. Both children get the same gesture, so the class makes
// the difference.
TEST_F(InputTest, DoubleClicksOnlyForClassesThatAskForThem) {
    HWND top = frame(0, 0, 300, 200);
    HWND plain = child(top, {0, 0, 100, 100});
    HWND dbl = child(top, {100, 0, 200, 100}, WS_CHILD | WS_VISIBLE, "RecDbl");
    ASSERT_TRUE(session.runUntilIdle());
    session.doubleClick(session.onScreen(plain, {5, 5}));
    session.doubleClick(session.onScreen(dbl, {5, 5}));
    ASSERT_TRUE(session.runUntilIdle());
    EXPECT_THAT(recorder().only({WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}, plain),
                ElementsAre(WM_LBUTTONDOWN, WM_LBUTTONDOWN));
    EXPECT_THAT(recorder().only({WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}, dbl),
                ElementsAre(WM_LBUTTONDOWN, WM_LBUTTONDBLCLK));
}

TEST_F(InputTest, CaptureKeepsTheMouseDuringADrag) {
    HWND top = frame(100, 100, 300, 200);
    HWND view = child(top, {0, 0, 100, 100});
    recorder().handler = [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (h == view && m == WM_LBUTTONDOWN)
            SetCapture(h);
        if (h == view && m == WM_LBUTTONUP)
            ReleaseCapture();
        return std::nullopt;
    };
    ASSERT_TRUE(session.runUntilIdle());
    POINT start = session.onScreen(view, {50, 50});
    session.mouseDown(start);
    ASSERT_TRUE(session.runUntilIdle());
    EXPECT_EQ(GetCapture(), view);
    // The host must grab the pointer as long as the capture lasts, so that moves outside the
    // top-level window still arrive.
    EXPECT_TRUE(session.host().grab());
    // Outside the view, and outside the whole window, above and to the left of it.
    session.moveTo(session.onScreen(view, {-60, -30}));
    session.mouseUp(session.onScreen(view, {-60, -30}));
    ASSERT_TRUE(session.runUntilIdle());
    auto moves = recorder().of(WM_MOUSEMOVE, view);
    ASSERT_FALSE(moves.empty());
    // Client coordinates are signed 16-bit values: -60 travels as 65476 in the low word, and
    // without the cast to short it would compare as that large positive number.
    EXPECT_EQ(short(LOWORD(moves.back().lParam)), -60);
    EXPECT_EQ(short(HIWORD(moves.back().lParam)), -30);
    EXPECT_EQ(recorder().of(WM_LBUTTONUP, view).size(), 1u);
    EXPECT_FALSE(GetCapture());
    EXPECT_FALSE(session.host().grab());

    // Without capture the same move reaches nothing of ours.
    recorder().log.clear();
    session.moveTo(session.onScreen(view, {-60, -30}));
    ASSERT_TRUE(session.runUntilIdle());
    EXPECT_TRUE(recorder().of(WM_MOUSEMOVE, view).empty());
    POINT cursor;
    GetCursorPos(&cursor);
    // The cursor position follows the pointer even where no window of the program gets the move.
    // The drag began at x = 50 in the view and ends at -60, which is 110 to the left.
    EXPECT_EQ(cursor.x, start.x - 110);
}

TEST_F(InputTest, DisabledWindowsTakeNoInput) {
    HWND top = frame();
    HWND view = child(top, {0, 0, 100, 100});
    SetFocus(view);
    recorder().log.clear();
    // EnableWindow returns whether the window was disabled before the call: false here, and true
    // when it is enabled again below.
    EXPECT_FALSE(EnableWindow(view, FALSE));
    EXPECT_EQ(recorder().of(WM_ENABLE, view).size(), 1u);
    EXPECT_FALSE(GetFocus() == view);
    session.click(view, {10, 10});
    ASSERT_TRUE(session.runUntilIdle());
    EXPECT_TRUE(recorder().of(WM_LBUTTONDOWN, view).empty());
    EXPECT_TRUE(EnableWindow(view, TRUE));
    session.click(view, {10, 10});
    ASSERT_TRUE(session.runUntilIdle());
    EXPECT_EQ(recorder().of(WM_LBUTTONDOWN, view).size(), 1u);
}

TEST_F(InputTest, WheelGoesToTheFocusAndCursorFollowsTheClass) {
    HWND top = frame();
    HWND view = child(top, {0, 0, 100, 100});
    SetFocus(view);
    // The pointer is over the frame at (200, 150), outside the 100 by 100 view, so the view can
    // get the wheel message only through having the focus.
    session.wheel(session.onScreen(top, {200, 150}), -120);
    ASSERT_TRUE(session.runUntilIdle());
    auto wheel = recorder().of(WM_MOUSEWHEEL, view);
    ASSERT_EQ(wheel.size(), 1u);
    EXPECT_EQ(short(HIWORD(wheel[0].wParam)), -120);

    WNDCLASS wc{};
    wc.lpfnWndProc = recordingProc;
    wc.hCursor = LoadCursor(HINSTANCE(), IDC_IBEAM);
    wc.lpszClassName = "Beam";
    RegisterClass(&wc);
    HWND beam = child(top, {0, 100, 100, 150}, WS_CHILD | WS_VISIBLE, "Beam");
    session.moveTo(session.onScreen(beam, {5, 5}));
    ASSERT_TRUE(session.runUntilIdle());
    EXPECT_EQ(session.host().cursor(), CursorShape::IBeam);
    session.moveTo(session.onScreen(view, {5, 5}));
    ASSERT_TRUE(session.runUntilIdle());
    EXPECT_EQ(session.host().cursor(), CursorShape::Arrow);
    // SetCursor returns the cursor it replaces, here the arrow set by the move over the view, and
    // the host shows the new shape at once, without the message loop running.
    EXPECT_EQ(SetCursor(LoadCursor(HINSTANCE(), IDC_WAIT)), LoadCursor(HINSTANCE(), IDC_ARROW));
    EXPECT_EQ(session.host().cursor(), CursorShape::Wait);
}

TEST_F(InputTest, TimersArriveWhenDueAndTimerProcsInstead) {
    HWND top = frame();
    // A timer procedure is a plain function pointer, so the lambda can't capture and has to count
    // in a static. The reset keeps a repeated run of the test in one process from starting at the
    // old count.
    static int procCalls = 0;
    procCalls = 0;
    SetTimer(top, 7, 20, nullptr);
    UINT id = SetTimer(HWND(), 0, 20, [](HWND, UINT, UINT, DWORD) { ++procCalls; });
    EXPECT_NE(id, 0u);
    // The clock is virtual: 150 ms hold exactly the ticks at 20, 40, ... 140 ms.
    session.runFor(150);
    auto ticks = recorder().of(WM_TIMER, top);
    EXPECT_EQ(ticks.size(), 7u);
    EXPECT_EQ(ticks.front().wParam, 7u);
    EXPECT_EQ(procCalls, 7);
    EXPECT_TRUE(KillTimer(top, 7));
    EXPECT_FALSE(KillTimer(top, 7));
    recorder().log.clear();
    // Had the timer survived, these 60 ms, from 150 to 210, would have brought ticks at 160, 180
    // and 200.
    session.runFor(60);
    EXPECT_TRUE(recorder().of(WM_TIMER, top).empty());
    KillTimer(HWND(), id);
}

}  // namespace
}  // namespace platform::user::test

namespace platform::user::test {
namespace {

class OwnedStackingTest : public ::testing::Test, public Fixture {};

// Activating the owner goes through raiseWithOwnedWindows, which raises the owner's surface and
// then stacks its visible, non-minimized owned windows on top. That restacking must leave the
// active window alone.
TEST_F(OwnedStackingTest, AnOwnedWindowStaysAboveItsOwnerWhenTheOwnerIsActivatedAgain) {
    HWND owner = frame(100, 100, 400, 300);
    HWND owned = CreateWindow("Rec", "Owned", WS_POPUP | WS_CAPTION | WS_VISIBLE, 200, 150, 200,
                              150, owner, HMENU(), HINSTANCE(), nullptr);
    HWND other = frame(120, 120, 400, 300);
    ASSERT_TRUE(session.runUntilIdle());
    ASSERT_EQ(GetActiveWindow(), other);
    SetActiveWindow(owner);
    ASSERT_TRUE(session.runUntilIdle());
    // The owner has the keyboard; the owned window, restacked over it, did not take it.
    EXPECT_EQ(GetActiveWindow(), owner);
    // A click where both lie reaches the owned window.
    session.click(owned, POINT{100, 100});
    ASSERT_TRUE(session.runUntilIdle());
    EXPECT_EQ(GetActiveWindow(), owned);
}

TEST_F(OwnedStackingTest, ThePredefinedControlsExistBeforeAnyDialog) {
    HWND top = frame();
    for (const char* cls : {"EDIT", "BUTTON", "STATIC", "LISTBOX"}) {
        // No class is registered by the test itself, so creation succeeds only if these control
        // classes are already there. For a child window the menu argument is the control id, 7.
        HWND h = CreateWindow(cls, "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, top, HMENU(7),
                              HINSTANCE(), nullptr);
        EXPECT_TRUE(IsWindow(h)) << cls;
    }
}

}  // namespace
}  // namespace platform::user::test
