// One contract, every driver: the same tests run on the headless driver and on the X11
// driver against a private Xvfb (two binaries built from this file, one per host).
//
// Where the drivers differ on purpose, the difference is the host's, not the contract's:
// - Focus: raising a surface gives it the keyboard focus on both, but only X11 reports it
//   with FocusIn/FocusOut events (the server sends them); the headless host has no second
//   program to take the focus, so its focus events come only from the test (hostFocus).
// - Reading a type the owner did not offer: what comes back is the owner's business (xclip
//   answers any target with its data). The platform clipboard reads only offered types.
// - Time: the headless clock is virtual (a timed wait passes at once), X11's is the
//   monotonic wall clock; both move forward by at least a wait's timeout.

#include <gtest/gtest.h>

#include "platform/driver/conformance/conformance_host.h"

// std
#include <cstring>

namespace platform::conformance {
namespace {

class DriverConformance : public testing::Test {
protected:
    void SetUp() override {
        std::string error;
        m_host = makeHost(&error);
        ASSERT_TRUE(m_host) << "cannot make the host: " << error;
    }
    void TearDown() override { m_host.reset(); }

    Driver& driver() { return m_host->driver(); }
    static std::function<bool(const Event&)> ofType(EventType type) {
        return [type](const Event& e) { return e.type == type; };
    }
    // Fills a backing store of the surface's size with one colour.
    static cairo_surface_t* filled(int width, int height, double r, double g, double b) {
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
        cairo_t* cr = cairo_create(s);
        cairo_set_source_rgb(cr, r, g, b);
        cairo_paint(cr);
        cairo_destroy(cr);
        return s;
    }

    std::unique_ptr<Host> m_host;
};

TEST_F(DriverConformance, PresentShowsOnlyTheDamagedRectangles) {
    SurfaceId id = m_host->showFrame("present", RECT{40, 40, 240, 190});
    cairo_surface_t* red = filled(200, 150, 1, 0, 0);
    RECT whole{0, 0, 200, 150};
    driver().present(id, red, &whole, 1);
    cairo_surface_t* blue = filled(200, 150, 0, 0, 1);
    RECT strip{0, 50, 200, 66};
    driver().present(id, blue, &strip, 1);
    EXPECT_EQ(m_host->shownPixel(id, POINT{10, 10}), 0xFF0000u) << "outside the damage";
    EXPECT_EQ(m_host->shownPixel(id, POINT{10, 50}), 0x0000FFu) << "the strip's first row";
    EXPECT_EQ(m_host->shownPixel(id, POINT{199, 65}), 0x0000FFu) << "the strip's last pixel";
    EXPECT_EQ(m_host->shownPixel(id, POINT{10, 66}), 0xFF0000u) << "below the strip";
    cairo_surface_destroy(red);
    cairo_surface_destroy(blue);
}

TEST_F(DriverConformance, ResizedSurfacePresentsAtItsNewSize) {
    SurfaceId id = m_host->showFrame("resize", RECT{0, 0, 100, 80});
    driver().setSurfaceRect(id, RECT{0, 0, 300, 200});
    cairo_surface_t* green = filled(300, 200, 0, 1, 0);
    RECT whole{0, 0, 300, 200};
    // The host may take a moment to apply the size; presenting again after it is what the
    // core does on the Configure that follows.
    for (int i = 0; i < 50 && m_host->shownPixel(id, POINT{299, 199}) != 0x00FF00u; ++i) {
        driver().present(id, green, &whole, 1);
        driver().wait(20);
        driver().pump();
    }
    EXPECT_EQ(m_host->shownPixel(id, POINT{299, 199}), 0x00FF00u);
    cairo_surface_destroy(green);
}

struct KeyCase {
    const char* name;
    KeyStroke stroke;
};

const KeyCase kKeys[] = {
    {"letter", {"a", 'A', "a", 0}},
    {"escape", {"Escape", 0x1B, "\x1b", 0}},
    {"function_key_types_nothing", {"F3", 0x72, "", 0}},
    {"page_down", {"Next", 0x22, "", 0}},
    {"return", {"Return", 0x0D, "\r", 0}},
};

class KeyConformance : public DriverConformance, public testing::WithParamInterface<KeyCase> {};

TEST_P(KeyConformance, KeyGoesToTheFocusedSurfaceWithCodeAndText) {
    const KeyCase& c = GetParam();
    SurfaceId id = m_host->showFrame("keys", RECT{10, 10, 210, 110});
    ASSERT_TRUE(m_host->key(c.stroke, true));
    int vk = c.stroke.vk;
    Event e;
    ASSERT_TRUE(m_host->waitFor(
        [vk](const Event& ev) { return ev.type == EventType::Key && ev.down && ev.vk == vk; }, &e));
    EXPECT_EQ(e.surface, id);
    EXPECT_EQ(e.text, c.stroke.text);
    EXPECT_EQ(e.modifiers & (kModShift | kModControl | kModAlt), 0u);
    EXPECT_TRUE(driver().asyncKeys().down(vk));
    ASSERT_TRUE(m_host->key(c.stroke, false));
    ASSERT_TRUE(m_host->waitFor(
        [vk](const Event& ev) { return ev.type == EventType::Key && !ev.down && ev.vk == vk; },
        &e));
    EXPECT_TRUE(e.text.empty()) << "a release types nothing";
    EXPECT_FALSE(driver().asyncKeys().down(vk));
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyConformance, testing::ValuesIn(kKeys),
                         [](const testing::TestParamInfo<KeyCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(DriverConformance, KeyPressIsInTheAsyncStateBeforeItsEventIsHandedOut) {
    m_host->showFrame("scan", RECT{10, 10, 210, 110});
    constexpr int kEscape = 0x1B;
    EXPECT_EQ(driver().asyncKeys().query(kEscape), 0);
    ASSERT_TRUE(m_host->key({"Escape", kEscape, "\x1b", 0}, true));
    // A long scan pumps without taking events: the press must show all the same, once.
    for (int i = 0; i < 200 && !driver().asyncKeys().down(kEscape); ++i) {
        driver().pump();
        driver().wait(10);
    }
    EXPECT_EQ(driver().asyncKeys().query(kEscape), 0x8001);
    EXPECT_EQ(driver().asyncKeys().query(kEscape), 0x8000);
    ASSERT_TRUE(m_host->key({"Escape", kEscape, "\x1b", 0}, false));
    // The events themselves wait for the message loop.
    EXPECT_TRUE(m_host->waitFor(
        [](const Event& ev) { return ev.type == EventType::Key && ev.vk == 0x1B && ev.down; }));
}

TEST_F(DriverConformance, PointerEventsComeInSurfaceCoordinatesAndFollowAHeldButton) {
    SurfaceId id = m_host->showFrame("pointer", RECT{100, 50, 400, 250});
    ASSERT_TRUE(m_host->pointerTo(POINT{130, 90}));
    Event e;
    ASSERT_TRUE(m_host->waitFor(
        [](const Event& ev) { return ev.type == EventType::Motion && ev.pos.x == 30; }, &e));
    EXPECT_EQ(e.surface, id);
    EXPECT_EQ(e.pos.y, 40);

    ASSERT_TRUE(m_host->leftButton(true));
    ASSERT_TRUE(m_host->waitFor(
        [](const Event& ev) { return ev.type == EventType::Button && ev.down; }, &e));
    EXPECT_EQ(e.surface, id);
    EXPECT_EQ(e.button, MouseButton::Left);
    EXPECT_EQ(e.pos.x, 30);
    EXPECT_TRUE(driver().asyncKeys().down(0x01));

    // While the button is held the surface keeps the pointer, outside it too.
    ASSERT_TRUE(m_host->pointerTo(POINT{20, 10}));
    ASSERT_TRUE(m_host->waitFor(
        [](const Event& ev) { return ev.type == EventType::Motion && ev.pos.x == -80; }, &e));
    EXPECT_EQ(e.surface, id);
    EXPECT_EQ(e.pos.y, -40);
    ASSERT_TRUE(m_host->leftButton(false));
    ASSERT_TRUE(m_host->waitFor(
        [](const Event& ev) { return ev.type == EventType::Button && !ev.down; }, &e));
    EXPECT_EQ(e.surface, id);
    EXPECT_FALSE(driver().asyncKeys().down(0x01));
    EXPECT_EQ(driver().pointerPosition().x, 20);
    EXPECT_EQ(driver().pointerPosition().y, 10);
}

TEST_F(DriverConformance, AnExplicitGrabTakesThePointerAnywhere) {
    SurfaceId id = m_host->showFrame("grab", RECT{100, 50, 400, 250});
    driver().setGrab(id);
    ASSERT_TRUE(m_host->pointerTo(POINT{500, 400}));
    Event e;
    ASSERT_TRUE(m_host->waitFor(
        [](const Event& ev) { return ev.type == EventType::Motion && ev.pos.x == 400; }, &e));
    EXPECT_EQ(e.surface, id);
    EXPECT_EQ(e.pos.y, 350);
    driver().setGrab(0);
}

TEST_F(DriverConformance, PendingMotionIsMergedIntoTheLatestPosition) {
    SurfaceId id = m_host->showFrame("merge", RECT{0, 0, 300, 300});
    ASSERT_TRUE(m_host->pointerTo(POINT{5, 5}));
    ASSERT_TRUE(m_host->waitFor(
        [](const Event& ev) { return ev.type == EventType::Motion && ev.pos.x == 5; }));
    // Several moves before anyone takes events: a position, not a history, arrives.
    for (int x : {50, 60, 70, 80}) ASSERT_TRUE(m_host->pointerTo(POINT{x, 100}));
    m_host->seen.clear();
    Event last;
    ASSERT_TRUE(m_host->waitFor(
        [](const Event& ev) { return ev.type == EventType::Motion && ev.pos.x == 80; }, &last));
    EXPECT_EQ(last.surface, id);
    int motions = 1;
    for (const Event& ev : m_host->seen)
        if (ev.type == EventType::Motion)
            ++motions;
    EXPECT_EQ(motions, 1) << "pending motions were handed out one by one";
}

TEST_F(DriverConformance, CloseRequestArrivesAsClose) {
    SurfaceId id = m_host->showFrame("close", RECT{10, 10, 210, 110});
    ASSERT_TRUE(m_host->requestClose(id));
    Event e;
    ASSERT_TRUE(m_host->waitFor(ofType(EventType::Close), &e));
    EXPECT_EQ(e.surface, id);
}

TEST_F(DriverConformance, DroppedFilesArriveAsPathsAtTheSurfacePosition) {
    SurfaceId id = m_host->showFrame("drop", RECT{200, 100, 500, 300});
    std::optional<Event> e = m_host->drop(id, POINT{220, 130}, {"/tmp/one.bin", "/tmp/two.img"});
    ASSERT_TRUE(e);
    EXPECT_EQ(e->surface, id);
    EXPECT_EQ(e->pos.x, 20);
    EXPECT_EQ(e->pos.y, 30);
    EXPECT_EQ(e->paths, (std::vector<std::string>{"/tmp/one.bin", "/tmp/two.img"}));
}

TEST_F(DriverConformance, ClipboardIsOfferedReadByOthersAndLostToThem) {
    const std::string kPrivate = "application/x-byteloom-binary-data";
    m_host->showFrame("clip", RECT{10, 10, 210, 110});
    std::string block("\x03\x00\x00\x00\x00\xFF\x7F", 7);
    int rendered = 0;
    driver().clipboardClaim({kPrivate, "UTF8_STRING"}, [&](const std::string& mime) {
        ++rendered;
        std::string data = mime == kPrivate ? block : std::string("text");
        return std::optional<std::vector<uint8_t>>(std::vector<uint8_t>(data.begin(), data.end()));
    });
    std::vector<std::string> types = driver().clipboardTypes();
    EXPECT_NE(std::find(types.begin(), types.end(), kPrivate), types.end());
    EXPECT_EQ(m_host->otherProgramReadsClipboard(kPrivate), block);
    EXPECT_EQ(m_host->otherProgramReadsClipboard("UTF8_STRING"), "text");
    EXPECT_FALSE(m_host->otherProgramReadsClipboard("image/png")) << "a type never offered";
    EXPECT_EQ(rendered, 2);

    // Another program takes it: its offer replaces ours, and we read its data.
    ASSERT_TRUE(m_host->otherProgramTakesClipboard("text/plain", "theirs"));
    types = driver().clipboardTypes();
    EXPECT_EQ(std::find(types.begin(), types.end(), kPrivate), types.end());
    std::optional<std::vector<uint8_t>> theirs = driver().clipboardRead("text/plain");
    ASSERT_TRUE(theirs);
    EXPECT_EQ(std::string(theirs->begin(), theirs->end()), "theirs");
}

TEST_F(DriverConformance, WaitKeepsItsTimeoutAndEndsOnAWake) {
    int64_t before = driver().clockNs();
    driver().wait(100);
    EXPECT_GE(driver().clockNs() - before, int64_t(95) * 1000000) << "a wait passes its time";
    driver().wake();
    before = driver().clockNs();
    driver().wait(5000);
    EXPECT_LT(driver().clockNs() - before, int64_t(1000) * 1000000) << "a wake ends the wait";
}

}  // namespace
}  // namespace platform::conformance
