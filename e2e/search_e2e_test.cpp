// Searching on a real X server: the search dialog typed into with xdotool, F3, and the
// message box at the end. Where each match left the caret shows on the disk: a byte typed
// there and saved lands on the match's last byte.

#include "e2e/e2e_fixture.h"

// std
#include <fstream>
#include <sstream>

namespace byteloom::e2e {
namespace {

class SearchE2eTest : public E2eTest {
protected:
    void SetUp() override {
        ASSERT_FALSE(std::string(BYTELOOM_E2E_PROGRAM).empty())
            << "the program (target byteloom) is not built";
        E2eTest::SetUp();
    }
};

TEST_F(SearchE2eTest, TheDialogAndFindNextLeaveTheCaretOnEachMatchsLastByte) {
    REQUIRE_TOOLS("xdotool");
    std::string bytes(2000, '\0');
    bytes.replace(1500, 6, "Needle");
    bytes.replace(1800, 6, "nEEDLE");
    std::string path = m_xvfb->writeTemp("searched.bin", bytes);
    start(BYTELOOM_E2E_PROGRAM, {path});
    unsigned long frame = visibleWindow("Byteloom - \\[searched.bin\\]");
    ASSERT_NE(frame, 0u) << "the document did not open";
    focus(frame);

    // "&buscar", "&texto??": the dialog, its text field first.
    xdotool({"key", "--delay", "50", "alt+b", "t"});
    unsigned long dialog = visibleWindow("edit buscar  ");
    ASSERT_NE(dialog, 0u) << "the search dialog did not open";
    focus(dialog);
    xdotool({"type", "--delay", "20", "needle"});
    xdotool({"key", "Return"});
    ASSERT_TRUE(eventually([&] { return visibleWindow("edit buscar  ", 200) == 0; }));

    // The caret is on the first match's last byte, in the hexadecimal pane.
    focus(frame);
    xdotool({"type", "--delay", "20", "58"});
    // F3 goes on from there, case ignored, to the second.
    xdotool({"key", "F3"});
    xdotool({"type", "--delay", "20", "59"});
    xdotool({"key", "--delay", "50", "alt+a", "g"});
    ASSERT_TRUE(eventually([&] { return readFile(path)[1805] == 'Y'; }))
        << "the second match's last byte is not on the disk";
    std::string expected = bytes;
    expected[1505] = 'X';
    expected[1805] = 'Y';
    EXPECT_TRUE(readFile(path) == expected) << "other bytes changed";

    // No third: the message box, captioned with the program's name.
    xdotool({"key", "F3"});
    unsigned long box = visibleWindow("Byteloom");
    ASSERT_NE(box, 0u) << "no message box after the last match";
    focus(box);
    xdotool({"key", "Return"});
    EXPECT_TRUE(eventually([&] { return visibleWindow("Byteloom", 200) == 0; }));

    m_peer->requestClose(frame);
    EXPECT_EQ(waitForExit(), std::optional<int>(0));
}

}  // namespace
}  // namespace byteloom::e2e
