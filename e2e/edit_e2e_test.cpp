// Editing on a real X server: a byte typed in the hexadecimal pane with xdotool, saved and the
// document closed with the keyboard, is on the disk.

#include "e2e/e2e_fixture.h"

// std
#include <fstream>
#include <sstream>

namespace byteloom::e2e {
namespace {

class EditE2eTest : public E2eTest {
protected:
    void SetUp() override {
        ASSERT_FALSE(std::string(BYTELOOM_E2E_PROGRAM).empty())
            << "the program (target byteloom) is not built";
        E2eTest::SetUp();
    }
    std::string windowName(unsigned long window) {
        std::string name = xdotool({"getwindowname", std::to_string(window)});
        while (!name.empty() && name.back() == '\n') name.pop_back();
        return name;
    }
};

TEST_F(EditE2eTest, TypedHexDigitsAreOnTheDiskAfterSaveAndClose) {
    REQUIRE_TOOLS("xdotool");
    const std::string bytes(64, '\0');
    std::string path = m_xvfb->writeTemp("typed.bin", bytes);
    start(BYTELOOM_E2E_PROGRAM, {path});
    unsigned long frame = visibleWindow("Byteloom - \\[typed.bin\\]");
    ASSERT_NE(frame, 0u) << "the document did not open";
    focus(frame);

    // The caret starts on the first byte's high digit in the hexadecimal pane.
    xdotool({"type", "--delay", "20", "41"});
    // Nothing reaches the disk before the save.
    ASSERT_TRUE(m_peer->waitUntilIdle(frame)) << "the typed keys were not handled";
    EXPECT_EQ(readFile(path)[0], '\0');
    // "&Archivo", "Guardar".
    xdotool({"key", "--delay", "50", "alt+a", "g"});
    EXPECT_TRUE(eventually([&] { return readFile(path)[0] == 'A'; }))
        << "the typed byte is not on the disk after the save";
    // "&Archivo", "Cerrar" ('c' stops at "Cerrar" first, Enter chooses it): nothing is asked,
    // the document goes and the frame's caption is its own again.
    xdotool({"key", "--delay", "50", "alt+a", "c", "Return"});
    EXPECT_TRUE(eventually([&] { return windowName(frame) == "Byteloom"; }))
        << "the frame is still named " << windowName(frame);

    std::string after = readFile(path);
    ASSERT_EQ(after.size(), bytes.size());
    EXPECT_EQ(after[0], 'A');
    EXPECT_EQ(after.substr(1), bytes.substr(1));

    m_peer->requestClose(frame);
    EXPECT_EQ(waitForExit(), std::optional<int>(0));
}

}  // namespace
}  // namespace byteloom::e2e
