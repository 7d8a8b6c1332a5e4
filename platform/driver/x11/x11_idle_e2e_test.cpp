// Cursor changes reach the server lazily: a job that flips to the wait cursor and back for
// every step sends nothing until the program waits, yet a change after a quiet spell shows
// at once. An idle wait sleeps in one poll, and a click with its capture asks the server
// nothing.

#include "platform/driver/x11/testing/x11_e2e_fixture.h"

namespace platform::x11test {
namespace {

TEST_F(X11DriverTest, CursorFlipsCostNoRequestsUntilTheProgramWaits) {
    showFrame("cursor", RECT{10, 10, 210, 110});
    m_driver->wait(60);  // a quiet spell: the next change goes out at once
    m_driver->setCursor(CursorShape::Wait);
    EXPECT_EQ(m_driver->shownCursor(), CursorShape::Wait);

    const unsigned long before = m_driver->requestsSent();
    for (int i = 0; i < 1000; ++i) {
        m_driver->setCursor(CursorShape::Arrow);
        m_driver->setCursor(CursorShape::Wait);
    }
    m_driver->setCursor(CursorShape::IBeam);
    // Each flip sent would cost a request per window; a few may go out should the loop
    // outlast the hold time on a slow machine.
    EXPECT_LT(m_driver->requestsSent() - before, 20u);
    m_driver->wait(0);
    EXPECT_EQ(m_driver->shownCursor(), CursorShape::IBeam) << "waiting shows the last shape";
}

TEST_F(X11DriverTest, TimedWaitWithNothingToDoIsOnePoll) {
    showFrame("idle", RECT{10, 10, 210, 110});
    // Let the map and expose traffic settle first.
    for (int i = 0; i < 5; ++i) {
        m_driver->wait(30);
        m_driver->pump();
        Event e;
        while (m_driver->nextEvent(e)) {
        }
    }
    for (int timeout : {7, 30, 101}) {
        const unsigned long before = m_driver->pollsMade();
        m_driver->wait(timeout);
        // One poll, or two when the kernel ends it early; never a run of polls with 0 near
        // the end.
        EXPECT_LE(m_driver->pollsMade() - before, 2u) << timeout << " ms";
    }
}

TEST_F(X11DriverTest, CaptureDuringAClickRidesOnThePressAndOutlivingItGrabs) {
    REQUIRE_TOOLS("xdotool");
    SurfaceId id = showFrame("click", RECT{100, 100, 300, 200});
    ASSERT_NE(viewable("click"), 0u);
    auto run = [&](std::vector<std::string> argv) {
        ASSERT_EQ(m_xvfb->run(argv, {}, pumping()).status, 0);
    };
    auto button = [](bool down) {
        return [down](const Event& e) { return e.type == EventType::Button && e.down == down; };
    };
    run({"xdotool", "mousemove", "--sync", "150", "150"});
    run({"xdotool", "mousedown", "1"});
    ASSERT_TRUE(waitFor(button(true)));
    unsigned long before = m_driver->requestsSent();
    m_driver->setGrab(id);
    POINT at = m_driver->pointerPosition();
    EXPECT_EQ(m_driver->requestsSent(), before) << "a grab or a pointer query was sent";
    EXPECT_EQ(at.x, 150);
    EXPECT_EQ(at.y, 150);
    run({"xdotool", "mousemove", "--sync", "20", "20"});
    Event e;
    ASSERT_TRUE(waitFor(
        [](const Event& ev) { return ev.type == EventType::Motion && ev.pos.x == -80; }, &e))
        << "the press's grab brings motion outside the window";
    EXPECT_EQ(e.surface, id);
    run({"xdotool", "mouseup", "1"});
    ASSERT_TRUE(waitFor(button(false)));
    before = m_driver->requestsSent();
    m_driver->setGrab(0);
    EXPECT_EQ(m_driver->requestsSent(), before);

    // A capture that stays after the release (a menu opened by a click) grabs when the
    // program next waits, and then keeps the pointer anywhere.
    run({"xdotool", "mousemove", "--sync", "150", "150"});
    run({"xdotool", "mousedown", "1"});
    ASSERT_TRUE(waitFor(button(true)));
    m_driver->setGrab(id);
    run({"xdotool", "mouseup", "1"});
    ASSERT_TRUE(waitFor(button(false)));
    m_driver->wait(0);
    run({"xdotool", "mousemove", "--sync", "500", "400"});
    ASSERT_TRUE(waitFor(
        [](const Event& ev) { return ev.type == EventType::Motion && ev.pos.x == 400; }, &e));
    EXPECT_EQ(e.surface, id);
    EXPECT_EQ(e.pos.y, 300);
    m_driver->setGrab(0);
}

}  // namespace
}  // namespace platform::x11test
