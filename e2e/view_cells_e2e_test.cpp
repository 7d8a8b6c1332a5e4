// The program on a real X server, measured from screenshots: the dump's line pitch (the cell
// height) is the same start after start and is what the settings file records, the mouse
// wheel moves the picture by three lines a notch, and stored placements fit the screen.

#include "e2e/e2e_fixture.h"

// std
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace byteloom::e2e {
namespace {

// The value of a key in the settings text, "" when it is not there.
std::string iniValue(const std::string& ini, const std::string& key) {
    size_t at = ini.find("\n" + key + "=");
    if (at == std::string::npos)
        return {};
    at += key.size() + 2;
    return ini.substr(at, ini.find('\n', at) - at);
}

bool dark(uint32_t p) {
    return (p >> 16) < 100 && ((p >> 8) & 0xFF) < 100 && (p & 0xFF) < 100;
}

// Where dump lines are: a run of rows with dark ink in a strip starts at the same place in
// every line, so the line pitch is the spacing of the longest evenly spaced chain of run starts.
struct Lines {
    int first = -1;  // the first ink row of the first line of the chain
    int pitch = 0;
    int count = 0;
};

Lines findLines(const Image& shot, int x0, int x1, int y0, int y1) {
    std::vector<int> starts;
    bool inRun = false;
    for (int y = std::max(0, y0); y < std::min(shot.height, y1); ++y) {
        bool ink = false;
        for (int x = std::max(0, x0); x < std::min(shot.width, x1) && !ink; ++x)
            ink = dark(shot.at(x, y));
        if (ink && !inRun)
            starts.push_back(y);
        inRun = ink;
    }
    Lines best;
    for (size_t i = 0; i < starts.size(); ++i)
        for (int pitch = 6; pitch <= 64; ++pitch) {
            int count = 1;
            while (std::find(starts.begin(), starts.end(), starts[i] + count * pitch) !=
                   starts.end())
                ++count;
            if (count > best.count)
                best = Lines{starts[i], pitch, count};
        }
    return best;
}

class ViewCellsTest : public E2eTest {
protected:
    void SetUp() override {
        ASSERT_FALSE(std::string(BYTELOOM_E2E_PROGRAM).empty())
            << "the program (target byteloom) is not built";
        E2eTest::SetUp();
    }
    // Starts the program on the file and waits until its document shows maximised.
    unsigned long startOn(const std::string& path, const std::string& name) {
        start(BYTELOOM_E2E_PROGRAM, {path});
        unsigned long frame = visibleWindow("Byteloom - \\[" + name + "\\]");
        if (!frame)
            ADD_FAILURE() << "no frame showing " << name << " appeared";
        return frame;
    }
    // The dump lines in the frame's top-left strip: the offset column and beyond.
    Lines measure(unsigned long frame, int stripWidth) {
        int fx = 0, fy = 0;
        EXPECT_TRUE(m_peer->rootPosition(frame, &fx, &fy));
        EXPECT_TRUE(m_peer->waitUntilIdle(frame)) << "the document did not finish painting";
        std::optional<Image> shot = screenshot(*m_xvfb);
        EXPECT_TRUE(shot);
        if (!shot)
            return {};
        m_shot = std::move(*shot);
        m_x0 = fx + 6;
        m_x1 = fx + 6 + stripWidth;
        return findLines(m_shot, m_x0, m_x1, fy, fy + 900);
    }
    void closeAndWait(unsigned long frame) {
        m_peer->requestClose(frame);
        EXPECT_EQ(waitForExit(), std::optional<int>(0));
    }

    Image m_shot;
    int m_x0 = 0;
    int m_x1 = 0;
};

TEST_F(ViewCellsTest, TheCellIsTheSameOnTwoConsecutiveStarts) {
    REQUIRE_TOOLS("xdotool", "import");
    std::string path = m_xvfb->writeTemp("cells.bin", randomBytes(4096, 7));
    const std::string ini = m_configDir + "/byteloom/BYTELOOM.INI";
    int pitches[2] = {};
    std::string sizes[2], fonts[2];
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "first start, no settings" : "second start");
        unsigned long frame = startOn(path, "cells.bin");
        ASSERT_NE(frame, 0u);
        Lines lines = measure(frame, 30);
        EXPECT_GE(lines.count, 10) << "no dump lines found on the screen";
        pitches[run] = lines.pitch;
        closeAndWait(frame);
        std::string text = readFile(ini);
        sizes[run] = iniValue(text, "Size");
        fonts[run] = iniValue(text, "Font");
    }
    EXPECT_EQ(pitches[1], pitches[0]);
    EXPECT_EQ(sizes[0], std::to_string(pitches[0])) << "the stored size is the cell shown";
    EXPECT_EQ(sizes[1], sizes[0]);
    EXPECT_EQ(fonts[1], fonts[0]);
}

TEST_F(ViewCellsTest, TheWheelMovesThePictureThreeLinesANotch) {
    REQUIRE_TOOLS("xdotool", "import");
    std::string path = m_xvfb->writeTemp("wheel.bin", randomBytes(65536, 8));
    unsigned long frame = startOn(path, "wheel.bin");
    ASSERT_NE(frame, 0u);
    focus(frame);
    // The offset column and the first few pairs: every line differs from every other.
    Lines before = measure(frame, 200);
    ASSERT_GE(before.count, 16);
    const Image top = m_shot;
    const int d = before.pitch;

    // The rows of lines [from, from + n) of one screenshot against those of another.
    auto same = [&](const Image& a, int fromA, const Image& b, int fromB, int n) {
        for (int y = 0; y < n * d; ++y)
            for (int x = m_x0; x < m_x1; ++x)
                if (a.at(x, before.first + fromA * d + y) != b.at(x, before.first + fromB * d + y))
                    return false;
        return true;
    };

    xdotool({"mousemove", std::to_string(m_x0 + 100), std::to_string(before.first + 5 * d)});
    xdotool({"click", "5"});
    measure(frame, 200);
    const Image down = m_shot;
    EXPECT_FALSE(same(down, 1, top, 1, 8)) << "the wheel did not scroll";
    EXPECT_TRUE(same(down, 0, top, 3, 8)) << "one notch down is three lines";

    xdotool({"click", "4"});
    measure(frame, 200);
    // Line 0 holds the caret, which blinks.
    EXPECT_TRUE(same(m_shot, 1, top, 1, 8)) << "one notch up comes back";
    closeAndWait(frame);
}

// On the 1280 by 1024 Xvfb screen, with no window manager to move anything.
TEST_F(ViewCellsTest, StoredPlacementsFitTheScreen) {
    REQUIRE_TOOLS("xdotool");
    struct Row {
        const char* name;
        const char* szWindow;
        const char* szGeometry;  // as xdotool reports it
    };
    const Row rows[] = {
        {"kept", "100 50 900 650 0", "Position: 100,50 (screen: 0)\n  Geometry: 800x600"},
        {"huge-held-to-the-screen", "0 0 30000 30000 0",
         "Position: 0,0 (screen: 0)\n  Geometry: 1280x1024"},
        {"larger-than-the-old-default-screen", "100 20 1300 1000 0",
         "Position: 80,20 (screen: 0)\n  Geometry: 1200x980"},
        {"off-screen-comes-back", "-5000 -5000 -4000 -4000 0",
         "Position: 0,0 (screen: 0)\n  Geometry: 1000x1000"},
    };
    std::string path = m_xvfb->writeTemp("placed.bin", randomBytes(100, 9));
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        std::filesystem::create_directories(m_configDir + "/byteloom");
        std::ofstream(m_configDir + "/byteloom/BYTELOOM.INI")
            << "[Byteloom]\nWindow=" << r.szWindow << "\n";
        unsigned long frame = startOn(path, "placed.bin");
        ASSERT_NE(frame, 0u);
        std::string geometry = xdotool({"getwindowgeometry", std::to_string(frame)});
        EXPECT_NE(geometry.find(r.szGeometry), std::string::npos) << geometry;
        closeAndWait(frame);
    }
}

}  // namespace
}  // namespace byteloom::e2e
