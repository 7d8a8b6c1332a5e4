#pragma once
// A headless session for tests: the window system on a virtual screen, driven the way a user
// drives it (keys by name, text, clicks and drags at window positions) and read the way a user
// sees it (pixels, caret, focus, the window tree, beeps).
//
// Input goes into the host's queue and is taken by whatever message loop runs next, modal
// loops included: to answer a box that a call will open, queue the key before the call.

#include "platform/driver/headless/headless_driver.h"
#include "platform/driver/scaled_driver.h"
#include "platform/user/user.h"

// std
#include <functional>
#include <string>
#include <vector>

namespace platform::testing {

struct SessionOptions {
    SIZE screen{1024, 768};
    int dpi = 96;
    // The caret blinks in real time, which would make pixel reads depend on the clock.
    bool caretBlinks = false;
    bool windowManager = true;      // false: a screen where nothing shows minimised windows
    bool hostReadsBacking = false;  // see HeadlessOptions
    // Device pixels per logical pixel: the host's screen and DPI are this many times the
    // logical ones above. Everything a test passes or reads stays logical, except the host's
    // own images (screenshots), which are device pixels.
    int scale = 1;
};

struct CaretState {
    bool exists = false;
    HWND owner;
    POINT pos{0, 0};
    SIZE size{0, 0};
    bool visible = false;  // shown (hide count 0); it may be in the off phase of a blink
    int hideCount = 0;
    bool drawn = false;  // inverted on the backing store now
};

class Session {
public:
    explicit Session(const SessionOptions& options = {});
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    HeadlessDriver& host() { return *m_host; }
    int scale() const { return m_scale; }

    // Starts a program: its start-up function, or an application object's InitInstance
    // (its PreTranslateMessage then sees every message the session dispatches).
    bool start(const std::function<bool()>& startUp);
    template <class App>
    bool startApp(App& app) {
        if constexpr (requires(App & a, MSG * m) { a.PreTranslateMessage(m); })
            m_preTranslate = [&app](MSG* m) { return bool(app.PreTranslateMessage(m)); };
        return bool(app.InitInstance());
    }

    // Runs the message loop until nothing is posted, no input waits and nothing needs
    // painting; timers that are not due yet do not count. False (and a test failure) when
    // it does not settle within maxMessages.
    bool runUntilIdle(int maxMessages = 100000);
    // Runs the loop for a while in real time, timers included.
    void runFor(int milliseconds);
    // Runs until cond holds (checked between messages) or the time is up.
    bool runUntil(const std::function<bool()>& cond, int timeoutMs);
    bool quitReceived() const { return m_quit; }
    int quitCode() const { return m_quitCode; }

    // Keyboard. A chord is modifiers and one key joined by '+': "Ctrl+End", "Shift+Right",
    // "Alt+F4", "F10", "a", "Escape". press() presses and releases it.
    void press(const std::string& chord);
    void keyDown(const std::string& key);
    void keyUp(const std::string& key);
    // Types text as key presses (Shift for capitals and shifted symbols).
    void type(const std::string& utf8);

    // Mouse, at screen coordinates or at a point of a window (client or window-relative).
    POINT onScreen(HWND hwnd, POINT client) const;
    POINT onScreenWindow(HWND hwnd, POINT windowRelative) const;
    void moveTo(POINT screen);
    void mouseDown(POINT screen, MouseButton button = MouseButton::Left);
    void mouseUp(POINT screen, MouseButton button = MouseButton::Left);
    void click(POINT screen, MouseButton button = MouseButton::Left);
    void doubleClick(POINT screen);
    void drag(POINT from, POINT to, int steps = 4);
    void wheel(POINT screen, int delta);
    void click(HWND hwnd, POINT client) { click(onScreen(hwnd, client)); }

    // What the user sees.
    COLORREF screenPixel(POINT screen) const;
    COLORREF pixel(HWND hwnd, POINT client) const { return screenPixel(onScreen(hwnd, client)); }
    // A window's backing store at client coordinates: what has been drawn, presented or not.
    COLORREF backingPixel(HWND hwnd, POINT client) const;
    bool saveScreenshot(const std::string& path) const;
    std::string surfaceTitle(HWND topLevel) const;
    // The host asks to close a top-level window, as a window manager's close box does.
    void requestClose(HWND topLevel);
    // The host takes the keyboard focus from a top-level window (another program's window
    // comes to the front), or gives it back.
    void hostFocus(HWND topLevel, bool in);

    CaretState caret() const;
    HWND focus() const { return GetFocus(); }
    HWND capture() const { return GetCapture(); }
    HWND active() const { return GetActiveWindow(); }
    // One line per window, indented by depth: class, text, rectangle, flags.
    std::string windowTree() const;
    const std::vector<UINT>& beeps() const { return m_host->beeps(); }

private:
    POINT onHost(POINT screen) const;
    void sendKey(const std::string& key, bool down);
    unsigned modifiers() const;
    void dispatch(MSG& msg);

    int m_scale = 1;
    HeadlessDriver* m_host = nullptr;
    std::function<bool(MSG*)> m_preTranslate;
    bool m_shift = false, m_ctrl = false, m_alt = false;
    unsigned m_buttons = 0;
    bool m_quit = false;
    int m_quitCode = 0;
};

// Parses one key name ("End", "a", "F10", "Shift"); 0 when unknown.
int virtualKeyOf(const std::string& name);

}  // namespace platform::testing

// gtest helpers with readable failures: EXPECT_TRUE(pixelIs(session, hwnd, {x, y}, RGB(...))).
#include <gtest/gtest.h>

namespace platform::testing {

std::string colorName(COLORREF color);
::testing::AssertionResult pixelIs(const Session& session, HWND hwnd, POINT client,
                                   COLORREF expected);
::testing::AssertionResult screenPixelIs(const Session& session, POINT screen, COLORREF expected);
// Settles the session, then paints every window again on cleared backing stores and compares
// the screen with what it showed before: a difference is a pixel that was left stale, or one
// that no paint produced. The failure names the differing area; with BYTELOOM_TEST_SHOTS set
// to a directory, both screens are saved there as PNG files named after the test.
::testing::AssertionResult screenIsFullRepaint(Session& session);

}  // namespace platform::testing
