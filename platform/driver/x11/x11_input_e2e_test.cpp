// Keyboard and pointer input from xdotool, both as XSendEvent (--window) and as XTEST, and
// the async key state that a long scan polls without reading events.

#include "platform/driver/x11/testing/x11_e2e_fixture.h"

// std
#include <atomic>

namespace platform::x11test {
namespace {

// One row of the key table: what xdotool is told to press, and the key-down event that must come
// out of it. KeyTest runs each row through both ways of injecting input.
struct KeyCase {
    const char* name;
    const char* keys;  // xdotool key names
    // The code of the key itself, whatever Shift makes of it: shift+1 is looked for as '1' while
    // its text is "!".
    int vk;            // the key-down event looked for
    // Compared exactly with the event's text. An empty string means the key must type nothing, and
    // ctrl+c is expected to carry the control character 0x03.
    const char* text;
    unsigned modifiers;  // kModNumLock is compared only when asked for here
};

// googletest finds this by argument-dependent lookup. Without it a failing case would print the
// struct's raw bytes.
void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << c.name;
}

// Shift, Control and Alt are compared in every row, so a row has to list each of them that it
// holds down. The names become part of test names and must stay unique, made of letters, digits
// and underscores.
const KeyCase kKeyCases[] = {
    {"ctrl_c", "ctrl+c", 'C', "\x03", kModControl},
    {"escape", "Escape", 0x1B, "\x1b", 0},
    {"f3", "F3", 0x72, "", 0},
    {"shift_a", "shift+a", 'A', "A", kModShift},
    {"shift_1_is_key_1", "shift+1", '1', "!", kModShift},
    {"shift_tab", "shift+Tab", 0x09, "\t", kModShift},
    {"return", "Return", 0x0D, "\r", 0},
    {"backspace", "BackSpace", 0x08, "\b", 0},
    {"delete_types_nothing", "Delete", 0x2E, "", 0},
    {"insert", "Insert", 0x2D, "", 0},
    {"page_down", "Next", 0x22, "", 0},
    {"alt_x", "alt+x", 'X', "x", kModAlt},
    {"keypad_digit", "KP_1", 0x61, "1", kModNumLock},
};

class KeyTest : public X11DriverTest,
                public testing::WithParamInterface<std::tuple<KeyCase, bool>> {};

TEST_P(KeyTest, KeyArrivesWithCodeTextAndModifiers) {
    REQUIRE_TOOLS("xdotool");
    const auto& [c, sendEvent] = GetParam();
    SurfaceId id = showFrame("keys", RECT{10, 10, 210, 110});
    unsigned long window = viewable("keys");
    ASSERT_NE(window, 0u);
    std::string wid = std::to_string(window);
    if (sendEvent) {
        // With --window xdotool sends the event straight to that window, so this branch needs no
        // focus.
        ASSERT_EQ(m_xvfb->run({"xdotool", "key", "--window", wid, c.keys}, {}, pumping()).status,
                  0);
    } else {
        // XTEST input goes to whichever window has the focus, so the focus must have arrived
        // before the key is sent; --sync makes xdotool wait for that.
        ASSERT_EQ(m_xvfb->run({"xdotool", "windowfocus", "--sync", wid}, {}, pumping()).status, 0);
        ASSERT_EQ(m_xvfb->run({"xdotool", "key", c.keys}, {}, pumping()).status, 0);
    }
    Event e;
    // A plain copy for the lambdas below, since C++17 does not let a lambda capture a structured
    // binding such as c.
    int vk = c.vk;
    // Matching on the code passes over the modifier's own key-down: ctrl+c first delivers 0x11,
    // then 'C'.
    ASSERT_TRUE(waitFor(
        [vk](const Event& ev) { return ev.type == EventType::Key && ev.down && ev.vk == vk; }, &e))
        << c.name;
    EXPECT_EQ(e.surface, id);
    EXPECT_EQ(e.text, c.text) << c.name;
    // Num Lock joins the mask only if the row names it. For shift_a a lit Num Lock is masked away
    // and kModShift alone must remain; for keypad_digit the mask has all four bits and the result
    // must be exactly kModNumLock.
    unsigned mask = kModShift | kModControl | kModAlt | (c.modifiers & kModNumLock);
    EXPECT_EQ(e.modifiers & mask, c.modifiers) << c.name;
    Event up;
    // The release must carry the same code as the press, but no text.
    EXPECT_TRUE(waitFor(
        [vk](const Event& ev) { return ev.type == EventType::Key && !ev.down && ev.vk == vk; },
        &up));
    EXPECT_TRUE(up.text.empty());
}

// Thirteen rows times two ways of sending give 26 tests, named like ctrl_c_sendevent and
// ctrl_c_xtest.
INSTANTIATE_TEST_SUITE_P(Keys, KeyTest,
                         testing::Combine(testing::ValuesIn(kKeyCases), testing::Bool()),
                         [](const testing::TestParamInfo<std::tuple<KeyCase, bool>>& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "_sendevent" : "_xtest");
                         });

TEST_F(X11DriverTest, ModifierKeysArriveAsKeysOfTheirOwn) {
    REQUIRE_TOOLS("xdotool");
    showFrame("mods", RECT{10, 10, 210, 110});
    unsigned long window = viewable("mods");
    ASSERT_EQ(
        m_xvfb->run({"xdotool", "windowfocus", "--sync", std::to_string(window)}, {}, pumping())
            .status,
        0);
    ASSERT_EQ(m_xvfb->run({"xdotool", "key", "ctrl+shift+Home"}, {}, pumping()).status, 0);
    std::vector<int> downs;
    // The result is not checked: if a key is missing the wait runs out, and the comparison below
    // shows which codes did arrive. Order counts, as xdotool presses the keys as written: Control
    // 0x11, Shift 0x10, Home 0x24.
    waitFor(
        [&downs](const Event& e) {
            if (e.type == EventType::Key && e.down)
                downs.push_back(e.vk);
            return downs.size() == 3;
        },
        nullptr);
    EXPECT_EQ(downs, (std::vector<int>{0x11, 0x10, 0x24}));
}

TEST_F(X11DriverTest, PointerInputArrivesInSurfaceCoordinates) {
    REQUIRE_TOOLS("xdotool");
    SurfaceId id = showFrame("pointer", RECT{100, 50, 400, 250});
    unsigned long window = viewable("pointer");
    ASSERT_NE(window, 0u);
    std::string wid = std::to_string(window);
    ASSERT_EQ(m_xvfb->run({"xdotool", "mousemove", "--sync", "130", "90"}, {}, pumping()).status,
              0);
    Event e;
    // The window's corner is at 100,50, so the screen position 130,90 must arrive as 30,40.
    ASSERT_TRUE(waitFor(
        [](const Event& ev) { return ev.type == EventType::Motion && ev.pos.x == 30; }, &e));
    EXPECT_EQ(e.surface, id);
    EXPECT_EQ(e.pos.y, 40);

    struct Click {
        const char* button;
        EventType type;
        MouseButton which;
        int wheel;
    };
    // X reports wheel notches as clicks of buttons 4 (up) and 5 (down). They must come as one
    // Wheel event of plus or minus 120; the MouseButton in those two rows is not compared.
    const Click clicks[] = {{"1", EventType::Button, MouseButton::Left, 0},
                            {"2", EventType::Button, MouseButton::Middle, 0},
                            {"3", EventType::Button, MouseButton::Right, 0},
                            {"4", EventType::Wheel, MouseButton::Left, 120},
                            {"5", EventType::Wheel, MouseButton::Left, -120}};
    for (const Click& c : clicks) {
        ASSERT_EQ(m_xvfb->run({"xdotool", "click", c.button}, {}, pumping()).status, 0);
        ASSERT_TRUE(waitFor([&c](const Event& ev) { return ev.type == c.type; }, &e)) << c.button;
        EXPECT_EQ(e.surface, id);
        EXPECT_EQ(e.pos.x, 30);
        EXPECT_EQ(e.pos.y, 40);
        if (c.type == EventType::Button) {
            EXPECT_TRUE(e.down);
            EXPECT_EQ(e.button, c.which) << c.button;
            // Taking the release here keeps the rounds apart. Left in the queue, it would match
            // the next round's wait for a Button event, which expects a press.
            ASSERT_TRUE(waitFor(
                [](const Event& ev) { return ev.type == EventType::Button && !ev.down; }, &e));
            EXPECT_EQ(e.button, c.which);
        } else {
            EXPECT_EQ(e.wheelDelta, c.wheel) << c.button;
        }
    }

    // A shift-click carries the modifier; the button's own state is in the async keys.
    ASSERT_EQ(m_xvfb->run({"xdotool", "keydown", "shift", "mousedown", "1"}, {}, pumping()).status,
              0);
    ASSERT_TRUE(
        waitFor([](const Event& ev) { return ev.type == EventType::Button && ev.down; }, &e));
    EXPECT_EQ(e.modifiers & kModShift, unsigned(kModShift));
    EXPECT_TRUE(m_driver->asyncKeys().down(0x01));
    ASSERT_EQ(m_xvfb->run({"xdotool", "mouseup", "1", "keyup", "shift"}, {}, pumping()).status, 0);
    ASSERT_TRUE(
        waitFor([](const Event& ev) { return ev.type == EventType::Button && !ev.down; }, &e));
    EXPECT_FALSE(m_driver->asyncKeys().down(0x01));

    // Under a grab, motion outside the window still comes to it, in its coordinates.
    m_driver->setGrab(id);
    ASSERT_EQ(m_xvfb->run({"xdotool", "mousemove", "--sync", "20", "10"}, {}, pumping()).status, 0);
    // The grab does not clamp: 20,10 on the screen less the corner 100,50 gives -80,-40.
    ASSERT_TRUE(waitFor(
        [](const Event& ev) { return ev.type == EventType::Motion && ev.pos.x == -80; }, &e));
    EXPECT_EQ(e.surface, id);
    EXPECT_EQ(e.pos.y, -40);
    m_driver->setGrab(0);
    // Unlike event positions, this one is in screen coordinates: 20, not -80.
    EXPECT_EQ(m_driver->pointerPosition().x, 20);
    m_driver->setPointerPosition(POINT{300, 200});
    EXPECT_EQ(m_driver->pointerPosition().y, 200);
}

TEST_F(X11DriverTest, KeyPressedWhileEventsAreNotReadShowsInAsyncState) {
    REQUIRE_TOOLS("xdotool");
    showFrame("scan", RECT{10, 10, 210, 110});
    unsigned long window = viewable("scan");
    std::string wid = std::to_string(window);
    constexpr int kEscape = 0x1B;
    EXPECT_EQ(m_driver->asyncKeys().query(kEscape), 0);
    // Nobody pumps while xdotool runs: the press waits in the socket, as during a scan.
    ASSERT_EQ(m_xvfb->run({"xdotool", "keydown", "--window", wid, "Escape"}).status, 0);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    // The loop polls with down() because query() uses up the "pressed since last asked" bit that
    // is checked next.
    while (!m_driver->asyncKeys().down(kEscape) && std::chrono::steady_clock::now() < deadline)
        m_driver->pump();
    // 0x8000 says the key is down now, 0x0001 that it was pressed since the last query.
    EXPECT_EQ(m_driver->asyncKeys().query(kEscape), 0x8001);
    EXPECT_EQ(m_driver->asyncKeys().query(kEscape), 0x8000);  // the press is reported once
    ASSERT_EQ(m_xvfb->run({"xdotool", "keyup", "--window", wid, "Escape"}).status, 0);
    deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (m_driver->asyncKeys().down(kEscape) && std::chrono::steady_clock::now() < deadline)
        m_driver->pump();
    EXPECT_EQ(m_driver->asyncKeys().query(kEscape), 0);
    // The events themselves are still there for the message loop afterwards.
    Event e;
    EXPECT_TRUE(waitFor(
        [](const Event& ev) { return ev.type == EventType::Key && ev.vk == 0x1B && ev.down; }, &e));
}

TEST_F(X11DriverTest, WakeEndsAWaitAndTimeoutsAreKept) {
    auto start = std::chrono::steady_clock::now();
    m_driver->wait(150);
    auto waited = std::chrono::steady_clock::now() - start;
    // The bound is 10 ms under the 150 asked for, which leaves some room for rounding in the wait.
    EXPECT_GE(waited, std::chrono::milliseconds(140));
    // A wait without a timeout ends only through the wake-up (a broken one hangs the test).
    std::atomic<bool> woken = false;
    // The flag must be set before wake(). The other way round, the main thread could return from
    // its wait, still see false, and wait again with no wake-up left to come.
    std::thread waker([this, &woken] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        woken = true;
        m_driver->wake();
    });
    // Anything else the server sends may end a wait too; the wake-up must end the last one.
    do m_driver->wait(-1);
    while (!woken);
    waker.join();
}

}  // namespace
}  // namespace platform::x11test
