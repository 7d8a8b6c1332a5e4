// Find all and replace all on a real X server: a 4-byte pattern planted 10,000 times in a
// 64 MiB file is counted by the find-all dialog (its caption carries the count), replaced by
// the replace dialog with the count told at the end, the save changes exactly those bytes, and
// one undo brings all of them back as pending changes.

#include "e2e/e2e_fixture.h"

namespace byteloom::e2e {
namespace {

class FindAllE2eTest : public E2eTest {
protected:
    void SetUp() override {
        ASSERT_FALSE(std::string(BYTELOOM_E2E_PROGRAM).empty())
            << "the program (target byteloom) is not built";
        E2eTest::SetUp();
    }
};

TEST_F(FindAllE2eTest, TenThousandMatchesFoundReplacedAndSaved) {
    REQUIRE_TOOLS("xdotool");
    const long lLength = 64L << 20;
    const long lSpacing = lLength / 10000;
    std::string bytes = randomBytes(size_t(lLength), 30);
    // The pattern is only where it is planted: 0xDE never occurs elsewhere.
    for (char& c : bytes)
        if (c == '\xDE')
            c = '\x00';
    for (long i = 0; i < 10000; ++i) bytes.replace(size_t(i * lSpacing + 7), 4, "\xDE\xAD\xBE\xEF");
    const std::string path = m_xvfb->writeTemp("planted.bin", bytes);
    start(BYTELOOM_E2E_PROGRAM, {path});
    unsigned long frame = visibleWindow("Byteloom - \\[planted.bin\\]");
    ASSERT_NE(frame, 0u) << "the document did not open";
    focus(frame);

    // "&buscar", "Buscar t&odo...": the hexadecimal field, Enter searches.
    xdotool({"key", "--delay", "50", "alt+b", "o"});
    unsigned long dialog = visibleWindow("Buscar todo");
    ASSERT_NE(dialog, 0u) << "the find-all dialog did not open";
    focus(dialog);
    xdotool({"key", "Tab"});
    xdotool({"type", "--delay", "20", "DEADBEEF"});
    xdotool({"key", "Return"});
    EXPECT_NE(visibleWindow("Buscar todo: 10000 matches", 30000), 0u)
        << "the dialog does not show 10000 matches";
    xdotool({"key", "Escape"});
    ASSERT_TRUE(eventually([&] { return visibleWindow("Buscar todo.*", 200) == 0; }));

    // "&Reemplazar...": the pattern is there again; the replacement's hexadecimal field is
    // three tab stops on, and Reemplazar t&odo replaces every match.
    focus(frame);
    xdotool({"key", "--delay", "50", "alt+b", "r"});
    dialog = visibleWindow("Reemplazar");
    ASSERT_NE(dialog, 0u) << "the replace dialog did not open";
    focus(dialog);
    xdotool({"key", "--delay", "30", "Tab", "Tab", "Tab"});
    xdotool({"type", "--delay", "20", "CAFEF00D"});
    xdotool({"key", "alt+o"});
    unsigned long box = visibleWindow("Byteloom", 30000);
    ASSERT_NE(box, 0u) << "no count after the replace all";
    focus(box);
    xdotool({"key", "Return"});
    ASSERT_TRUE(eventually([&] { return visibleWindow("Byteloom", 200) == 0; }));
    dialog = visibleWindow("Reemplazar");
    ASSERT_NE(dialog, 0u);
    focus(dialog);
    xdotool({"key", "Escape"});
    ASSERT_TRUE(eventually([&] { return visibleWindow("Reemplazar", 200) == 0; }));

    // Nothing is on the disk before the save; after it, exactly the 40,000 replaced bytes.
    EXPECT_TRUE(readFile(path) == bytes);
    focus(frame);
    xdotool({"key", "--delay", "50", "alt+a", "g"});
    std::string expected = bytes;
    for (long i = 0; i < 10000; ++i)
        expected.replace(size_t(i * lSpacing + 7), 4, "\xCA\xFE\xF0\x0D");
    ASSERT_TRUE(eventually([&] { return readFile(path) == expected; }, 30000))
        << "the saved file is not the original with the matches replaced";
    XvfbSession::Result cmp = tool({"sh", "-c", "cmp -l \"$0\" \"$1\" | wc -l", path,
                                    m_xvfb->writeTemp("original.bin", bytes)});
    EXPECT_EQ(std::strtol(cmp.output.c_str(), nullptr, 10), 40000);

    // One "Deshacer ultimo cambio" (Alt+Backspace) takes the whole replace all back: the old
    // bytes are pending changes again, and saving them gives the original file.
    focus(frame);
    xdotool({"key", "--delay", "50", "alt+BackSpace"});
    ASSERT_TRUE(m_peer->waitUntilIdle(frame));
    EXPECT_TRUE(readFile(path) == expected) << "the undo wrote into the file";
    xdotool({"key", "--delay", "50", "alt+a", "g"});
    EXPECT_TRUE(eventually([&] { return readFile(path) == bytes; }, 30000))
        << "after the undo and a save the file is not the original";

    m_peer->requestClose(frame);
    EXPECT_EQ(waitForExit(), std::optional<int>(0));
}

}  // namespace
}  // namespace byteloom::e2e
