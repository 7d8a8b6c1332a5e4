// Cursor changes reach the server lazily: a job that flips to the wait cursor and back for
// every step sends nothing until the program waits, yet a change after a quiet spell shows
// at once. And an idle wait sleeps in one poll.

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
        EXPECT_EQ(m_driver->pollsMade() - before, 1u) << timeout << " ms";
    }
}

}  // namespace
}  // namespace platform::x11test
