// The program's screen on a real X server through the window operations a user does with two
// documents: after each, a screenshot equals the one taken after the program has painted every
// window afresh on cleared backing stores.

#include "e2e/e2e_fixture.h"

// std
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace byteloom::e2e {
namespace {

// Where two screenshots differ: how many pixels, and the box around them.
struct Difference {
    long count = 0;
    int left = 0, top = 0, right = 0, bottom = 0;
    std::string describe() const {
        std::ostringstream out;
        out << count << " pixels within (" << left << ", " << top << ")-(" << right << ", "
            << bottom << ")";
        return out.str();
    }
};

Difference compare(const Image& a, const Image& b) {
    Difference d;
    d.left = a.width;
    d.top = a.height;
    for (int y = 0; y < std::min(a.height, b.height); ++y)
        for (int x = 0; x < std::min(a.width, b.width); ++x)
            if (a.at(x, y) != b.at(x, y)) {
                ++d.count;
                d.left = std::min(d.left, x);
                d.top = std::min(d.top, y);
                d.right = std::max(d.right, x + 1);
                d.bottom = std::max(d.bottom, y + 1);
            }
    return d;
}

class ScreenE2eTest : public E2eTest {
protected:
    void SetUp() override {
        E2eTest::SetUp();
        if (IsSkipped())
            return;
        if (std::string(BYTELOOM_E2E_PROGRAM).empty())
            FAIL() << "the program (target byteloom) is not built";
    }
    void keys(const std::vector<std::string>& chords) {
        focus(m_frame);
        std::vector<std::string> args{"key", "--delay", "60"};
        args.insert(args.end(), chords.begin(), chords.end());
        xdotool(args);
        EXPECT_TRUE(m_peer->waitUntilIdle(m_frame)) << "the keys left the program busy";
    }
    // The screen as shown, against the screen after a repaint of every window. The caret
    // blinks between the two shots, so a difference no larger than one caret is allowed.
    ::testing::AssertionResult showsWhatARepaintDraws() {
        if (!m_peer->waitUntilIdle(m_frame))
            return ::testing::AssertionFailure() << "the program did not go idle";
        std::optional<Image> shown = screenshot(*m_xvfb);
        if (!m_peer->waitUntilIdle(m_frame, true))
            return ::testing::AssertionFailure() << "the repaint did not end";
        std::optional<Image> repainted = screenshot(*m_xvfb);
        if (!shown || !repainted)
            return ::testing::AssertionFailure() << "no screenshot";
        const Difference d = compare(*shown, *repainted);
        if (d.count == 0 || (d.right - d.left <= 12 && d.bottom - d.top <= 24))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "the screen differs from a repaint: " << d.describe();
    }

    unsigned long m_frame = 0;
};

TEST_F(ScreenE2eTest, TwoDocumentsShowWhatARepaintDrawsAfterEveryArrangement) {
    REQUIRE_TOOLS("xdotool", "import");
    std::string first = m_xvfb->writeTemp("one.bin", std::string(5000, 'a'));
    std::string bytes;
    for (int i = 0; i < 3000; ++i) bytes += char('0' + i % 50);
    std::string second = m_xvfb->writeTemp("two.bin", bytes);
    start(BYTELOOM_E2E_PROGRAM, {first});
    m_frame = visibleWindow("Byteloom - \\[one.bin\\]");
    ASSERT_NE(m_frame, 0u);
    focus(m_frame);
    xdotool({"key", "alt+a", "a"});
    unsigned long dialog = visibleWindow("Open");
    ASSERT_NE(dialog, 0u);
    focus(dialog);
    xdotool({"type", "--delay", "10", second});
    xdotool({"key", "Return"});
    ASSERT_NE(visibleWindow("Byteloom - \\[two.bin\\]"), 0u);
    EXPECT_TRUE(showsWhatARepaintDraws()) << "both opened";

    struct Step {
        const char* name;
        std::vector<std::string> keys;
    } steps[] = {
        {"restored from maximised", {"alt+minus", "r"}},
        {"cascaded", {"shift+F5"}},
        {"tiled", {"shift+F4"}},
        {"minimised", {"alt+minus", "n"}},
        {"the icon restored", {"ctrl+F6", "alt+minus", "r"}},
        {"maximised again", {"alt+minus", "x"}},
        {"restored again", {"alt+minus", "r"}},
    };
    for (const Step& step : steps) {
        keys(step.keys);
        EXPECT_TRUE(showsWhatARepaintDraws()) << step.name;
    }
}

// The file-error box of a missing file: up from the bottom of the box through its frame, then
// a margin of background, then the OK button's bottom edge. A box cut short shows the button
// running into the frame.
TEST_F(ScreenE2eTest, MessageBoxShowsItsButtonWhollyInsideIt) {
    REQUIRE_TOOLS("xdotool");
    start(BYTELOOM_E2E_PROGRAM, {m_xvfb->tempDir() + "/missing.bin"});
    ASSERT_NE(visibleWindow("Byteloom"), 0u);
    // The frame and the box share the caption; the box is the smaller one (its width grows
    // with the path it names).
    unsigned long box = 0;
    int boxWidth = 0, boxHeight = 0;
    for (int attempt = 0; attempt < 50 && !box; ++attempt) {
        XvfbSession::Result r =
            tool({"xdotool", "search", "--onlyvisible", "--name", "^Byteloom$"}, {}, 5000);
        std::istringstream ids(r.output);
        int nFound = 0;
        unsigned long smallest = 0;
        int smallestWidth = 0, smallestHeight = 0;
        for (unsigned long id; ids >> id;) {
            std::string geometry = xdotool({"getwindowgeometry", std::to_string(id)});
            int w = 0, h = 0;
            size_t at = geometry.find("Geometry: ");
            if (at == std::string::npos ||
                std::sscanf(geometry.c_str() + at, "Geometry: %dx%d", &w, &h) != 2)
                continue;
            ++nFound;
            if (!smallest || w * h < smallestWidth * smallestHeight) {
                smallest = id;
                smallestWidth = w;
                smallestHeight = h;
            }
        }
        if (nFound >= 2) {
            box = smallest;
            boxWidth = smallestWidth;
            boxHeight = smallestHeight;
        }
        if (!box)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_NE(box, 0u) << "no message box appeared";
    ASSERT_TRUE(m_peer->waitUntilIdle(box)) << "the box was not drawn";
    std::vector<uint32_t> column = m_peer->pixels(box, boxWidth / 2, 0, 1, boxHeight);
    ASSERT_EQ(column.size(), size_t(boxHeight));
    int y = boxHeight - 1;
    while (y > 0 && column[size_t(y)] != 0xFFFFFF) --y;  // the frame
    int margin = 0;
    while (y > 0 && column[size_t(y)] == 0xFFFFFF) {
        --y;
        ++margin;
    }
    const uint32_t edge = column[size_t(y)];
    const int brightness = int(edge >> 16) + int((edge >> 8) & 0xFF) + int(edge & 0xFF);
    EXPECT_GE(margin, 4) << "too little room below the button";
    EXPECT_LT(brightness, 100) << "no dark button edge above the bottom margin";
    EXPECT_GT(y, boxHeight / 2);
}

// Two copies side by side and no window manager: a click on the caption of the one without the
// keyboard gives it the keyboard, and the other one's caption turns inactive.
TEST_F(ScreenE2eTest, AClickMovesTheKeyboardBetweenTwoCopiesAndTheOtherDeactivates) {
    REQUIRE_TOOLS("xdotool");
    auto placeAt = [](const std::string& dir, const char* window) {
        std::filesystem::create_directories(dir + "/byteloom");
        std::ofstream(dir + "/byteloom/BYTELOOM.INI") << "[Byteloom]\nWindow=" << window << "\n";
    };
    placeAt(m_configDir, "20 20 520 420 0");
    const std::string otherConfig = m_xvfb->tempDir() + "/other";
    placeAt(otherConfig, "600 300 1100 700 0");
    start(BYTELOOM_E2E_PROGRAM, {m_xvfb->writeTemp("a.bin", std::string(100, 'a'))});
    unsigned long first = visibleWindow("Byteloom - \\[a.bin\\]");
    ASSERT_NE(first, 0u);
    ChildProcess second =
        launch(*m_xvfb, {BYTELOOM_E2E_PROGRAM, m_xvfb->writeTemp("b.bin", std::string(100, 'b'))},
               {{"XDG_CONFIG_HOME", otherConfig}, {"BYTELOOM_DRIVER", "x11"}});
    unsigned long other = visibleWindow("Byteloom - \\[b.bin\\]");
    ASSERT_NE(other, 0u);
    focus(other);
    ASSERT_TRUE(m_peer->waitUntilIdle(other));
    ASSERT_TRUE(m_peer->waitUntilIdle(first));

    int x = 0, y = 0;
    ASSERT_TRUE(m_peer->rootPosition(first, &x, &y));
    // A point of the caption bar left of its centred title, clear of the system-menu box.
    const int cx = x + 60, cy = y + 10;
    xdotool({"mousemove", std::to_string(cx), std::to_string(cy), "click", "1"});
    std::string focused;
    for (int i = 0; i < 30; ++i) {
        focused = xdotool({"getwindowfocus"});
        if (std::strtoul(focused.c_str(), nullptr, 10) == first)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(std::strtoul(focused.c_str(), nullptr, 10), first) << "the click left the keyboard";
    // The caption colours change on the focus events each copy gets; both must have drawn.
    ASSERT_TRUE(m_peer->waitUntilIdle(first));
    ASSERT_TRUE(m_peer->waitUntilIdle(other));
    int ox = 0, oy = 0;
    ASSERT_TRUE(m_peer->rootPosition(other, &ox, &oy));
    std::vector<uint32_t> clicked = m_peer->pixels(first, 60, 10, 1, 1);
    std::vector<uint32_t> left = m_peer->pixels(other, 60, 10, 1, 1);
    ASSERT_EQ(clicked.size(), 1u);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(clicked[0], 0x000080u) << "the clicked copy's caption is not active";
    EXPECT_EQ(left[0], 0xFFFFFFu) << "the other copy's caption is still active";
    second.stop();
}

// No window manager: a minimised frame stays on the screen as its icon at the bottom, and a
// double click on the icon brings the frame back where it was.
TEST_F(ScreenE2eTest, AMinimisedFrameWithoutAWindowManagerIsAnIconThatRestores) {
    REQUIRE_TOOLS("xdotool");
    start(BYTELOOM_E2E_PROGRAM, {m_xvfb->writeTemp("icon.bin", std::string(100, 'i'))});
    m_frame = visibleWindow("Byteloom - \\[icon.bin\\]");
    ASSERT_NE(m_frame, 0u);
    int x = 0, y = 0;
    ASSERT_TRUE(m_peer->rootPosition(m_frame, &x, &y));
    keys({"alt+space", "n"});
    int ix = 0, iy = 0;
    ASSERT_TRUE(m_peer->rootPosition(m_frame, &ix, &iy));
    EXPECT_NE(visibleWindow("Byteloom - \\[icon.bin\\]", 2000), 0u)
        << "the minimised frame is gone";
    std::optional<Image> shot = screenshot(*m_xvfb);
    ASSERT_TRUE(shot);
    EXPECT_GT(iy, shot->height - 100) << "the icon is not at the bottom of the screen";
    // The icon's picture: something besides one flat colour where it stands.
    std::vector<uint32_t> icon = m_peer->pixels(m_frame, 0, 0, 40, 40);
    ASSERT_FALSE(icon.empty());
    EXPECT_NE(std::count(icon.begin(), icon.end(), icon.front()), long(icon.size()));

    xdotool({"mousemove", std::to_string(ix + 20), std::to_string(iy + 20), "click", "--repeat",
             "2", "--delay", "40", "1"});
    int rx = 0, ry = 0;
    for (int i = 0; i < 30; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ASSERT_TRUE(m_peer->rootPosition(m_frame, &rx, &ry));
        if (rx == x && ry == y)
            break;
    }
    EXPECT_EQ(rx, x);
    EXPECT_EQ(ry, y);
    EXPECT_TRUE(showsWhatARepaintDraws()) << "restored from the icon";
}

}  // namespace
}  // namespace byteloom::e2e
