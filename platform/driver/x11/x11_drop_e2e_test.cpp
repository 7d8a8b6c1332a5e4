// Files dropped by an XDND source of our own on a second connection.

#include "platform/driver/x11/testing/x11_e2e_fixture.h"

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

}  // namespace
}  // namespace platform::x11test
