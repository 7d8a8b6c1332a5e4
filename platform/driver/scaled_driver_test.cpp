// The scale: how it is chosen, and what a scaled driver hands the host and the window system.

#include "platform/driver/scaled_driver.h"

// platform
#include "platform/driver/headless/headless_driver.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// Checks the choice of scale from a table, then runs a driver at scale 2 over a headless host. The
// fixture keeps hold of both ends: a test acts on one side and reads the result on the other, so
// each conversion is compared with plain device numbers. Drawing is checked down to single host
// pixels, and input is injected at odd device positions, where the rounding shows.
TEST(ChooseScale, OverridesComeFirstThenTheHostsDpi) {
    struct Row {
        const char* name;
        const char* byteloom;
        const char* gdk;
        int dpi;
        int scale;
        bool warns;
    } rows[] = {
        {"96 dpi", nullptr, nullptr, 96, 1, false},
        {"just below 144", nullptr, nullptr, 143, 1, false},
        {"144", nullptr, nullptr, 144, 2, false},
        {"192", nullptr, nullptr, 192, 2, false},
        {"239", nullptr, nullptr, 239, 2, false},
        {"240", nullptr, nullptr, 240, 3, false},
        {"480", nullptr, nullptr, 480, 3, false},
        {"ours over the dpi", "1", nullptr, 192, 1, false},
        {"ours over gdk", "3", "2", 96, 3, false},
        {"gdk over the dpi", nullptr, "2", 96, 2, false},
        {"gdk one at 192", nullptr, "1", 192, 1, false},
        {"empty is unset", "", "", 192, 2, false},
        {"ours with blanks after", "2 ", nullptr, 96, 2, false},
        {"ours not a number falls to gdk", "big", "2", 96, 2, true},
        {"ours zero falls to the dpi", "0", nullptr, 192, 2, true},
        {"ours too large", "9", nullptr, 96, 1, true},
        {"ours fractional", "1.5", nullptr, 96, 1, true},
        {"gdk negative", nullptr, "-2", 96, 1, true},
    };
    for (const Row& r : rows) {
        // Names the row in a failure message; the EXPECT checks let the remaining rows run.
        SCOPED_TRACE(r.name);
        // Fresh for each row, because chooseScale writes only into an empty string.
        std::string warning;
        EXPECT_EQ(chooseScale(r.byteloom, r.gdk, r.dpi, &warning), r.scale);
        EXPECT_EQ(!warning.empty(), r.warns) << warning;
    }
}

// A 2000 by 1500 host at 192 dpi under a scale of 2, which makes a logical screen of 1000 by 750
// at 96 dpi.
class ScaledDriverTest : public ::testing::Test {
protected:
    ScaledDriverTest() {
        HeadlessOptions options;
        options.screen = SIZE{2000, 1500};
        options.dpi = 192;
        auto host = std::make_unique<HeadlessDriver>(options);
        // Taken before the move, which leaves the local pointer null. m_driver owns the host from
        // then on, so m_host is valid only while m_driver lives.
        m_host = host.get();
        m_driver = std::make_unique<ScaledDriver>(std::move(host), 2);
    }
    HeadlessDriver* m_host;
    std::unique_ptr<ScaledDriver> m_driver;
};

TEST_F(ScaledDriverTest, TheHostSeesDevicePixelsAndTheCoreLogicalOnes) {
    EXPECT_EQ(m_driver->scale(), 2);
    EXPECT_EQ(m_driver->screenSize().cx, 1000);
    EXPECT_EQ(m_driver->screenSize().cy, 750);
    EXPECT_EQ(m_driver->dpi(), 96);

    SurfaceDesc desc;
    desc.rect = RECT{10, 20, 110, 70};
    SurfaceId id = m_driver->createSurface(desc);
    // The scaled driver returns the host's own surface id, so the same id finds the surface on
    // both sides.
    const RECT& onHost = m_host->surface(id)->desc.rect;
    EXPECT_EQ(onHost.left, 20);
    EXPECT_EQ(onHost.top, 40);
    EXPECT_EQ(onHost.right, 220);
    EXPECT_EQ(onHost.bottom, 140);
    m_driver->setSurfaceRect(id, RECT{0, 0, 50, 30});
    EXPECT_EQ(m_host->surface(id)->desc.rect.right, 100);
    EXPECT_EQ(m_host->surface(id)->desc.rect.bottom, 60);

    // The backing store is device-sized and draws in logical units.
    cairo_surface_t* backing = m_driver->createBacking(id, 50, 30);
    EXPECT_EQ(cairo_image_surface_get_width(backing), 100);
    EXPECT_EQ(cairo_image_surface_get_height(backing), 60);
    // Red covers the whole store, then blue fills the logical pixel (10, 5), which is device
    // columns 20 and 21 in rows 10 and 11.
    cairo_t* cr = cairo_create(backing);
    cairo_set_source_rgb(cr, 1, 0, 0);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0, 0, 1);
    cairo_rectangle(cr, 10, 5, 1, 1);
    cairo_fill(cr);
    cairo_destroy(cr);
    // Presenting the logical pixel puts its four device pixels on the host's screen.
    m_host->showSurface(id, true);
    // Logical damage, which present doubles to 100 by 60. The surface was moved to the origin
    // above, so its device pixels and the screen's have the same coordinates.
    RECT rc{0, 0, 50, 30};
    m_driver->present(id, backing, &rc, 1);
    for (POINT p : {POINT{20, 10}, POINT{21, 10}, POINT{20, 11}, POINT{21, 11}})
        EXPECT_EQ(m_host->screenPixel(p), RGB(0, 0, 255)) << p.x << "," << p.y;
    // One device pixel beyond the blue square on each side is still pure red: the edges fall on
    // whole device pixels, so nothing is blended.
    for (POINT p : {POINT{19, 10}, POINT{22, 10}, POINT{20, 9}, POINT{20, 12}})
        EXPECT_EQ(m_host->screenPixel(p), RGB(255, 0, 0)) << p.x << "," << p.y;
    // The caller of createBacking holds the reference and drops it here.
    cairo_surface_destroy(backing);
}

// Clicks on the host come back as logical positions within the surface. Its device area runs from
// 20 up to but not including 220, so 219 is the last pixel inside and must map to 99, not 100.
TEST_F(ScaledDriverTest, InputIsDividedRoundingTowardsTheTopLeft) {
    SurfaceDesc desc;
    desc.rect = RECT{10, 10, 110, 110};
    SurfaceId id = m_driver->createSurface(desc);
    m_host->showSurface(id, true);
    m_host->raiseSurface(id);
    struct Row {
        POINT host;  // screen, device pixels
        POINT pos;   // surface, logical
    } rows[] = {{{20, 20}, {0, 0}}, {{21, 21}, {0, 0}}, {{22, 23}, {1, 1}}, {{219, 219}, {99, 99}}};
    for (const Row& r : rows) {
        m_host->hostButton(r.host, MouseButton::Left, true, 0);
        m_host->hostButton(r.host, MouseButton::Left, false, 0);
        m_driver->pump();
        Event e;
        // ASSERT ends the test here, since the checks after it read e.
        ASSERT_TRUE(m_driver->nextEvent(e));
        EXPECT_EQ(e.type, EventType::Button);
        EXPECT_EQ(e.pos.x, r.pos.x) << r.host.x;
        EXPECT_EQ(e.pos.y, r.pos.y) << r.host.y;
        // Takes the second event of the click, so that the next row starts with its own press.
        ASSERT_TRUE(m_driver->nextEvent(e));
        // The pointer is in screen coordinates and the surface starts at logical 10: device 219
        // reads as 109, which is 10 + 99.
        EXPECT_EQ(m_driver->pointerPosition().x, 10 + r.pos.x);
    }
    // A host that moves or resizes the surface to odd device pixels: the place rounds down,
    // the size up, each on its own, so that multiplying back keeps the size.
    m_host->setSurfaceRect(id, RECT{21, 41, 221, 142});
    // The rectangle above went straight to the host; through m_driver its edges would be doubled
    // and could not be odd.
    m_host->hostState(id, false, false);
    m_driver->pump();
    Event e;
    ASSERT_TRUE(m_driver->nextEvent(e));
    ASSERT_EQ(e.type, EventType::Configure);
    EXPECT_EQ(e.rect.left, 10);
    EXPECT_EQ(e.rect.top, 20);
    EXPECT_EQ(e.rect.right, 110);
    // The height of 101 device pixels rounds up to 51, added to the top of 20.
    EXPECT_EQ(e.rect.bottom, 71);
    // Keys pass with the host's key state.
    m_host->hostKey(0x41, true, "a", 0);
    m_driver->pump();
    // asyncKeys returns the host's own object, so the state is visible after the pump without
    // taking an event.
    EXPECT_TRUE(m_driver->asyncKeys().down(0x41));
}

}  // namespace
}  // namespace platform
