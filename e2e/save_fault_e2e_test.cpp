// A disk that fails in the middle of a save, on a real X server: a preloaded shim fails the
// 50th write into the file with EIO. The old bytes go back from the journal, so after the
// error box and a discard of every change the file is the original byte for byte.

#include "e2e/e2e_fixture.h"

// std
#include <algorithm>
#include <filesystem>

namespace byteloom::e2e {
namespace {

class SaveFaultE2eTest : public E2eTest {
protected:
    // The windows named exactly "Byteloom": with a document open, message boxes.
    size_t boxes() {
        XvfbSession::Result r = tool({"xdotool", "search", "--name", "^Byteloom$"}, {}, 5000);
        if (r.status != 0)
            return 0;
        return size_t(std::count(r.output.begin(), r.output.end(), '\n'));
    }
};

TEST_F(SaveFaultE2eTest, AWriteFailingHalfWayLeavesTheFileWhole) {
    REQUIRE_TOOLS("xdotool", "cmp");
    ASSERT_FALSE(std::string(BYTELOOM_E2E_PROGRAM).empty())
        << "the program (target byteloom) is not built";
    const std::string original = randomBytes(64 * 1024, 33);
    const std::string path = m_xvfb->writeTemp("disk.bin", original);
    const std::string copy = m_xvfb->writeTemp("original.bin", original);
    const std::string canonical = std::filesystem::canonical(path).string();
    start(BYTELOOM_E2E_PROGRAM, {path},
          {{"LD_PRELOAD", BYTELOOM_E2E_WRITE_SHIM},
           {"BYTELOOM_SHIM_PATH", canonical},
           {"BYTELOOM_SHIM_FAIL_AT", "50"},
           {"XDG_STATE_HOME", m_xvfb->tempDir() + "/state"},
           {"XDG_CACHE_HOME", m_xvfb->tempDir() + "/cache"}});
    unsigned long frame = visibleWindow("Byteloom - \\[disk.bin\\]");
    ASSERT_NE(frame, 0u) << "the document did not open";
    focus(frame);

    // 80 changed bytes a byte apart: 80 writes, the 50th of them fails.
    std::vector<std::string> keys = {"key", "--delay", "5"};
    for (int i = 0; i < 80; ++i) {
        keys.push_back("a");
        keys.push_back("5");
        keys.push_back("Right");  // a digit to the right: the next byte's second one
        keys.push_back("Right");
    }
    keys.push_back("alt+a");  // "&Archivo", "Guardar"
    keys.push_back("g");
    xdotool(keys);
    ASSERT_TRUE(eventually([&] { return boxes() == 1; }, 20000)) << "no error box";
    xdotool({"key", "Return"});
    ASSERT_TRUE(eventually([&] { return boxes() == 0; }, 10000));
    EXPECT_TRUE(readFile(path) == original) << "the failed save left part of its bytes";

    // Every change discarded: what the file shows now is what it holds.
    xdotool({"key", "ctrl+z"});
    ASSERT_TRUE(eventually([&] { return boxes() == 1; }, 10000)) << "no question to discard";
    xdotool({"key", "Return"});
    ASSERT_TRUE(eventually([&] { return boxes() == 0; }, 10000));
    XvfbSession::Result cmp = tool({"cmp", copy, path});
    EXPECT_EQ(cmp.status, 0) << cmp.output;
    EXPECT_TRUE(std::filesystem::is_empty(m_xvfb->tempDir() + "/state/byteloom/journal"));
}

}  // namespace
}  // namespace byteloom::e2e
