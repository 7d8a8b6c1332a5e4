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
        ASSERT_FALSE(std::string(BYTELOOM_E2E_PROGRAM).empty())
            << "the program (target byteloom) is not built";
        E2eTest::SetUp();
    }
    unsigned long startProgram(const std::vector<std::string>& args) {
        start(BYTELOOM_E2E_PROGRAM, args);
        unsigned long frame = visibleWindow("Byteloom( - .*)?");
        if (!frame)
            ADD_FAILURE() << "no frame window named Byteloom appeared";
        return frame;
    }
    // The frame and the message box over it, both named Byteloom: the box is the dialog.
    bool frameAndBox(unsigned long* frame, unsigned long* box) {
        *frame = *box = 0;
        for (int attempt = 0; attempt < 100 && !(*frame && *box); ++attempt) {
            XvfbSession::Result r =
                tool({"xdotool", "search", "--onlyvisible", "--name", "^Byteloom"}, {}, 5000);
            std::istringstream ids(r.output);
            for (unsigned long id; ids >> id;) {
                std::vector<std::string> type = m_peer->propertyAtoms(id, "_NET_WM_WINDOW_TYPE");
                bool dialog = !type.empty() && type[0] == "_NET_WM_WINDOW_TYPE_DIALOG";
                (dialog ? *box : *frame) = id;
            }
            if (!(*frame && *box))
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return *frame && *box;
    }
    std::string settings() {
        std::ifstream in(m_configDir + "/byteloom/BYTELOOM.INI");
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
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

// The frame destroyed by another client while a message box is up: the box goes, and the
// program ends as after a close, writing its settings.
TEST_F(HostileTest, FrameDestroyedUnderAMessageBoxEndsTheProgram) {
    REQUIRE_TOOLS("xdotool");
    start(BYTELOOM_E2E_PROGRAM, {m_xvfb->tempDir() + "/missing.bin"});
    unsigned long frame = 0, box = 0;
    ASSERT_TRUE(frameAndBox(&frame, &box)) << "no file-error box over the frame";
    m_peer->destroyWindow(frame);
    EXPECT_EQ(waitForExit(), std::optional<int>(0)) << "the program went on without a window";
    EXPECT_NE(settings().find("\nSave=1\n"), std::string::npos) << settings();
}

// With a change pending, the frame's close asks first; Cancel cannot keep a program without a
// window, so the question comes back until it is answered, and the program then ends.
TEST_F(HostileTest, FrameDestroyedWithChangesAsksUntilAnswered) {
    REQUIRE_TOOLS("xdotool");
    std::string path = m_xvfb->writeTemp("changed.bin", std::string(64, '\0'));
    unsigned long frame = startProgram({path});
    ASSERT_NE(frame, 0u);
    xdotool({"windowfocus", "--sync", std::to_string(frame)});
    xdotool({"type", "--delay", "20", "41"});
    ASSERT_TRUE(m_peer->waitUntilIdle(frame)) << "the typed keys were not handled";
    m_peer->destroyWindow(frame);
    unsigned long previous = 0;
    for (const char* answer : {"Escape", "n"}) {
        // A prompt of its own each time: the one Escape answered is gone.
        unsigned long prompt = 0;
        eventually([&] {
            prompt = visibleWindow("Byteloom", 10000);
            return prompt != 0 && prompt != previous;
        });
        ASSERT_NE(prompt, 0u) << "no close prompt before " << answer;
        ASSERT_NE(prompt, previous) << "the answered prompt stayed";
        xdotool({"windowfocus", "--sync", std::to_string(prompt)});
        xdotool({"key", answer});
        previous = prompt;
    }
    EXPECT_EQ(waitForExit(), std::optional<int>(0));
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(in.get(), 0) << "No was the answer: nothing is written";
}

// The box's own window destroyed from outside ends the box, as Cancel would: the frame is
// usable again and a close request then ends the program.
TEST_F(HostileTest, MessageBoxDestroyedFromOutsideEndsTheBox) {
    REQUIRE_TOOLS("xdotool");
    start(BYTELOOM_E2E_PROGRAM, {m_xvfb->tempDir() + "/missing.bin"});
    unsigned long frame = 0, box = 0;
    ASSERT_TRUE(frameAndBox(&frame, &box)) << "no file-error box over the frame";
    m_peer->destroyWindow(box);
    // Handled once the program is idle again: the box's end has reached it.
    ASSERT_TRUE(m_peer->waitUntilIdle(frame));
    m_peer->requestClose(frame);
    EXPECT_EQ(waitForExit(), std::optional<int>(0)) << "an invisible box still held the frame";
}

}  // namespace
}  // namespace byteloom::e2e
