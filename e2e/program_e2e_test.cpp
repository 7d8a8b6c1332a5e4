// The program on a real X server: a file from the command line, the menus with Alt and their
// mnemonics, a second file through the open dialog, and the settings written on a close from
// the window manager. What a document holds is read back the way another program would, from
// the clipboard after Select All and Copy.

#include "e2e/e2e_fixture.h"

// std
#include <fstream>
#include <random>
#include <sstream>

namespace byteloom::e2e {
namespace {

const std::string kPrivateMime = "application/x-byteloom-binary-data";

// The private clipboard block for these bytes: a 4-byte little-endian count, then the bytes.
std::string privateBlock(const std::string& bytes) {
    std::string block(4, '\0');
    for (int k = 0; k < 4; ++k) block[size_t(k)] = char((bytes.size() >> (8 * k)) & 0xFF);
    return block + bytes;
}

class ProgramTest : public E2eTest {
protected:
    void SetUp() override {
        ASSERT_FALSE(std::string(BYTELOOM_E2E_PROGRAM).empty())
            << "the program (target byteloom) is not built";
        E2eTest::SetUp();
    }
    // Starts the program on a file and waits for its frame; 0 (with a failure) when none shows.
    unsigned long startProgram(const std::string& file) {
        start(BYTELOOM_E2E_PROGRAM, {file});
        unsigned long frame = visibleWindow("Byteloom( - .*)?");
        if (!frame)
            ADD_FAILURE() << "no frame window named Byteloom appeared";
        return frame;
    }
    std::string windowName(unsigned long window) {
        std::string name = xdotool({"getwindowname", std::to_string(window)});
        while (!name.empty() && name.back() == '\n') name.pop_back();
        return name;
    }
    // Waits until the frame's name is the expected one; the last name seen otherwise.
    std::string waitForName(unsigned long window, const std::string& expected,
                            int timeoutMs = 10000) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        std::string name;
        do {
            name = windowName(window);
            if (name == expected)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        } while (std::chrono::steady_clock::now() < deadline);
        return name;
    }
    std::vector<unsigned long> waitForPopups(size_t count) {
        std::vector<unsigned long> popups;
        for (int i = 0; i < 50; ++i) {
            popups = openPopups(*m_xvfb);
            if (popups.size() == count)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return popups;
    }
    // Edit > Select All, then Ctrl+C, and what another program reads from the clipboard.
    std::string copyAll(unsigned long frame) {
        focus(frame);
        xdotool({"key", "alt", "e", "s"});
        waitForPopups(0);
        xdotool({"key", "ctrl+c"});
        std::string block;
        for (int i = 0; i < 50; ++i) {
            XvfbSession::Result r =
                tool({"xclip", "-o", "-selection", "clipboard", "-t", kPrivateMime}, {}, 30000);
            if (r.status == 0 && !r.output.empty())
                return r.output;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return block;
    }
};

// The document opens maximised, so the frame's caption carries its title.
TEST_F(ProgramTest, FileFromTheCommandLineOpensInTheFrame) {
    REQUIRE_TOOLS("xdotool");
    std::string path = m_xvfb->writeTemp("first file.bin", randomBytes(300, 1));
    unsigned long frame = startProgram(path);
    ASSERT_NE(frame, 0u);
    EXPECT_EQ(waitForName(frame, "Byteloom - [first file.bin]"), "Byteloom - [first file.bin]");
    // The frame carries its icon for the desktop, in both sizes the program has.
    if (XvfbSession::haveTool("xprop")) {
        XvfbSession::Result r =
            tool({"xprop", "-id", std::to_string(frame), "_NET_WM_ICON"}, {}, 10000);
        EXPECT_NE(r.output.find("Icon (32 x 32)"), std::string::npos) << r.output.substr(0, 200);
        EXPECT_NE(r.output.find("Icon (16 x 16)"), std::string::npos);
    }
}

TEST_F(ProgramTest, SelectAllAndCopyGiveOtherProgramsTheFilesBytes) {
    REQUIRE_TOOLS("xdotool", "xclip");
    const std::string bytes = randomBytes(300, 1);
    unsigned long frame = startProgram(m_xvfb->writeTemp("copied.bin", bytes));
    ASSERT_NE(frame, 0u);
    std::string block = copyAll(frame);
    EXPECT_EQ(block.size(), bytes.size() + 4);
    EXPECT_TRUE(block == privateBlock(bytes)) << "the document does not hold the file's bytes";
}

TEST_F(ProgramTest, MenusOpenWithAltAndMnemonics) {
    REQUIRE_TOOLS("xdotool", "import");
    std::string path = m_xvfb->writeTemp("menus.bin", randomBytes(64, 2));
    unsigned long frame = startProgram(path);
    ASSERT_NE(frame, 0u);
    focus(frame);
    ASSERT_TRUE(openPopups(*m_xvfb).empty());
    // "&Archivo" and "&Ayuda" share their mnemonic: Alt+a opens the first of them, while Alt
    // released and then "a" moves on from the selected first title to the next one.
    xdotool({"key", "alt+a"});
    std::vector<unsigned long> popups = waitForPopups(1);
    ASSERT_EQ(popups.size(), 1u) << "Alt+a did not open \"&Archivo\"";
    int fx = 0, fy = 0, px = 0, py = 0;
    ASSERT_TRUE(m_peer->rootPosition(frame, &fx, &fy));
    ASSERT_TRUE(m_peer->rootPosition(popups[0], &px, &py));
    EXPECT_GE(px, fx);
    EXPECT_LT(px, fx + 60) << "Alt+a opens the first title with that mnemonic, \"&Archivo\"";
    EXPECT_GT(py, fy);
    // The screenshot shows the popup: a light menu background with dark item text in it.
    std::optional<Image> shot = screenshot(*m_xvfb);
    ASSERT_TRUE(shot);
    int light = 0, dark = 0;
    for (int y = py + 2; y < py + 60; ++y)
        for (int x = px + 2; x < px + 80; ++x) {
            uint32_t p = shot->at(x, y);
            int sum = int(p >> 16) + int((p >> 8) & 0xFF) + int(p & 0xFF);
            light += sum > 600;
            dark += sum < 150;
        }
    EXPECT_GT(light, 2000);
    EXPECT_GT(dark, 20);
    // Right moves to "&Editar", Escape twice leaves the menu.
    xdotool({"key", "Right"});
    std::vector<unsigned long> next = waitForPopups(1);
    ASSERT_EQ(next.size(), 1u);
    int nx = 0, ny = 0;
    ASSERT_TRUE(m_peer->rootPosition(next[0], &nx, &ny));
    EXPECT_GT(nx, px);
    xdotool({"key", "Escape", "Escape"});
    EXPECT_TRUE(waitForPopups(0).empty());
}

TEST_F(ProgramTest, SecondFileOpensThroughTheOpenDialog) {
    REQUIRE_TOOLS("xdotool");
    std::string first = m_xvfb->writeTemp("one.bin", randomBytes(100, 3));
    std::string second = m_xvfb->writeTemp("two.bin", randomBytes(200, 4));
    unsigned long frame = startProgram(first);
    ASSERT_NE(frame, 0u);
    focus(frame);
    // Alt+a rather than Alt, a: the menu test checks that sequence on its own.
    xdotool({"key", "alt+a", "a"});
    unsigned long dialog = visibleWindow("Open");
    ASSERT_NE(dialog, 0u) << "Alt+a, a did not open the open dialog";
    focus(dialog);
    xdotool({"type", "--delay", "10", second});
    xdotool({"key", "Return"});
    EXPECT_EQ(waitForName(frame, "Byteloom - [two.bin]"), "Byteloom - [two.bin]");
    // The first document is still there: the next document window is it.
    focus(frame);
    xdotool({"key", "ctrl+F6"});
    EXPECT_EQ(waitForName(frame, "Byteloom - [one.bin]"), "Byteloom - [one.bin]");
}

class ProgramClose : public ProgramTest, public testing::WithParamInterface<bool> {};

// A close request as a window manager sends it, and the window destroyed by another client:
// either way the close sequence runs, writes the settings and ends the program.
TEST_P(ProgramClose, WritesTheSettingsAndEndsWithStatusZero) {
    REQUIRE_TOOLS("xdotool");
    std::string path = m_xvfb->writeTemp("settings.bin", randomBytes(32, 5));
    unsigned long frame = startProgram(path);
    ASSERT_NE(frame, 0u);
    int fx = 0, fy = 0;
    ASSERT_TRUE(m_peer->rootPosition(frame, &fx, &fy));
    if (GetParam())
        m_peer->requestClose(frame);
    else
        xdotool({"windowclose", std::to_string(frame)});
    EXPECT_EQ(waitForExit(), std::optional<int>(0)) << "128 + n is death by signal n";
    std::string ini = readFile(m_configDir + "/byteloom/BYTELOOM.INI");
    ASSERT_FALSE(ini.empty()) << "no " << m_configDir << "/byteloom/BYTELOOM.INI";
    EXPECT_EQ(ini.rfind("[Byteloom]\n", 0), 0u) << ini;
    EXPECT_NE(ini.find("\nSave=1\n"), std::string::npos) << ini;
    size_t at = ini.find("\nWindow=");
    ASSERT_NE(at, std::string::npos) << ini;
    std::istringstream window(ini.substr(at + 8));
    int left = 0, top = 0, right = 0, bottom = 0, zoomed = -1;
    window >> left >> top >> right >> bottom >> zoomed;
    ASSERT_TRUE(window) << ini;
    EXPECT_EQ(left, fx);
    EXPECT_EQ(top, fy);
    EXPECT_GT(right, left);
    EXPECT_GT(bottom, top);
    EXPECT_EQ(zoomed, 0);
}

INSTANTIATE_TEST_SUITE_P(Ways, ProgramClose, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "window_manager_close"
                                                           : "destroyed_from_outside");
                         });

}  // namespace
}  // namespace byteloom::e2e
