// Saving onto a full disk: a tmpfs of its own, mounted in a user and mount namespace of the
// program's (no privileges needed), holds a sparse file whose holes cannot take a byte. A
// save shows the file error, and closing it brings no false notice that another program
// changed the file (the failed write set the file's time).

#include "e2e/e2e_fixture.h"

namespace byteloom::e2e {
namespace {

class FullDiskE2eTest : public E2eTest {
protected:
    void SetUp() override {
        ASSERT_FALSE(std::string(BYTELOOM_E2E_PROGRAM).empty())
            << "the program (target byteloom) is not built";
        E2eTest::SetUp();
        m_mount = m_xvfb->tempDir() + "/full";
        std::filesystem::create_directories(m_mount);
    }

    // The program on a sparse file of 1 MiB in a tmpfs of 256 KiB that another file fills.
    unsigned long startOnFullDisk() {
        const std::string script =
            "mount -t tmpfs -o size=256k tmpfs \"$2\" && truncate -s 1M \"$2/sparse.bin\" && "
            "{ head -c 1M /dev/zero > \"$2/fill\" 2>/dev/null; true; } && exec \"$1\" "
            "\"$2/sparse.bin\"";
        m_child = launch(*m_xvfb,
                         {"unshare", "--user", "--map-root-user", "--mount", "sh", "-c", script,
                          "sh", BYTELOOM_E2E_PROGRAM, m_mount},
                         {{"XDG_CONFIG_HOME", m_configDir},
                          {"XDG_STATE_HOME", m_xvfb->tempDir() + "/state"},
                          {"BYTELOOM_DRIVER", "x11"}});
        return visibleWindow("Byteloom - \\[sparse.bin\\]");
    }
    // The first byte as the program's mount namespace has it.
    std::string firstByte() {
        return readFile("/proc/" + std::to_string(m_child.pid()) + "/root" + m_mount +
                        "/sparse.bin")
            .substr(0, 1);
    }
    // A message box of the program on the screen now.
    bool boxShown() {
        return tool({"xdotool", "search", "--onlyvisible", "--name", "^Byteloom$"}).status == 0;
    }
    // Answers the box that is up with the key, and waits until the program is idle after it.
    void answer(unsigned long frame, const std::string& key) {
        unsigned long box = visibleWindow("Byteloom");
        ASSERT_NE(box, 0u) << "no message box came";
        xdotool({"key", key});
        ASSERT_TRUE(eventually([&] {
            return !platform::x11test::windowGeometry(*m_xvfb, box).viewable;
        })) << "the box stayed";
        ASSERT_TRUE(m_peer->waitUntilIdle(frame));
    }

    std::string m_mount;
};

TEST_F(FullDiskE2eTest, ASaveShowsTheFileErrorAloneAndTheChangeStaysPending) {
    REQUIRE_TOOLS("xdotool", "xwininfo", "unshare");
    unsigned long frame = startOnFullDisk();
    ASSERT_NE(frame, 0u) << "the program did not open the file on its own tmpfs (are user "
                            "namespaces allowed on this machine?)";
    focus(frame);
    xdotool({"type", "7"});
    ASSERT_TRUE(m_peer->waitUntilIdle(frame));

    // Guardar: the file error, then nothing.
    xdotool({"key", "--delay", "20", "alt+a", "g"});
    answer(frame, "Return");
    EXPECT_FALSE(boxShown()) << "a second box followed the file error";
    EXPECT_EQ(firstByte(), std::string(1, '\0'));

    // Cerrar, Yes: the same error, the window stays open with its change, and nothing more.
    xdotool({"key", "--delay", "20", "alt+a", "c", "Return"});
    answer(frame, "Return");  // Yes, the default button
    answer(frame, "Return");  // the file error
    EXPECT_FALSE(boxShown()) << "a box followed the file error";
    EXPECT_NE(visibleWindow("Byteloom - \\[sparse.bin\\]", 2000), 0u) << "the document went";
    EXPECT_EQ(firstByte(), std::string(1, '\0'));
}

}  // namespace
}  // namespace byteloom::e2e
