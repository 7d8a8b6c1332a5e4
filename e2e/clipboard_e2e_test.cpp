// Copy and paste between programs on a real X server: a large copy from one running copy of
// the program pasted in a second after the first closed its document window, text that xclip
// owns pasted and saved, and a copy that a clipboard manager keeps after the program exits.

#include "e2e/e2e_fixture.h"

// std
#include <fstream>
#include <random>
#include <sstream>

namespace byteloom::e2e {
namespace {

const std::string kPrivateMime = "application/x-byteloom-binary-data";

std::string RandomBytes(size_t n, unsigned seed) {
    std::mt19937 random(seed);
    std::string s(n, '\0');
    for (char& c : s) c = char(random() & 0xFF);
    return s;
}

std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The frame's name while a document of that file name is maximised in it, as a pattern.
std::string FramePattern(const std::string& file) {
    std::string escaped;
    for (char c : file) {
        if (c == '.')
            escaped += '\\';
        escaped += c;
    }
    return "Byteloom - \\[?" + escaped + "\\]?";
}

class ClipboardE2eTest : public E2eTest {
protected:
    void SetUp() override {
        ASSERT_FALSE(std::string(BYTELOOM_E2E_PROGRAM).empty())
            << "the program (target byteloom) is not built";
        E2eTest::SetUp();
    }

    // Another running copy of the program on a file, with its own log; the frame's window.
    ChildProcess StartCopy(const std::string& file, const std::string& name,
                           unsigned long* pFrame) {
        ChildProcess child = launch(*m_xvfb, {BYTELOOM_E2E_PROGRAM, file},
                                    {{"XDG_CONFIG_HOME", m_configDir}, {"BYTELOOM_DRIVER", "x11"}});
        *pFrame = visibleWindow(FramePattern(name));
        EXPECT_NE(*pFrame, 0u) << "no frame for " << name;
        return child;
    }
    // The message box captioned "Byteloom" of that process, 0 when none shows.
    unsigned long BoxOf(const ChildProcess& child) {
        XvfbSession::Result r = tool({"xdotool", "search", "--sync", "--all", "--onlyvisible",
                                      "--pid", std::to_string(child.pid()), "--name", "^Byteloom$"},
                                     {}, 15000);
        return r.status == 0 ? std::strtoul(r.output.c_str(), nullptr, 10) : 0;
    }
    // Edit > Select All, then Ctrl+C; true once another program sees the private format.
    bool CopyAll(unsigned long frame) {
        focus(frame);
        xdotool({"key", "alt+e", "s"});
        xdotool({"key", "ctrl+c"});
        for (int i = 0; i < 100; ++i) {
            XvfbSession::Result r =
                tool({"xclip", "-o", "-selection", "clipboard", "-t", "TARGETS"}, {}, 10000);
            if (r.output.find(kPrivateMime) != std::string::npos)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    // Polls until the file holds the bytes; what it held last.
    static std::string WaitForContents(const std::string& path, const std::string& expected) {
        std::string now;
        for (int i = 0; i < 300; ++i) {
            now = ReadWhole(path);
            if (now == expected)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return now;
    }
};

TEST_F(ClipboardE2eTest, LargeCopyPastesInASecondCopyAfterTheFirstClosedItsWindow) {
    REQUIRE_TOOLS("xdotool", "xclip", "cmp");
    const std::string bytes = RandomBytes(5 * 1024 * 1024, 21);
    std::string source = m_xvfb->writeTemp("source.bin", bytes);
    std::string target = m_xvfb->writeTemp("target.bin", std::string(bytes.size(), '\0'));

    unsigned long first = 0;
    ChildProcess copier = StartCopy(source, "source.bin", &first);
    ASSERT_NE(first, 0u);
    ASSERT_TRUE(CopyAll(first)) << "the copy never reached the clipboard";
    // "Cerrar": the document window goes, the program stays with its copy.
    xdotool({"key", "alt+a", "c", "Return"});
    for (int i = 0; i < 100; ++i) {
        std::string name = xdotool({"getwindowname", std::to_string(first)});
        if (name == "Byteloom\n")
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_EQ(xdotool({"getwindowname", std::to_string(first)}), "Byteloom\n");

    unsigned long second = 0;
    ChildProcess paster = StartCopy(target, "target.bin", &second);
    ASSERT_NE(second, 0u);
    focus(second);
    xdotool({"key", "ctrl+v"});
    unsigned long box = BoxOf(paster);
    ASSERT_NE(box, 0u) << "the write-through question did not show";
    focus(box);
    xdotool({"key", "Return"});
    WaitForContents(target, bytes);
    EXPECT_EQ(tool({"cmp", source, target}).status, 0) << "the pasted file differs";
    EXPECT_TRUE(copier.running());
    EXPECT_TRUE(paster.running());
}

// The smallest selection: two bytes, pasted as pending changes in the other copy and saved.
TEST_F(ClipboardE2eTest, TwoBytesPasteInASecondCopyAsPendingChanges) {
    REQUIRE_TOOLS("xdotool", "xclip");
    const std::string bytes = RandomBytes(4096, 24);
    const std::string zeros(4096, '\0');
    std::string target = m_xvfb->writeTemp("two.bin", zeros);
    unsigned long first = 0;
    ChildProcess copier = StartCopy(m_xvfb->writeTemp("one.bin", bytes), "one.bin", &first);
    ASSERT_NE(first, 0u);
    focus(first);
    xdotool({"key", "ctrl+Home", "shift+Right", "shift+Right", "ctrl+c"});
    std::string block;
    for (int i = 0; i < 100 && block.size() != 6; ++i) {
        block = tool({"xclip", "-o", "-selection", "clipboard", "-t", kPrivateMime}).output;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_EQ(block, std::string("\x02\0\0\0", 4) + bytes.substr(0, 2));

    unsigned long second = 0;
    ChildProcess paster = StartCopy(target, "two.bin", &second);
    ASSERT_NE(second, 0u);
    focus(second);
    xdotool({"key", "ctrl+v"});
    xdotool({"key", "alt+a", "g"});
    std::string expected = bytes.substr(0, 2) + zeros.substr(2);
    EXPECT_TRUE(WaitForContents(target, expected) == expected) << "the two bytes were not saved";
}

TEST_F(ClipboardE2eTest, TextFromXclipPastesAsPendingChangesAndSaves) {
    REQUIRE_TOOLS("xdotool", "xclip");
    const std::string text = "pasted \xC3\xA9";
    ChildProcess owner = m_xvfb->spawn({"xclip", "-i", "-quiet", "-selection", "clipboard"}, text);
    for (int i = 0; i < 100; ++i) {
        if (tool({"xclip", "-o", "-selection", "clipboard"}).output == text)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const std::string bytes = RandomBytes(64, 22);
    std::string path = m_xvfb->writeTemp("text.bin", bytes);
    start(BYTELOOM_E2E_PROGRAM, {path});
    unsigned long frame = visibleWindow(FramePattern("text.bin"));
    ASSERT_NE(frame, 0u);
    focus(frame);
    xdotool({"key", "ctrl+v"});
    // Pending until saved: nothing on disk yet, then "Guardar".
    ASSERT_TRUE(m_peer->waitUntilIdle(frame)) << "the paste was not handled";
    EXPECT_TRUE(ReadWhole(path) == bytes);
    xdotool({"key", "alt+a", "g"});
    std::string expected = text + bytes.substr(text.size());
    EXPECT_TRUE(WaitForContents(path, expected) == expected) << "the text was not saved";
    owner.stop();
}

TEST_F(ClipboardE2eTest, ClipboardManagerKeepsTheCopyAfterTheProgramExits) {
    REQUIRE_TOOLS("xdotool", "xclip");
    std::string managerDir = m_xvfb->tempDir() + "/manager";
    std::filesystem::create_directories(managerDir);
    ChildProcess manager =
        ChildProcess::start({BYTELOOM_TEST_CLIPBOARD_MANAGER, managerDir}, m_xvfb->display());
    for (int i = 0; i < 500 && !std::filesystem::exists(managerDir + "/ready"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(std::filesystem::exists(managerDir + "/ready"));

    const std::string bytes = RandomBytes(300, 23);
    std::string block(4, '\0');
    block[0] = char(bytes.size() & 0xFF);
    block[1] = char(bytes.size() >> 8);
    block += bytes;
    start(BYTELOOM_E2E_PROGRAM, {m_xvfb->writeTemp("kept.bin", bytes)});
    unsigned long frame = visibleWindow(FramePattern("kept.bin"));
    ASSERT_NE(frame, 0u);
    ASSERT_TRUE(CopyAll(frame));
    // "Salir"
    xdotool({"key", "alt+a", "s"});
    EXPECT_EQ(waitForExit(15000), std::optional<int>(0));
    EXPECT_TRUE(ReadWhole(managerDir + "/application_x-byteloom-binary-data.bin") == block)
        << "the manager did not get the copy";
    XvfbSession::Result r =
        tool({"xclip", "-o", "-selection", "clipboard", "-t", kPrivateMime}, {}, 10000);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.output == block) << "the copy did not survive the program";
    manager.stop();
}

}  // namespace
}  // namespace byteloom::e2e
