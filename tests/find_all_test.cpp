// Find all and replace as a user works them, through the buscar menu of the running program:
// the list of matches and the match chosen from it, replace all with the count told at the
// end and its bytes saved, and the menu's other items untouched.

#include "tests/app_fixture.h"

// program
#include "search/find_state.h"

// std
#include <string>
#include <vector>

namespace app_test {
namespace {

class FindAllTest : public AppFixture {
protected:
    FindAllTest() {
        g_findPattern = BYTEPATTERN();
        g_replacePattern = BYTEPATTERN();
        g_bFindMatchCase = FALSE;
    }
    std::string OpenFile(const std::vector<BYTE>& bytes) {
        std::string path = m_dir.MakeFile("f", bytes);
        g_pMainFrame->OpenDocument(path.c_str(), FALSE);
        EXPECT_TRUE(Idle());
        return path;
    }
    CDumpView& View() { return Doc(ActiveDocument())->m_view; }
    void Keys(const std::vector<std::string>& keys) {
        for (const std::string& k : keys) m_session->press(k);
        ASSERT_TRUE(Idle());
    }
};

TEST_F(FindAllTest, TheListSelectsTheMatchChosenWithTheKeys) {
    ASSERT_TRUE(Start());
    std::vector<BYTE> bytes(70000, 0);
    for (long l : {3L, 40000L, 69990L})
        for (int i = 0; i < 4; ++i) bytes[size_t(l + i)] = BYTE("MZ\x90P"[i]);
    OpenFile(bytes);
    // "Buscar t&odo...": the pattern with a wildcard, Enter to search; the list then has the
    // focus, End takes its last row and Enter selects that match.
    OnDialog("Buscar todo", [this](HWND) {
        m_session->press("Tab");
        m_session->type("4D5A??50");
        m_session->press("Enter");
        m_session->press("End");
        m_session->press("Enter");
        m_session->press("Escape");
    });
    Keys({"Alt+b", "o"});
    EXPECT_TRUE(m_unexpected.empty());
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_EQ(View().m_anchorOffset, 69990);
    EXPECT_EQ(View().m_caretOffset, 69993);
}

TEST_F(FindAllTest, ReplaceAllTellsTheCountAndSavesOnlyThoseBytes) {
    ASSERT_TRUE(Start());
    const std::string text = "ab..AB..ab..xb";
    const std::string path = OpenFile(std::vector<BYTE>(text.begin(), text.end()));
    // "&Reemplazar...": "ab" in the text field, "xy" in the replacement's, Reemplazar t&odo;
    // the count comes in a message box, and the dialog is closed after it.
    OnDialog("Reemplazar", [this](HWND) {
        m_session->type("ab");
        m_session->press("Tab");
        m_session->press("Tab");
        m_session->type("xy");
        m_session->press("Alt+o");
    });
    OnDialog("Reemplazar", [this](HWND) { m_session->press("Escape"); });
    Keys({"Alt+b", "r"});
    EXPECT_TRUE(m_unexpected.empty());
    EXPECT_EQ(m_boxes, (std::vector<std::string>{"3 replacements"}));
    EXPECT_EQ(View().m_file.GetChangeCount(), 6);
    ASSERT_TRUE(Choose(IDM_FILE_SAVE));
    EXPECT_EQ(
        ReadDisk(path, 0, long(text.size())),
        (std::vector<BYTE>{'x', 'y', '.', '.', 'x', 'y', '.', '.', 'x', 'y', '.', '.', 'x', 'b'}));
}

TEST_F(FindAllTest, ReplaceInAReadOnlyFileIsRefused) {
    ASSERT_TRUE(Start());
    const std::string path = m_dir.MakeFile("ro", {'a', 'b'});
    g_pMainFrame->OpenDocument(path.c_str(), TRUE);
    ASSERT_TRUE(Idle());
    m_boxes.clear();
    OnDialog("Reemplazar", [this](HWND) {
        m_session->type("a");
        m_session->press("Tab");
        m_session->press("Tab");
        m_session->type("b");
        m_session->press("Alt+o");
    });
    OnDialog("Reemplazar", [this](HWND) { m_session->press("Escape"); });
    Keys({"Alt+b", "r"});
    EXPECT_EQ(m_boxes, (std::vector<std::string>{"This is a read-only file"}));
    EXPECT_FALSE(View().m_file.HasChanges());
}

}  // namespace
}  // namespace app_test
