// The program among careless and hostile X clients: a drag source that quits mid-drag, drag
// messages that name windows that are not ours, and the frame destroyed while a box is up.

#include "e2e/e2e_fixture.h"

// std
#include <fstream>
#include <sstream>

namespace byteloom::e2e {
namespace {

class HostileTest : public E2eTest {
protected:
    void SetUp() override {
        if (std::string(BYTELOOM_E2E_PROGRAM).empty())
            GTEST_SKIP() << "the program (shell/, target byteloom) is not built yet";
        E2eTest::SetUp();
    }
    unsigned long startProgram(const std::vector<std::string>& args) {
        start(BYTELOOM_E2E_PROGRAM, args);
        unsigned long frame = visibleWindow("Byteloom( - .*)?");
        if (!frame)
            ADD_FAILURE() << "no frame window named Byteloom appeared";
        return frame;
    }
    // A window of another client that is gone by the time we are told of it.
    unsigned long goneWindow() {
        X11Peer quitter(m_xvfb->display());
        return quitter.window();  // destroyed with the peer's connection
    }
};

// A protocol error (here from a drag source that quit before we read its type list) must not
// make the exit crash: the program ends with status 0 as after any close.
TEST_F(HostileTest, ExitAfterAnXErrorIsClean) {
    REQUIRE_TOOLS("xdotool");
    std::string path = m_xvfb->writeTemp("a.bin", std::string(64, 'a'));
    unsigned long frame = startProgram({path});
    ASSERT_NE(frame, 0u);
    const long source = long(goneWindow());
    // Version 5, more than three types: the list is to be read from the source window.
    m_peer->sendClientMessage(frame, "XdndEnter", {source, (5L << 24) | 1, 0, 0, 0});
    m_peer->sendClientMessage(frame, "XdndLeave", {source, 0, 0, 0, 0});
    m_peer->requestClose(frame);
    EXPECT_EQ(waitForExit(), std::optional<int>(0)) << "128 + n is death by signal n";
}

}  // namespace
}  // namespace byteloom::e2e
