// Undo with the keyboard on a real X server: Alt+Backspace twice takes two steps back (Alt's
// release after a chord must not open the menu bar), and typing then goes where undo left the
// caret.

#include "e2e/e2e_fixture.h"

namespace byteloom::e2e {
namespace {

class UndoE2eTest : public E2eTest {
protected:
    void SetUp() override {
        ASSERT_FALSE(std::string(BYTELOOM_E2E_PROGRAM).empty())
            << "the program (target byteloom) is not built";
        E2eTest::SetUp();
    }
};

TEST_F(UndoE2eTest, AltBackspaceTwiceTakesTwoStepsBack) {
    REQUIRE_TOOLS("xdotool");
    const std::string bytes(64, '\0');
    const std::string path = m_xvfb->writeTemp("undo.bin", bytes);
    m_child = launch(*m_xvfb, {BYTELOOM_E2E_PROGRAM, path},
                     {{"XDG_CONFIG_HOME", m_configDir},
                      {"XDG_STATE_HOME", m_xvfb->tempDir() + "/state"},
                      {"XDG_CACHE_HOME", m_xvfb->tempDir() + "/cache"},
                      {"BYTELOOM_DRIVER", "x11"}});
    unsigned long frame = visibleWindow("Byteloom - \\[undo.bin\\]");
    ASSERT_NE(frame, 0u) << "the document did not open";
    focus(frame);

    // Two steps (0x41 at 0, 0x42 at 17), both taken back: the caret is on byte 0 again.
    xdotool({"type", "--delay", "20", "41"});
    xdotool({"key", "--delay", "50", "Down"});
    xdotool({"type", "--delay", "20", "42"});
    xdotool({"key", "--delay", "80", "alt+BackSpace", "alt+BackSpace"});
    xdotool({"type", "--delay", "20", "43"});
    // "&Archivo", "Guardar".
    xdotool({"key", "--delay", "50", "alt+a", "g"});
    EXPECT_TRUE(eventually([&] { return readFile(path)[0] == 'C'; }))
        << "byte 0 is " << int(readFile(path)[0]);
    EXPECT_EQ(readFile(path)[17], '\0');

    m_peer->requestClose(frame);
    EXPECT_EQ(waitForExit(), std::optional<int>(0));
}

}  // namespace
}  // namespace byteloom::e2e
