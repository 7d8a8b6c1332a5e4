// Copying as the view does it: the block filled from the read window a span at a time must
// hold exactly the file's bytes with their pending changes, wherever the selection and the
// window lie; a read error reaches the user and nothing reaches the clipboard.
#include "view/dump_view.h"

#include "view/dump_view_test_fixture.h"

// program
#include "shell/state/clipboard_format.h"

// platform
#include "platform/user/clipboard.h"

// std
#include <cerrno>
#include <map>
#include <string>
#include <vector>

namespace view_test {
namespace {

const std::string kPrivateMime = "application/x-byteloom-binary-data";

class DumpViewClipboardTest : public ViewFixture {
protected:
    DumpViewClipboardTest() { g_cfBinary = RegisterClipboardFormat("Byteloom binary data"); }

    void Select(long lAnchor, long lCaret) {
        m_view->m_extending = FALSE;
        m_view->MoveCaret(lAnchor, 0, TRUE);
        m_view->m_extending = TRUE;
        m_view->MoveCaret(lCaret, 0, TRUE);
        m_view->m_extending = FALSE;
    }
    std::vector<uint8_t> OtherProgramReads(const std::string& mime) {
        return m_session.host().clipboardRead(mime).value_or(std::vector<uint8_t>{});
    }
};

TEST_F(DumpViewClipboardTest, BlockHoldsTheBytesWithTheirPendingChanges) {
    const long lLength = 40000;
    std::string path = m_dir.MakePatternFile("f", lLength);
    Show(path, 20);
    // Changes on both sides of window edges, inside the window, and at the last byte.
    std::map<long, BYTE> changes = {
        {8191, 0x11}, {8192, 0x22}, {12000, 0x33}, {30050, 0x55}, {39999, 0x44}};
    for (auto [lOffset, byte] : changes) m_view->m_file.SetByte(lOffset, byte);
    struct Row {
        long lAnchor, lCaret;
    };
    const Row rows[] = {{0, lLength - 1}, {8193, 8190}, {100, 20000},
                        {39999, 39990},   {7, 8},       {30001, 30100}};
    for (const Row& r : rows) {
        // The window is elsewhere for every selection but the last, which lies inside it.
        m_view->m_file.GetByte(30000);
        Select(r.lAnchor, r.lCaret);
        m_view->CopyToClipboard();
        const long lFirst = std::min(r.lAnchor, r.lCaret), lLast = std::max(r.lAnchor, r.lCaret);
        const long n = lLast - lFirst + 1;
        std::vector<uint8_t> expected = {uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16), 0};
        for (long o = lFirst; o <= lLast; ++o)
            expected.push_back(changes.count(o) ? changes[o] : PatternByte(o));
        EXPECT_TRUE(OtherProgramReads(kPrivateMime) == expected)
            << "selection " << r.lAnchor << ".." << r.lCaret;
        EXPECT_FALSE(m_view->GetSelection(nullptr, nullptr));
        EXPECT_EQ(m_view->m_caretOffset, r.lCaret);
    }
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(DumpViewClipboardTest, ReadErrorIsReportedAndTheClipboardKeepsWhatItHad) {
    std::string path = m_dir.MakePatternFile("f", 100000);
    Show(path, 20);
    m_session.host().hostClipboard({{"UTF8_STRING", {'o', 'l', 'd'}}});
    Select(50000, 60000);
    FailFileCall(kFileRead, EIO);
    m_view->CopyToClipboard();
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].rfind("File error:\n" + std::string(m_view->m_path) + "\n", 0), 0u)
        << m_boxes[0];
    EXPECT_EQ(m_session.host().clipboardTypes(), std::vector<std::string>{"UTF8_STRING"});
    EXPECT_TRUE(m_view->GetSelection(nullptr, nullptr));
}

}  // namespace
}  // namespace view_test
