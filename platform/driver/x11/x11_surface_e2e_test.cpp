// Surfaces on a real X server: properties other programs read, presented pixels read back
// by another client, close requests and windows destroyed from outside.

#include "platform/driver/x11/testing/x11_e2e_fixture.h"

// std
#include <cairo.h>
#include <unistd.h>

namespace platform::x11test {
namespace {

uint32_t patternPixel(int x, int y, int salt) {
    return uint32_t((x * 7 + salt) & 0xFF) << 16 | uint32_t((y * 13) & 0xFF) << 8 |
           uint32_t((x ^ y) & 0xFF);
}

// The pattern over the whole surface, or only over `part`.
void fill(cairo_surface_t* surface, int salt, const RECT* part = nullptr) {
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    const RECT all{0, 0, cairo_image_surface_get_width(surface),
                   cairo_image_surface_get_height(surface)};
    const RECT& r = part ? *part : all;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            reinterpret_cast<uint32_t*>(data + y * stride)[x] = patternPixel(x, y, salt);
    cairo_surface_mark_dirty(surface);
}

TEST_F(X11DriverTest, FrameCarriesTitleClassProtocolsAndPid) {
    REQUIRE_TOOLS("xdotool", "xprop");
    SurfaceId id = showFrame("Byteloom \xE2\x80\x93 dump.bin", RECT{40, 30, 340, 230});
    unsigned long found = findWindowByName(*m_xvfb, "Byteloom", pumping());
    ASSERT_EQ(found, m_driver->nativeWindow(id));
    // xprop escapes what its locale cannot show; the caller's locale must not matter.
    std::string props =
        m_xvfb->run({"env", "LC_ALL=C.UTF-8", "xprop", "-id", std::to_string(found)}).output;
    EXPECT_NE(props.find("WM_CLASS(STRING) = \"byteloom\", \"Byteloom\""), std::string::npos)
        << props;
    EXPECT_NE(props.find("_NET_WM_NAME(UTF8_STRING) = \"Byteloom \xE2\x80\x93 dump.bin\""),
              std::string::npos)
        << props;
    EXPECT_NE(props.find("WM_DELETE_WINDOW"), std::string::npos) << props;
    EXPECT_NE(props.find("_NET_WM_PID(CARDINAL) = " + std::to_string(getpid())), std::string::npos)
        << props;
    EXPECT_NE(props.find("_NET_WM_WINDOW_TYPE_NORMAL"), std::string::npos) << props;
    EXPECT_NE(props.find("XdndAware(ATOM)"), std::string::npos) << props;

    SurfaceDesc dialog;
    dialog.kind = SurfaceKind::Dialog;
    dialog.owner = id;
    dialog.rect = RECT{60, 60, 200, 160};
    dialog.title = "Find";
    SurfaceId dialogId = m_driver->createSurface(dialog);
    std::string dialogProps =
        m_xvfb->run({"xprop", "-id", std::to_string(m_driver->nativeWindow(dialogId))}).output;
    char owner[32];
    std::snprintf(owner, sizeof owner, "0x%lx", found);
    EXPECT_NE(dialogProps.find(std::string("WM_TRANSIENT_FOR(WINDOW): window id # ") + owner),
              std::string::npos)
        << dialogProps;
    EXPECT_NE(dialogProps.find("_NET_WM_WINDOW_TYPE_DIALOG"), std::string::npos) << dialogProps;
}

// Through shared memory or plain PutImage; from a backing store the driver made (drawn in
// place) or one the caller made (copied in).
struct PresentCase {
    bool shm;
    bool driversBacking;
};

class PresentTest : public X11DriverTest, public testing::WithParamInterface<PresentCase> {
protected:
    void SetUp() override {
        if (!GetParam().shm)
            setenv("BYTELOOM_X11_NO_SHM", "1", 1);
        else
            unsetenv("BYTELOOM_X11_NO_SHM");
        X11DriverTest::SetUp();
        unsetenv("BYTELOOM_X11_NO_SHM");
    }
};

TEST_P(PresentTest, PixelsReadBackExactlyAndSurviveExposure) {
    REQUIRE_TOOLS("xdotool");
    const auto [shm, driversBacking] = GetParam();
    ASSERT_EQ(m_driver->usesSharedMemory(), shm);
    const int w = 300, h = 200;
    SurfaceId id = showFrame("present", RECT{100, 80, 100 + w, 80 + h});
    unsigned long window = viewable("present");
    ASSERT_NE(window, 0u);
    // The driver's image and the peer's read travel on two connections, so the server may
    // answer the read first: read until the pixels are there or a second has gone by.
    auto readBack = [&](const std::vector<uint32_t>& want) {
        std::vector<uint32_t> got;
        for (int i = 0; i < 100; ++i) {
            got = m_peer->pixels(window, 0, 0, w, h);
            if (got == want)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return got;
    };
    cairo_surface_t* backing = driversBacking
                                   ? m_driver->createBacking(id, w, h)
                                   : cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    ASSERT_NE(backing, nullptr);
    fill(backing, 0);
    RECT all{0, 0, w, h};
    m_driver->present(id, backing, &all, 1);
    std::vector<uint32_t> expected;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) expected.push_back(patternPixel(x, y, 0));
    EXPECT_EQ(readBack(expected), expected);

    // Waiting until the server has read the memory takes the completion from the events,
    // with no round trip of its own.
    const unsigned long requests = m_driver->requestsSent();
    m_driver->prepareToDraw(backing);
    EXPECT_EQ(m_driver->requestsSent(), requests);

    // Only the damaged rectangles change, and only they are copied on the way, if anything is.
    fill(backing, 90);
    RECT damaged[2] = {{10, 20, 50, 36}, {200, 150, 300, 200}};
    const unsigned long long copied = m_driver->presentBytesCopied();
    m_driver->present(id, backing, damaged, 2);
    const unsigned long long damagedBytes = (40 * 16 + 100 * 50) * 4;
    EXPECT_EQ(m_driver->presentBytesCopied() - copied,
              driversBacking ? (shm ? 0 : damagedBytes) : (shm ? 1 : 2) * damagedBytes);
    for (const RECT& rc : damaged)
        for (int y = rc.top; y < rc.bottom; ++y)
            for (int x = rc.left; x < rc.right; ++x)
                expected[size_t(y * w + x)] = patternPixel(x, y, 90);
    EXPECT_EQ(readBack(expected), expected);

    // Rectangles that make one between them (a region's bands split a column) go as one put.
    RECT column[2] = {{250, 10, 270, 100}, {250, 100, 270, 104}};
    const RECT changed{250, 10, 270, 104};
    m_driver->prepareToDraw(backing);
    fill(backing, 60, &changed);
    const unsigned long beforeColumn = m_driver->requestsSent();
    m_driver->present(id, backing, column, 2);
    EXPECT_EQ(m_driver->requestsSent() - beforeColumn, 1u);
    for (int y = 10; y < 104; ++y)
        for (int x = 250; x < 270; ++x) expected[size_t(y * w + x)] = patternPixel(x, y, 60);
    EXPECT_EQ(readBack(expected), expected);
    m_driver->prepareToDraw(backing);
    fill(backing, 90, &changed);
    m_driver->present(id, backing, &changed, 1);
    for (int y = 10; y < 104; ++y)
        for (int x = 250; x < 270; ++x) expected[size_t(y * w + x)] = patternPixel(x, y, 90);

    // Unmapped and mapped again, the window's contents are gone from the server; the driver
    // puts them back from what it was last given: a backing store drawn in place is shown as
    // it is now.
    if (driversBacking)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) expected[size_t(y * w + x)] = patternPixel(x, y, 90);
    m_driver->showSurface(id, false);
    m_driver->showSurface(id, true);
    ASSERT_NE(viewable("present"), 0u);
    waitFor([](const Event&) { return false; }, nullptr, 200);
    EXPECT_EQ(readBack(expected), expected);
    // The driver may go first: the backing store keeps its memory.
    m_driver.reset();
    fill(backing, 5);
    cairo_surface_destroy(backing);
}

INSTANTIATE_TEST_SUITE_P(Transport, PresentTest,
                         testing::Values(PresentCase{true, true}, PresentCase{true, false},
                                         PresentCase{false, true}, PresentCase{false, false}),
                         [](const testing::TestParamInfo<PresentCase>& info) {
                             return std::string(info.param.shm ? "shm" : "plain") +
                                    (info.param.driversBacking ? "_drawnInPlace" : "_copiedIn");
                         });

TEST_F(X11DriverTest, ResizedSurfacePresentsAtItsNewSize) {
    SurfaceId id = showFrame("resize", RECT{0, 0, 100, 100});
    m_driver->setSurfaceRect(id, RECT{50, 60, 450, 360});
    cairo_surface_t* backing = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 400, 300);
    fill(backing, 3);
    RECT all{0, 0, 400, 300};
    m_driver->present(id, backing, &all, 1);
    std::vector<uint32_t> corner;
    for (int i = 0; i < 100; ++i) {  // the image may reach the server after the peer's read
        corner = m_peer->pixels(m_driver->nativeWindow(id), 380, 280, 20, 20);
        if (corner.size() == 400u && corner[399] == patternPixel(399, 299, 3))
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(corner.size(), 400u);
    EXPECT_EQ(corner[0], patternPixel(380, 280, 3));
    EXPECT_EQ(corner[399], patternPixel(399, 299, 3));
    int x = 0, y = 0;
    ASSERT_TRUE(m_peer->rootPosition(m_driver->nativeWindow(id), &x, &y));
    EXPECT_EQ(x, 50);
    EXPECT_EQ(y, 60);
    cairo_surface_destroy(backing);
}

TEST_F(X11DriverTest, WindowManagerCloseRequestArrivesAsClose) {
    SurfaceId id = showFrame("closing", RECT{0, 0, 200, 100});
    m_peer->requestClose(m_driver->nativeWindow(id));
    Event e;
    ASSERT_TRUE(waitFor(ofType(EventType::Close), &e));
    EXPECT_EQ(e.surface, id);
}

TEST_F(X11DriverTest, WindowDestroyedFromOutsideIsClosedAndHarmless) {
    SurfaceId id = showFrame("victim", RECT{0, 0, 200, 100});
    cairo_surface_t* backing = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 200, 100);
    RECT all{0, 0, 200, 100};
    m_driver->present(id, backing, &all, 1);
    unsigned long window = m_driver->nativeWindow(id);
    m_peer->destroyWindow(window);
    Event e;
    ASSERT_TRUE(waitFor(ofType(EventType::Close), &e));
    EXPECT_EQ(e.surface, id);
    EXPECT_EQ(m_driver->nativeWindow(id), 0u);
    // Every call on the dead surface is a quiet no-op.
    m_driver->present(id, backing, &all, 1);
    m_driver->setSurfaceRect(id, RECT{10, 10, 300, 300});
    m_driver->setSurfaceTitle(id, "gone");
    m_driver->setSurfaceState(id, true, false);
    m_driver->raiseSurface(id);
    m_driver->setGrab(id);
    m_driver->showSurface(id, false);
    m_driver->destroySurface(id);
    // And the driver goes on working.
    SurfaceId next = showFrame("survivor", RECT{0, 0, 200, 100});
    fill(backing, 5);
    m_driver->present(next, backing, &all, 1);
    std::vector<uint32_t> px;
    for (int i = 0; i < 100; ++i) {
        px = m_peer->pixels(m_driver->nativeWindow(next), 7, 9, 1, 1);
        if (px.size() == 1u && px[0] == patternPixel(7, 9, 5))
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(px.size(), 1u);
    EXPECT_EQ(px[0], patternPixel(7, 9, 5));
    cairo_surface_destroy(backing);
}

TEST_F(X11DriverTest, MaximisedStateGoesToTheWindowManagerAndComesBack) {
    SurfaceDesc desc;
    desc.rect = RECT{0, 0, 200, 100};
    desc.title = "state";
    SurfaceId id = m_driver->createSurface(desc);
    unsigned long window = m_driver->nativeWindow(id);
    // Before mapping, the state is a property the window manager reads when it maps it.
    m_driver->setSurfaceState(id, true, false);
    // The driver's request and the peer's read travel on two connections: the server may take
    // the read first, so ask again until the property arrives or a second has gone by.
    std::vector<std::string> states;
    for (int i = 0; i < 100 && states.empty(); ++i) {
        states = m_peer->propertyAtoms(window, "_NET_WM_STATE");
        if (states.empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(states, (std::vector<std::string>{"_NET_WM_STATE_MAXIMIZED_VERT",
                                                "_NET_WM_STATE_MAXIMIZED_HORZ"}));
    m_driver->showSurface(id, true);
    waitFor([](const Event&) { return false; }, nullptr, 100);
    // A window manager restores it: the core hears of it through Configure.
    m_peer->setNetWmState(window, {});
    Event e;
    ASSERT_TRUE(waitFor(ofType(EventType::Configure), &e));
    EXPECT_FALSE(e.maximized);
    m_peer->setNetWmState(window, {"_NET_WM_STATE_MAXIMIZED_HORZ", "_NET_WM_STATE_MAXIMIZED_VERT"});
    ASSERT_TRUE(waitFor(ofType(EventType::Configure), &e));
    EXPECT_TRUE(e.maximized);
    EXPECT_EQ(e.rect.right - e.rect.left, 200);
}

}  // namespace
}  // namespace platform::x11test
