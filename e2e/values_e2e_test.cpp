// Go to and the value window (Valores) on a real X server: Ctrl+G to 0x1234 puts the caret on
// offset 4660 (the status line shows what the decimal spelling #4660 shows), and F2's window writes
// -2 typed over its 32-bit little-endian row there as FE FF FF FF, which Save puts on disk and
// "Deshacer ultimo cambio" takes back.

#include "e2e/e2e_fixture.h"

// std
#include <cstring>
#include <sstream>

namespace byteloom::e2e {
namespace {

struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
};

class ValuesE2eTest : public E2eTest {
protected:
    void SetUp() override {
        ASSERT_FALSE(std::string(BYTELOOM_E2E_PROGRAM).empty())
            << "the program (target byteloom) is not built";
        E2eTest::SetUp();
    }
    Geometry geometry(unsigned long window) {
        std::istringstream in(xdotool({"getwindowgeometry", "--shell", std::to_string(window)}));
        Geometry g;
        for (std::string line; std::getline(in, line);) {
            auto value = [&](const char* key) {
                return std::atoi(line.c_str() + std::strlen(key));
            };
            if (line.rfind("X=", 0) == 0)
                g.x = value("X=");
            else if (line.rfind("Y=", 0) == 0)
                g.y = value("Y=");
            else if (line.rfind("WIDTH=", 0) == 0)
                g.width = value("WIDTH=");
            else if (line.rfind("HEIGHT=", 0) == 0)
                g.height = value("HEIGHT=");
        }
        return g;
    }
    // The status line's text band at the frame's bottom, once two screenshots agree and it
    // differs from `unlike`.
    std::vector<uint32_t> statusBand(const Geometry& frame, const std::vector<uint32_t>& unlike) {
        std::vector<uint32_t> last;
        for (int i = 0; i < 100; ++i) {
            std::optional<Image> shot = screenshot(*m_xvfb);
            if (shot) {
                std::vector<uint32_t> band;
                for (int y = frame.y + frame.height - 22; y < frame.y + frame.height - 6; ++y)
                    for (int x = frame.x + 8; x < frame.x + frame.width / 2; ++x)
                        band.push_back(
                            y >= 0 && y < shot->height && x < shot->width ? shot->at(x, y) : 0);
                if (band == last && band != unlike)
                    return band;
                last = std::move(band);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ADD_FAILURE() << "the status line did not settle";
        return last;
    }
    void goTo(const std::string& text) {
        xdotool({"key", "ctrl+g"});
        unsigned long dialog = visibleWindow("Ir a");
        ASSERT_NE(dialog, 0u) << "Ctrl+G did not open the go to dialog";
        focus(dialog);
        xdotool({"type", "--delay", "20", text});
        xdotool({"key", "Return"});
        EXPECT_TRUE(eventually([&] {
            return tool({"xdotool", "search", "--onlyvisible", "--name", "^Ir a$"}).status != 0;
        })) << "the go to dialog stayed open";
    }
    std::string bytesAt(const std::string& path, size_t offset, size_t n) {
        std::string data = readFile(path);
        return data.size() >= offset + n ? data.substr(offset, n) : std::string();
    }
};

TEST_F(ValuesE2eTest, GoToThenAValueWindowEditReachesTheDiskAndUndoTakesItBack) {
    REQUIRE_TOOLS("xdotool", "import");
    const std::string path = m_xvfb->writeTemp("values.bin", std::string(8192, '\0'));
    start(BYTELOOM_E2E_PROGRAM, {path});
    unsigned long frame = visibleWindow("Byteloom - \\[values.bin\\]");
    ASSERT_NE(frame, 0u) << "the document did not open";
    focus(frame);
    const Geometry g = geometry(frame);

    const std::vector<uint32_t> atStart = statusBand(g, {});
    goTo("0x1234");
    const std::vector<uint32_t> atHex = statusBand(g, atStart);
    xdotool({"key", "ctrl+Home"});
    statusBand(g, atHex);
    goTo("#4660");
    EXPECT_EQ(statusBand(g, atStart), atHex)
        << "0x1234 and #4660 did not show the same offset in the status line";

    // F2 shows the value window without taking the keyboard; a click on its caption gives it the
    // keys: four rows down from int8 is int32, its little-endian column.
    xdotool({"key", "F2"});
    unsigned long values = visibleWindow("Valores");
    ASSERT_NE(values, 0u) << "F2 did not show the value window";
    const Geometry v = geometry(values);
    xdotool(
        {"mousemove", std::to_string(v.x + v.width / 2), std::to_string(v.y + 8), "click", "1"});
    focus(values);
    xdotool({"key", "--delay", "30", "Down", "Down", "Down", "Down", "Return"});
    xdotool({"key", "--delay", "30", "minus", "2"});
    xdotool({"key", "Return", "Escape"});

    // Nothing is on the disk before Save.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(bytesAt(path, 4660, 4), std::string(4, '\0'));
    focus(frame);
    xdotool({"key", "--delay", "50", "alt+a", "g"});
    EXPECT_TRUE(eventually([&] { return bytesAt(path, 4660, 4) == "\xFE\xFF\xFF\xFF"; }))
        << "the edited value is not at offset 4660 on the disk after Save";
    EXPECT_EQ(bytesAt(path, 4656, 4), std::string(4, '\0'));
    EXPECT_EQ(bytesAt(path, 4664, 4), std::string(4, '\0'));

    // "Deshacer ultimo cambio" takes the saved edit back as one step: its old bytes are
    // pending again, and the next Save puts them on the disk.
    xdotool({"key", "alt+BackSpace"});
    xdotool({"key", "--delay", "50", "alt+a", "g"});
    EXPECT_TRUE(eventually([&] { return bytesAt(path, 4656, 12) == std::string(12, '\0'); }))
        << "the undone value is still on the disk after the next Save";

    m_peer->requestClose(frame);
    EXPECT_EQ(waitForExit(), std::optional<int>(0));
}

}  // namespace
}  // namespace byteloom::e2e
