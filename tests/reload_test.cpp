// Volver a cargar: the document reads its file again from the disk after another program
// changed it, asking first when changes are pending; a file that cannot be read again leaves
// the document as it was.

#include "tests/app_fixture.h"

// std
#include <cstdio>
#include <cstdlib>

namespace app_test {
namespace {

class ReloadTest : public AppFixture {
protected:
    // Opens a pattern file of lLength bytes and types "a5" over its first byte.
    CDumpFrame* OpenAndType(long lLength, BOOL bReadOnly = FALSE) {
        m_path = m_dir.MakePatternFile("data", lLength);
        EXPECT_TRUE(Start());
        g_pMainFrame->OpenDocument(m_path.c_str(), bReadOnly);
        EXPECT_TRUE(Idle());
        if (!bReadOnly)
            m_session->type("a5");
        EXPECT_TRUE(Idle());
        m_boxes.clear();
        return Doc(ActiveDocument());
    }
    // Another program, in a process of its own.
    void Run(const std::string& command) { ASSERT_EQ(std::system(command.c_str()), 0) << command; }
    static BYTE Shown(CDumpFrame* pDoc, long lOffset) {
        return pDoc->m_view.m_file.GetByte(lOffset);
    }

    std::string m_path;
};

// What another program did, and what the document shows once it is read again: the disk's
// length and bytes, no pending change, and nothing more to tell when the window comes back.
TEST_F(ReloadTest, ReadsWhatAnotherProgramLeftOnTheDisk) {
    struct Row {
        const char* name;
        std::string command;  // %s: the path
        long lLength;         // afterwards
        BYTE first, last;     // the first and the last byte afterwards
    };
    const Row rows[] = {
        {"bytes rewritten", "printf 'Z' | dd of=%s conv=notrunc status=none", 5000, 'Z',
         PatternByte(4999)},
        {"truncated", "truncate -s 100 %s", 100, PatternByte(0), PatternByte(99)},
        {"made longer", "truncate -s 9000 %s", 9000, PatternByte(0), 0},
        {"replaced", "printf 'QRS' > %s.new && mv -f %s.new %s", 3, 'Q', 'S'},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CDumpFrame* pDoc = OpenAndType(5000);
        ASSERT_TRUE(pDoc);
        // The caret on the last byte: a shorter file brings it back inside.
        pDoc->m_view.MoveCaret(4999, 0, TRUE);
        std::string command = r.command;
        for (size_t at; (at = command.find("%s")) != std::string::npos;)
            command.replace(at, 2, m_path);
        Run(command);
        Answer("y");  // discard the typed change
        ASSERT_TRUE(Choose(IDM_FILE_RELOAD));
        ASSERT_EQ(m_boxes.size(), 1u);
        EXPECT_NE(m_boxes[0].find("Discard them and read the file again"), std::string::npos)
            << m_boxes[0];
        EXPECT_EQ(pDoc->m_view.m_file.m_lLength, r.lLength);
        EXPECT_FALSE(pDoc->m_view.m_file.HasChanges());
        EXPECT_FALSE(pDoc->m_view.m_file.m_history.CanUndo());
        EXPECT_EQ(Shown(pDoc, 0), r.first);
        EXPECT_EQ(Shown(pDoc, r.lLength - 1), r.last);
        EXPECT_EQ(pDoc->m_view.m_caretOffset, std::min(4999L, r.lLength - 1));
        char szLength[64];
        std::snprintf(szLength, sizeof szLength, "File length: %-8ld", r.lLength);
        EXPECT_EQ(std::string(pDoc->m_statusLine.m_szText).rfind(szLength, 0), 0u)
            << pDoc->m_statusLine.m_szText;
        // Nothing is news any more, and the file takes a save again.
        m_session->hostFocus(m_hFrame, false);
        m_session->hostFocus(m_hFrame, true);
        ASSERT_TRUE(Idle());
        EXPECT_EQ(m_boxes.size(), 1u) << m_boxes.back();
        pDoc->m_view.MoveCaret(0, 0, TRUE);
        m_session->type("7");
        ASSERT_TRUE(Idle());
        ASSERT_TRUE(Choose(IDM_FILE_SAVE));
        EXPECT_EQ(m_boxes.size(), 1u) << m_boxes.back();
        EXPECT_EQ(ReadDisk(m_path, 0, 1)[0], BYTE((0x7 << 4) | (r.first & 0xF)));
        Stop();
        std::remove(m_path.c_str());
    }
}

// No in the question keeps the changes; without changes nothing is asked.
TEST_F(ReloadTest, AsksBeforeDroppingPendingChangesAndOnlyThen) {
    CDumpFrame* pDoc = OpenAndType(5000);
    ASSERT_TRUE(pDoc);
    Run("printf 'Z' | dd of=" + m_path + " conv=notrunc status=none");
    Answer("n");
    ASSERT_TRUE(Choose(IDM_FILE_RELOAD));
    // Kept: what the other program did is still news, told as the window comes back.
    ASSERT_EQ(m_boxes.size(), 2u);
    EXPECT_NE(m_boxes[1].find("has been changed by another program"), std::string::npos)
        << m_boxes[1];
    EXPECT_TRUE(pDoc->m_view.m_file.HasChanges());
    EXPECT_EQ(Shown(pDoc, 0), 0xA5);

    Answer("y");
    ASSERT_TRUE(Choose(IDM_FILE_RELOAD));
    EXPECT_EQ(Shown(pDoc, 0), 'Z');
    m_boxes.clear();
    Run("printf 'Y' | dd of=" + m_path + " conv=notrunc status=none");
    ASSERT_TRUE(Choose(IDM_FILE_RELOAD));
    EXPECT_TRUE(m_boxes.empty()) << m_boxes.front();
    EXPECT_EQ(Shown(pDoc, 0), 'Y');
}

// A file that is gone or empty cannot be read again: the user is told, and the document keeps
// its bytes and its changes.
TEST_F(ReloadTest, AFileThatCannotBeReadAgainLeavesTheDocumentAsItWas) {
    struct Row {
        const char* name;
        const char* command;
        const char* message;
    };
    const Row rows[] = {
        {"deleted", "rm -f ", "File error:"},
        {"emptied", "truncate -s 0 ", "is zero bytes long"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CDumpFrame* pDoc = OpenAndType(5000);
        ASSERT_TRUE(pDoc);
        Run(r.command + m_path);
        Answer("y");
        ASSERT_TRUE(Choose(IDM_FILE_RELOAD));
        // The reason alone: the outside change needs no notice of its own afterwards.
        ASSERT_EQ(m_boxes.size(), 2u);
        EXPECT_NE(m_boxes[1].find(r.message), std::string::npos) << m_boxes[1];
        EXPECT_EQ(pDoc->m_view.m_file.m_lLength, 5000);
        EXPECT_TRUE(pDoc->m_view.m_file.HasChanges());
        EXPECT_EQ(Shown(pDoc, 0), 0xA5);
        EXPECT_EQ(Shown(pDoc, 4999), PatternByte(4999));
        Stop();
        std::remove(m_path.c_str());
    }
}

// A read-only document stays read-only, and says so.
TEST_F(ReloadTest, AReadOnlyDocumentIsReadAgainReadOnly) {
    CDumpFrame* pDoc = OpenAndType(5000, TRUE);
    ASSERT_TRUE(pDoc);
    Run("truncate -s 200 " + m_path);
    ASSERT_TRUE(Choose(IDM_FILE_RELOAD));
    EXPECT_TRUE(m_boxes.empty()) << m_boxes.front();
    EXPECT_EQ(pDoc->m_view.m_file.m_lLength, 200);
    EXPECT_TRUE(pDoc->m_view.m_readOnly);
    EXPECT_TRUE(pDoc->m_statusLine.IsReadOnlyShown());
    m_session->type("1");
    ASSERT_TRUE(Idle());
    EXPECT_EQ(m_boxes, std::vector<std::string>{"This is a read-only file"});
}

}  // namespace
}  // namespace app_test
