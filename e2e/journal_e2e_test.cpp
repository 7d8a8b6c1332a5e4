// A save killed half-way on a real X server: the program, slowed down at every write by the
// file services' fault seam so that the moment can be caught, is killed with SIGKILL while it
// writes 10,000 pending changes into a 64 MiB file; started again on the file it asks whether
// to put back the bytes the file had before that save, and Yes gives the old file back whole.

#include "e2e/e2e_fixture.h"

// std
#include <algorithm>
#include <csignal>
#include <filesystem>

// host
#include <fcntl.h>
#include <unistd.h>

namespace byteloom::e2e {
namespace {

constexpr size_t kLength = 64u << 20;
constexpr int kPastes = 42;  // of 241 bytes each: 10,122 pending changes

class JournalE2eTest : public E2eTest {
protected:
    void SetUp() override {
        ASSERT_FALSE(std::string(BYTELOOM_E2E_PROGRAM).empty())
            << "the program (target byteloom) is not built";
        E2eTest::SetUp();
        m_state = m_xvfb->tempDir() + "/state";
        m_cache = m_xvfb->tempDir() + "/cache";
    }
    void startProgram(const std::string& path, const Environment& extra) {
        Environment env = {{"XDG_CONFIG_HOME", m_configDir},
                           {"XDG_STATE_HOME", m_state},
                           {"XDG_CACHE_HOME", m_cache},
                           {"BYTELOOM_DRIVER", "x11"}};
        env.insert(env.end(), extra.begin(), extra.end());
        m_child = launch(*m_xvfb, {BYTELOOM_E2E_PROGRAM, path}, env);
    }
    // The windows named exactly "Byteloom": the frame while no file is open, and message boxes.
    size_t windowsNamedByteloom() {
        XvfbSession::Result r = tool({"xdotool", "search", "--name", "^Byteloom$"}, {}, 5000);
        if (r.status != 0)
            return 0;
        return size_t(std::count(r.output.begin(), r.output.end(), '\n'));
    }
    static std::string bytesAt(const std::string& path, long lOffset, size_t n) {
        std::string bytes(n, '\0');
        int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        ssize_t got = fd < 0 ? -1 : ::pread(fd, bytes.data(), n, lOffset);
        if (fd >= 0)
            ::close(fd);
        return got == ssize_t(n) ? bytes : std::string();
    }

    std::string m_state, m_cache;
};

TEST_F(JournalE2eTest, ASaveKilledHalfWayIsPutBackAtTheNextStart) {
    REQUIRE_TOOLS("xdotool");
    const std::string original = randomBytes(kLength, 27);
    const std::string path = m_xvfb->writeTemp("big.bin", original);

    // Every write waits 150 ms: the save of 43 writes (the journal, then one per paste) takes
    // over six seconds.
    startProgram(path, {{"BYTELOOM_FAULT_WRITE_DELAY_US", "150000"}});
    unsigned long frame = visibleWindow("Byteloom - \\[big.bin\\]");
    ASSERT_NE(frame, 0u) << "the document did not open";
    focus(frame);

    // 241 bytes from the start copied, then pasted a window further down, again and again.
    std::vector<std::string> keys = {"key", "--delay", "15"};
    for (int i = 0; i < 15; ++i) keys.push_back("shift+Down");
    keys.push_back("ctrl+c");
    for (int i = 0; i < kPastes; ++i) {
        keys.push_back("Next");
        keys.push_back("ctrl+v");
    }
    // "&Archivo", "Guardar".
    keys.push_back("alt+a");
    keys.push_back("g");
    xdotool(keys);

    // The first pasted run is on the disk: the save is under way, its journal written.
    const std::string firstRun = original.substr(0, 241);
    ASSERT_TRUE(eventually(
        [&] {
            for (long o = 0; o < 4096; o += 16)
                if (bytesAt(path, o + 16, 241) == firstRun)
                    return true;
            return false;
        },
        60000))
        << "the save did not begin";
    ASSERT_EQ(::kill(m_child.pid(), SIGKILL), 0);
    ASSERT_TRUE(m_child.waitWhile({}, 10000).has_value()) << "the program outlived SIGKILL";
    const std::string torn = readFile(path);
    ASSERT_EQ(torn.size(), kLength);
    ASSERT_NE(torn, original) << "nothing was written before the kill";
    ASSERT_FALSE(std::filesystem::is_empty(m_state + "/byteloom/journal"));

    // Started again on the file: the question comes before the document window; Yes (the
    // default button) writes the old bytes back.
    startProgram(path, {});
    ASSERT_TRUE(eventually([&] { return windowsNamedByteloom() >= 2; }, 20000))
        << "no question was asked";
    xdotool({"key", "Return"});
    ASSERT_NE(visibleWindow("Byteloom - \\[big.bin\\]"), 0u);
    EXPECT_TRUE(readFile(path) == original) << "the file is not the old one";
    EXPECT_TRUE(std::filesystem::is_empty(m_state + "/byteloom/journal"));
}

}  // namespace
}  // namespace byteloom::e2e
