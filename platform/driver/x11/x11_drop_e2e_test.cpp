// Files dropped by an XDND source of our own on a second connection.

#include "platform/driver/x11/testing/x11_e2e_fixture.h"

// std
#include <atomic>

namespace platform::x11test {
namespace {

TEST_F(X11DriverTest, DroppedFilesArriveAsPathsAtSurfacePosition) {
    SurfaceId id = showFrame("drop", RECT{200, 100, 500, 300});
    unsigned long window = m_driver->nativeWindow(id);
    X11Peer::DropResult result;
    std::thread source([&] {
        X11Peer peer(m_xvfb->display());
        result = peer.dragAndDrop(window, 220, 130,
                                  "# two files\r\nfile:///tmp/a%20b.bin\r\nhttp://example.com/x\r\n"
                                  "file://localhost/home/u/%C3%A9.img\r\n");
    });
    Event e;
    bool dropped = waitFor(ofType(EventType::Drop), &e, 6000);
    source.join();
    ASSERT_TRUE(dropped) << result.error;
    EXPECT_EQ(e.surface, id);
    EXPECT_EQ(e.pos.x, 20);
    EXPECT_EQ(e.pos.y, 30);
    EXPECT_EQ(e.paths, (std::vector<std::string>{"/tmp/a b.bin", "/home/u/\xC3\xA9.img"}));
    EXPECT_TRUE(result.accepted);
    EXPECT_TRUE(result.finished);
    EXPECT_TRUE(result.succeeded);
}

TEST_F(X11DriverTest, DropWithoutLocalFilesIsRefused) {
    SurfaceId id = showFrame("drop", RECT{0, 0, 300, 200});
    unsigned long window = m_driver->nativeWindow(id);
    X11Peer::DropResult result;
    std::thread source([&] {
        X11Peer peer(m_xvfb->display());
        result = peer.dragAndDrop(window, 10, 10, "http://example.com/x\r\nfile://far/away\r\n");
    });
    bool dropped = waitFor(ofType(EventType::Drop), nullptr, 1500);
    source.join();
    EXPECT_FALSE(dropped);
    EXPECT_TRUE(result.accepted);  // the list is only read at the drop
    EXPECT_TRUE(result.finished) << result.error;
    EXPECT_FALSE(result.succeeded);
}

// Drag messages that name a window of someone else's (the root here) are not obeyed: nothing
// is converted onto that window and no drop arrives.
TEST_F(X11DriverTest, DragMessagesNamingAnotherWindowAreIgnored) {
    SurfaceId id = showFrame("drop", RECT{0, 0, 300, 200});
    unsigned long window = m_driver->nativeWindow(id);
    X11Peer::DropResult result;
    std::thread source([&] {
        X11Peer peer(m_xvfb->display());
        X11Peer::DragOptions hostile;
        hostile.windowField = peer.rootWindow();
        hostile.dropWithoutStatus = true;
        result = peer.dragAndDrop(window, 10, 10, "file:///etc/passwd\r\n", 1500, hostile);
    });
    bool dropped = waitFor(ofType(EventType::Drop), nullptr, 2000);
    source.join();
    EXPECT_FALSE(dropped);
    EXPECT_EQ(result.requests, 0) << "converted onto window " << result.requestor;
    EXPECT_FALSE(result.accepted);
    EXPECT_FALSE(result.finished);
}

// While one drag is over the window, another client cannot take it over with messages of
// its own: they get no answer, and no drop of theirs arrives.
TEST_F(X11DriverTest, OnlyTheCurrentDragsSourceIsHeard) {
    SurfaceId id = showFrame("drop", RECT{0, 0, 300, 200});
    unsigned long window = m_driver->nativeWindow(id);
    X11Peer first(m_xvfb->display());
    X11Peer::DropResult firstResult, otherResult;
    std::atomic<bool> hanging = false;
    std::thread dragging([&] {
        X11Peer::DragOptions hang;
        hang.drop = false;
        firstResult = first.dragAndDrop(window, 10, 10, "file:///tmp/first\r\n", 3000, hang);
        hanging = true;
    });
    // The driver answers the first drag's position while we pump.
    for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(4);
         !hanging && std::chrono::steady_clock::now() < end;) {
        m_driver->pump();
        m_driver->wait(20);
    }
    dragging.join();
    ASSERT_TRUE(firstResult.accepted) << firstResult.error;
    std::thread other([&] {
        X11Peer peer(m_xvfb->display());
        otherResult = peer.dragAndDrop(window, 20, 20, "file:///tmp/other\r\n", 1500);
    });
    bool dropped = waitFor(ofType(EventType::Drop), nullptr, 2000);
    other.join();
    EXPECT_FALSE(dropped);
    EXPECT_FALSE(otherResult.accepted);
    EXPECT_EQ(otherResult.requests, 0);
}

}  // namespace
}  // namespace platform::x11test
