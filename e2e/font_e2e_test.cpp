// The display font chosen by keys in the font dialog on a real X server, and the same font
// again after a restart: the character cell measured from the screen both times.

#include "e2e/e2e_fixture.h"

// std
#include <fstream>
#include <map>
#include <sstream>

namespace byteloom::e2e {
namespace {

// The frame's place, so that the dump is where the measurement looks.
constexpr const char* kSettings = "[Byteloom]\nWindow=0 0 900 700 0\n";
// Inside the view of a maximised document in that frame, whatever the font: below the
// caption and menu bar, right of the offset column, above the status line.
constexpr int kLeft = 160, kRight = 560, kTop = 90, kBottom = 560;

bool dark(uint32_t rgb) {
    return ((rgb >> 16) & 0xFF) + ((rgb >> 8) & 0xFF) + (rgb & 0xFF) < 3 * 100;
}

// Starts of the runs of true in a profile.
std::vector<int> runStarts(const std::vector<bool>& profile) {
    std::vector<int> starts;
    for (size_t i = 0; i < profile.size(); ++i)
        if (profile[i] && (i == 0 || !profile[i - 1]))
            starts.push_back(int(i));
    return starts;
}

// The commonest difference between run starts (after the first, which the edge may cut).
int period(const std::vector<int>& starts, bool smallest) {
    std::map<int, int> count;
    for (size_t i = 2; i < starts.size(); ++i) ++count[starts[i] - starts[i - 1]];
    if (count.empty())
        return 0;
    if (smallest)
        return count.begin()->first;
    auto best = count.begin();
    for (auto it = count.begin(); it != count.end(); ++it)
        if (it->second > best->second)
            best = it;
    return best->first;
}

struct Cell {
    int cx = 0;
    int cy = 0;
    bool operator==(const Cell&) const = default;
};

// The cell of the dump of a file of zero bytes: every line has ink at the same height, and
// in the hexadecimal pane the same glyph stands in neighbouring cells.
Cell measureCell(const Image& image) {
    std::vector<bool> rows;
    for (int y = kTop; y < kBottom; ++y) {
        bool ink = false;
        for (int x = kLeft; x < kRight && !ink; ++x) ink = dark(image.at(x, y));
        rows.push_back(ink);
    }
    std::vector<int> lineStarts = runStarts(rows);
    Cell cell;
    cell.cy = period(lineStarts, false);
    if (lineStarts.size() < 3)
        return cell;
    // The second whole line's ink rows, across the panes.
    const int y0 = kTop + lineStarts[1];
    std::vector<bool> columns;
    for (int x = kLeft; x < kRight; ++x) {
        bool ink = false;
        for (int y = y0; y < y0 + cell.cy / 2 && !ink; ++y) ink = dark(image.at(x, y));
        columns.push_back(ink);
    }
    cell.cx = period(runStarts(columns), true);
    return cell;
}

class FontTest : public E2eTest {
protected:
    void SetUp() override {
        ASSERT_FALSE(std::string(BYTELOOM_E2E_PROGRAM).empty())
            << "the program (target byteloom) is not built";
        E2eTest::SetUp();
    }
    unsigned long startProgram(const std::string& file) {
        m_next = 0;
        start(BYTELOOM_E2E_PROGRAM, {file});
        unsigned long frame = visibleWindow("Byteloom - \\[zeros.bin\\]");
        if (!frame)
            ADD_FAILURE() << "no frame window for the file appeared";
        return frame;
    }
    // The cell on the screen once it is no longer `unlike` and two screenshots agree.
    Cell settledCell(const Cell& unlike) {
        Cell last;
        for (int i = 0; i < 100; ++i) {
            std::optional<Image> image = screenshot(*m_xvfb);
            if (image && image->width >= kRight && image->height >= kBottom) {
                Cell now = measureCell(*image);
                if (now.cy > 0 && now.cx > 0 && !(now == unlike) && now == last) {
                    m_image = *image;
                    return now;
                }
                last = now;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return last;
    }
    std::string ini() { return readFile(m_configDir + "/byteloom/BYTELOOM.INI"); }

    Image m_image;
};

TEST_F(FontTest, AFaceAndSizeChosenByKeysAreDrawnAgainAfterARestart) {
    REQUIRE_TOOLS("xdotool", "import");
    std::filesystem::create_directories(m_configDir + "/byteloom");
    std::ofstream(m_configDir + "/byteloom/BYTELOOM.INI") << kSettings;
    const std::string path = m_xvfb->writeTemp("zeros.bin", std::string(16 * 100, '\0'));

    unsigned long frame = startProgram(path);
    ASSERT_NE(frame, 0u);
    const Cell first = settledCell(Cell{});
    ASSERT_GT(first.cy, 0);

    focus(frame);
    xdotool({"key", "alt+o", "f"});
    unsigned long dialog = visibleWindow("Font");
    ASSERT_NE(dialog, 0u) << "Alt+o, f did not open the font dialog";
    focus(dialog);
    xdotool({"key", "alt+f"});
    xdotool({"type", "--delay", "10", "DejaVu Sans Mono"});
    xdotool({"key", "alt+s"});
    xdotool({"type", "--delay", "10", "14"});
    xdotool({"key", "Return"});
    const Cell chosen = settledCell(first);
    EXPECT_NE(chosen, first) << "the dump kept its cell of " << first.cx << "x" << first.cy;
    const Image chosenImage = m_image;

    // Salir writes the settings; the next start reads them.
    focus(frame);
    xdotool({"key", "alt+a", "s"});
    ASSERT_EQ(waitForExit(), std::optional<int>(0));
    const std::string settings = ini();
    EXPECT_NE(settings.find("\nFont=DejaVu Sans Mono\n"), std::string::npos) << settings;
    EXPECT_NE(settings.find("\nSize=" + std::to_string(chosen.cy) + "\n"), std::string::npos)
        << settings;

    frame = startProgram(path);
    ASSERT_NE(frame, 0u);
    const Cell again = settledCell(Cell{});
    EXPECT_EQ(again.cx, chosen.cx);
    EXPECT_EQ(again.cy, chosen.cy);
    // The same glyphs in the same places: the same face at the same size.
    int differing = 0;
    for (int y = kTop; y < kBottom; ++y)
        for (int x = kLeft; x < kRight; ++x) differing += m_image.at(x, y) != chosenImage.at(x, y);
    EXPECT_EQ(differing, 0);
}

}  // namespace
}  // namespace byteloom::e2e
