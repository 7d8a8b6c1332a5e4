// The program on a real X server at 192 dpi and at a scale asked for, against the same
// settings at 96 dpi: the window at twice the size and place, the dump at twice the pitch,
// clicks landing on the cell aimed at; and a document narrower than its lines scrolling
// sideways to the caret.

#include "e2e/e2e_fixture.h"

// std
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace byteloom::e2e {
namespace {

bool dark(uint32_t p) {
    return (p >> 16) < 100 && ((p >> 8) & 0xFF) < 100 && (p & 0xFF) < 100;
}

// Where ink runs start along a row band or a column band of a screenshot.
std::vector<int> runStarts(const Image& shot, bool rows, int from, int to, int across0,
                           int across1) {
    std::vector<int> starts;
    bool inRun = false;
    for (int i = from; i < to; ++i) {
        bool ink = false;
        for (int j = across0; j < across1 && !ink; ++j)
            ink = rows ? dark(shot.at(j, i)) : dark(shot.at(i, j));
        if (ink && !inRun)
            starts.push_back(i);
        inRun = ink;
    }
    return starts;
}

struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
};

class HiDpiE2eTest : public E2eTest {
protected:
    HiDpiE2eTest() { m_screen = "2000x1600x24"; }
    void SetUp() override {
        ASSERT_FALSE(std::string(BYTELOOM_E2E_PROGRAM).empty())
            << "the program (target byteloom) is not built";
        E2eTest::SetUp();
    }
    void placeFrame(const std::string& window) {
        std::filesystem::create_directories(m_configDir + "/byteloom");
        std::ofstream(m_configDir + "/byteloom/BYTELOOM.INI")
            << "[Byteloom]\nWindow=" << window << "\n";
    }
    // Starts the program on the file and waits until its document has painted.
    unsigned long startOn(const std::string& path, const std::string& name,
                          const Environment& env = {}) {
        start(BYTELOOM_E2E_PROGRAM, {path}, env);
        unsigned long frame = visibleWindow("Byteloom - \\[" + name + "\\]");
        if (!frame)
            ADD_FAILURE() << "no frame showing " << name << " appeared";
        else
            EXPECT_TRUE(m_peer->waitUntilIdle(frame));
        return frame;
    }
    Geometry geometry(unsigned long frame) {
        Geometry g;
        std::istringstream in(xdotool({"getwindowgeometry", "--shell", std::to_string(frame)}));
        for (std::string line; std::getline(in, line);) {
            const size_t eq = line.find('=');
            if (eq == std::string::npos)
                continue;
            const std::string key = line.substr(0, eq);
            const int value = std::atoi(line.c_str() + eq + 1);
            if (key == "X")
                g.x = value;
            else if (key == "Y")
                g.y = value;
            else if (key == "WIDTH")
                g.width = value;
            else if (key == "HEIGHT")
                g.height = value;
        }
        return g;
    }
    void closeAndWait(unsigned long frame) {
        m_peer->requestClose(frame);
        EXPECT_EQ(waitForExit(), std::optional<int>(0));
    }

    // The dump as the screenshot shows it inside the frame: the top of line 0's ink, the line
    // pitch, and the left of the offset column's first digit and the column pitch (the offset
    // of line 0 is all zeros, so its digits start a cell apart).
    struct Dump {
        int top = 0, pitch = 0, left = 0, cell = 0;
    };
    Dump findDump(const Image& shot, const Geometry& g) {
        // The ink rows of the frame's left strip; the dump lines are the longest evenly spaced
        // chain of them, less whatever above line 0 happens to fall in step (a menu title):
        // lines 0 to 15 all begin with the same six zeros.
        const int x0 = g.x + g.width / 80, x1 = g.x + g.width / 14;
        const std::vector<int> lines =
            longestChain(runStarts(shot, true, g.y, g.y + g.height, x0, x1), 4);
        if (lines.size() < 8)
            return {};
        const int pitch = lines[1] - lines[0];
        auto sameBand = [&](int a, int b) {
            for (int y = 0; y < pitch; ++y)
                for (int x = x0; x < x1; ++x)
                    if (shot.at(x, a + y) != shot.at(x, b + y))
                        return false;
            return true;
        };
        size_t first = 0;
        while (first + 4 < lines.size() && !sameBand(lines[first], lines[first + 4])) ++first;
        Dump d{lines[first], pitch, 0, 0};
        const std::vector<int> digits = longestChain(
            runStarts(shot, false, g.x, g.x + g.width / 3, d.top, d.top + d.pitch * 2 / 3), 3);
        if (digits.size() < 8)
            return d;
        // The same for the offset's zeros, which a frame's edge may fall in step with.
        d.cell = digits[1] - digits[0];
        auto sameCell = [&](int a, int b) {
            for (int y = d.top - 1; y < d.top + d.pitch - 1; ++y)
                for (int x = 0; x < d.cell; ++x)
                    if (shot.at(a + x, y) != shot.at(b + x, y))
                        return false;
            return true;
        };
        size_t zero = 0;
        while (zero + 4 < digits.size() && !sameCell(digits[zero], digits[4])) ++zero;
        d.left = digits[zero];
        return d;
    }

    // The longest chain of equally spaced values of at least minStep apart; of equally long
    // ones, the most closely spaced.
    static std::vector<int> longestChain(const std::vector<int>& values, int minStep) {
        std::vector<int> best;
        for (size_t i = 0; i < values.size(); ++i)
            for (size_t j = i + 1; j < values.size(); ++j) {
                const int step = values[j] - values[i];
                if (step < minStep)
                    continue;
                std::vector<int> chain{values[i]};
                while (std::find(values.begin(), values.end(), chain.back() + step) != values.end())
                    chain.push_back(chain.back() + step);
                if (chain.size() > best.size() ||
                    (chain.size() == best.size() && chain.size() > 1 && step < best[1] - best[0]))
                    best = std::move(chain);
            }
        return best;
    }
};

TEST_F(HiDpiE2eTest, At192DpiTheSameSettingsGiveTwiceTheSizeAndClicksLandWhereAimed) {
    REQUIRE_TOOLS("xdotool", "import", "xprop");
    const std::string bytes = randomBytes(4096, 26);
    std::string path = m_xvfb->writeTemp("scaled.bin", bytes);
    Geometry at96;
    Dump dump96;
    struct Run {
        const char* name;
        bool bXftDpi;  // the screen says 192 dpi
        Environment env;
    } runs[] = {
        {"96 dpi", false, {}},
        {"Xft.dpi 192", true, {}},
        {"BYTELOOM_SCALE=2 at 96 dpi", false, {{"BYTELOOM_SCALE", "2"}}},
    };
    int nRun = 0;
    for (const Run& r : runs) {
        SCOPED_TRACE(r.name);
        const bool bScaled = nRun++ > 0;
        placeFrame("20 10 660 490 0");
        const std::string resources = r.bXftDpi ? "Xft.dpi:\t192\n" : "Xft.dpi:\t96\n";
        ASSERT_EQ(tool({"xprop", "-root", "-f", "RESOURCE_MANAGER", "8s", "-set",
                        "RESOURCE_MANAGER", resources})
                      .status,
                  0);
        unsigned long frame = startOn(path, "scaled.bin", r.env);
        ASSERT_NE(frame, 0u);
        const Geometry g = geometry(frame);
        std::optional<Image> shot = screenshot(*m_xvfb);
        ASSERT_TRUE(shot);
        const Dump dump = findDump(*shot, g);
        ASSERT_GT(dump.pitch, 0) << "no dump lines found";
        ASSERT_GT(dump.cell, 0) << "no offset digits found";
        if (!bScaled) {
            EXPECT_EQ(g.x, 20);
            EXPECT_EQ(g.width, 640);
            EXPECT_EQ(g.height, 480);
            at96 = g;
            dump96 = dump;
        } else {
            EXPECT_EQ(g.x, 2 * at96.x);
            EXPECT_EQ(g.y, 2 * at96.y);
            EXPECT_EQ(g.width, 2 * at96.width);
            EXPECT_EQ(g.height, 2 * at96.height);
            EXPECT_EQ(dump.pitch, 2 * dump96.pitch);
            EXPECT_EQ(dump.cell, 2 * dump96.cell);
            EXPECT_EQ(dump.top - g.y, 2 * (dump96.top - at96.y));
            EXPECT_EQ(dump.left - g.x, 2 * (dump96.left - at96.x));
        }

        // A click on the character of byte 3 of line 2 (a quarter into its cell), then a
        // letter typed there and saved.
        // The character pane starts at column 60.
        const int x = dump.left + (60 + 3) * dump.cell + dump.cell / 4;
        const int y = dump.top + 2 * dump.pitch + dump.pitch / 3;
        focus(frame);
        xdotool({"mousemove", std::to_string(x), std::to_string(y), "click", "1"});
        const char letter = char('P' + nRun);
        xdotool({"type", std::string(1, letter)});
        xdotool({"key", "--delay", "50", "alt+a", "g"});
        EXPECT_TRUE(eventually([&] { return readFile(path) != bytes; })) << "nothing was saved";
        const std::string after = readFile(path);
        ASSERT_EQ(after.size(), bytes.size());
        for (size_t i = 0; i < bytes.size(); ++i)
            EXPECT_EQ(after[i] != bytes[i], i == 2 * 16 + 3)
                << "byte " << i << " (dump at " << dump.left << "," << dump.top << ", cell "
                << dump.cell << " by " << dump.pitch << ", frame at " << g.x << "," << g.y << ")";
        EXPECT_EQ(after[2 * 16 + 3], letter);
        closeAndWait(frame);
        std::ofstream(path, std::ios::binary) << bytes;
    }
}

TEST_F(HiDpiE2eTest, ANarrowDocumentScrollsSidewaysToTheCaret) {
    REQUIRE_TOOLS("xdotool", "import");
    const std::string bytes = randomBytes(4096, 27);
    std::string path = m_xvfb->writeTemp("narrow.bin", bytes);
    // A frame far narrower than a dump line.
    placeFrame("0 0 360 400 0");
    unsigned long frame = startOn(path, "narrow.bin");
    ASSERT_NE(frame, 0u);
    const Geometry g = geometry(frame);
    std::optional<Image> before = screenshot(*m_xvfb);
    ASSERT_TRUE(before);
    const Dump dump = findDump(*before, g);
    ASSERT_GT(dump.cell, 0);

    // End takes the caret to the line's last pair, Tab to its character: both far right.
    focus(frame);
    xdotool({"key", "--delay", "50", "End", "Tab"});
    EXPECT_TRUE(m_peer->waitUntilIdle(frame));
    std::optional<Image> after = screenshot(*m_xvfb);
    ASSERT_TRUE(after);
    // The offset column has gone off the left edge: line 0 no longer shows its zeros there.
    bool bSame = true;
    for (int y = dump.top; y < dump.top + dump.pitch && bSame; ++y)
        for (int x = dump.left; x < dump.left + 8 * dump.cell && bSame; ++x)
            bSame = before->at(x, y) == after->at(x, y);
    EXPECT_FALSE(bSame) << "the view did not scroll sideways";

    // A letter typed goes on the caret's byte, the line's last.
    xdotool({"type", "Q"});
    // A click on the first whole cell in sight, one line down, lands on a byte right of the
    // line's start (the columns are counted from the scroll); Tab takes its character.
    xdotool({"mousemove", std::to_string(dump.left + dump.cell / 4),
             std::to_string(dump.top + dump.pitch + dump.pitch / 3), "click", "1"});
    xdotool({"key", "Tab"});
    xdotool({"type", "R"});
    xdotool({"key", "--delay", "50", "alt+a", "g"});
    EXPECT_TRUE(eventually([&] { return readFile(path)[15] == 'Q'; }))
        << "the typed letter is not on byte 15";
    std::string saved = readFile(path);
    ASSERT_EQ(saved.size(), bytes.size());
    int nChanged = 0, nAt = -1;
    for (int i = 16; i < 32; ++i)
        if (saved[size_t(i)] != bytes[size_t(i)]) {
            ++nChanged;
            nAt = i;
        }
    EXPECT_EQ(nChanged, 1);
    EXPECT_GT(nAt, 16) << "the click took the line's first byte: the scroll was not counted";
    EXPECT_EQ(saved[size_t(nAt < 0 ? 0 : nAt)], 'R');
    closeAndWait(frame);
}

}  // namespace
}  // namespace byteloom::e2e
