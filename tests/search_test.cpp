// Find and find next as a user works them: the search dialog, F3, selections as the search
// string, the direction and case options, the messages, Escape during a long scan, and the
// status line following the scan.

#include "tests/app_fixture.h"

// program
#include "search/search_state.h"

// platform
#include "platform/kernel/file_faults.h"

// std
#include <cerrno>
#include <cstring>
#include <random>

// host
#include <fcntl.h>
#include <unistd.h>

namespace app_test {
namespace {

constexpr const char* kDialog = "edit buscar  ";

class SearchTest : public AppFixture {
protected:
    SearchTest() {
        // The search state lives for the whole program; each test starts a fresh one.
        g_searchLength = 0;
        std::memset(g_searchBytes, 0, sizeof g_searchBytes);
        g_bMatchCase = FALSE;
        g_bSearchDown = TRUE;
    }

    CDumpFrame* Open(const std::vector<BYTE>& bytes) {
        std::string path = m_dir.MakeFile("f" + std::to_string(m_nFiles++), bytes);
        return OpenPath(path);
    }
    CDumpFrame* OpenPath(const std::string& path) {
        g_pMainFrame->OpenDocument(path.c_str(), FALSE);
        EXPECT_TRUE(Idle());
        return Doc(ActiveDocument());
    }
    CDumpView& View() { return Doc(ActiveDocument())->m_view; }

    // "&buscar" / "&texto??", with what the user then does in the dialog.
    void Find(std::function<void(HWND)> inDialog) {
        OnDialog(kDialog, std::move(inDialog));
        Keys({"Alt+b", "t"});
    }
    void FindNext() { Keys({"F3"}); }
    void Keys(const std::vector<std::string>& keys) {
        for (const std::string& k : keys) m_session->press(k);
        ASSERT_TRUE(Idle());
    }
    // The selection as anchor and caret.
    std::pair<long, long> Selection() { return {View().m_anchorOffset, View().m_caretOffset}; }
    std::vector<BYTE> SearchString() const {
        return std::vector<BYTE>(g_searchBytes, g_searchBytes + g_searchLength);
    }
    // Types text into the text field and presses Enter; Alt+a, where asked, picks "&Arriba".
    std::function<void(HWND)> Type(const std::string& text, bool bBackward = false) {
        return [this, text, bBackward](HWND) {
            m_session->type(text);
            if (bBackward)
                m_session->press("Alt+a");
            m_session->press("Enter");
        };
    }

    int m_nFiles = 0;
};

using Sel = std::pair<long, long>;

TEST_F(SearchTest, ForwardMatchesInARunNeverOverlap) {
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Open({'A', 'A', 'A', 'A', 'A'}));
    Find(Type("AA"));
    EXPECT_EQ(Selection(), Sel(1, 2));
    FindNext();
    EXPECT_EQ(Selection(), Sel(3, 4));
    EXPECT_TRUE(m_boxes.empty());
    FindNext();
    EXPECT_EQ(m_boxes, std::vector<std::string>{"Not found"});
    EXPECT_EQ(Selection(), Sel(3, 4));
    EXPECT_TRUE(m_unexpected.empty());
}

TEST_F(SearchTest, BackwardFindNextMovesOneByteAtATimeThroughARun) {
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Open({'A', 'A', 'A', 'A'}));
    Keys({"Ctrl+End"});
    ASSERT_EQ(View().m_caretOffset, 3);
    Find(Type("AA", true));
    EXPECT_FALSE(g_bSearchDown);
    // Backward, the caret goes to the match's first byte.
    EXPECT_EQ(Selection(), Sel(3, 2));
    FindNext();
    EXPECT_EQ(Selection(), Sel(2, 1));
    FindNext();
    EXPECT_EQ(Selection(), Sel(1, 0));
    EXPECT_TRUE(m_boxes.empty());
    FindNext();
    EXPECT_EQ(m_boxes, std::vector<std::string>{"Not found"});
    EXPECT_TRUE(m_unexpected.empty());
}

TEST_F(SearchTest, AMatchMustEndWithinTheFile) {
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Open({'x', 'x', 'A', 'B'}));
    Find(Type("ABC"));
    EXPECT_EQ(m_boxes, std::vector<std::string>{"Not found"});
    EXPECT_EQ(Selection(), Sel(0, 0));
}

TEST_F(SearchTest, FindNextOpensTheDialogOnlyWithoutAString) {
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Open({'q', 'a', 'b', 'c', 'A', 'B', 'C', 'z'}));
    OnDialog(kDialog, Type("abc"));
    FindNext();
    EXPECT_TRUE(m_dialogActions.empty());  // the dialog came and was answered
    EXPECT_EQ(Selection(), Sel(1, 3));

    // Now the matched bytes are the string; with no selection F3 searches at once, case
    // ignored, and finds ABC.
    Keys({"Home"});
    ASSERT_EQ(Selection(), Sel(0, 0));
    FindNext();
    EXPECT_EQ(Selection(), Sel(1, 3));
    FindNext();
    EXPECT_EQ(Selection(), Sel(4, 6));
    EXPECT_TRUE(m_boxes.empty());
    // The next one takes that match as the file holds it, ABC, and finds no more.
    FindNext();
    EXPECT_EQ(SearchString(), (std::vector<BYTE>{'A', 'B', 'C'}));
    EXPECT_EQ(m_boxes, std::vector<std::string>{"Not found"});
    EXPECT_TRUE(m_unexpected.empty());
}

TEST_F(SearchTest, FindNextWithASelectionSearchesForTheSelectedBytes) {
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Open({'x', 'y', '1', 'x', 'y', '2', 'x', 'y'}));
    g_searchLength = 1;
    g_searchBytes[0] = '2';
    Keys({"Shift+Right", "Shift+Right"});  // x y selected, caret on y
    ASSERT_EQ(Selection(), Sel(0, 1));
    FindNext();
    EXPECT_EQ(SearchString(), (std::vector<BYTE>{'x', 'y'}));
    EXPECT_EQ(Selection(), Sel(3, 4));
    EXPECT_TRUE(m_unexpected.empty());
}

TEST_F(SearchTest, ASelectionOver256BytesIsRefusedAnd256IsTaken) {
    ASSERT_TRUE(Start());
    std::vector<BYTE> bytes(1000);
    std::mt19937 rng(7);
    for (BYTE& b : bytes) b = BYTE(rng());
    ASSERT_TRUE(Open(bytes));
    g_searchLength = 2;
    g_searchBytes[0] = 'o';
    g_searchBytes[1] = 'k';

    std::vector<std::string> down(16, "Shift+Down");
    Keys(down);
    ASSERT_EQ(Selection(), Sel(0, 256));  // 257 bytes
    for (bool bNext : {false, true}) {
        m_boxes.clear();
        if (bNext)
            FindNext();
        else
            Keys({"Alt+b", "t"});
        EXPECT_EQ(m_boxes, std::vector<std::string>{"Search string must not exceed 256 bytes"});
        EXPECT_TRUE(m_unexpected.empty());  // no dialog
        EXPECT_EQ(SearchString(), (std::vector<BYTE>{'o', 'k'}));
        EXPECT_EQ(Selection(), Sel(0, 256));
    }

    Keys({"Shift+Left", "Shift+Left"});
    ASSERT_EQ(Selection(), Sel(0, 255));
    m_boxes.clear();
    FindNext();
    EXPECT_EQ(g_searchLength, 256);
    EXPECT_EQ(SearchString(), std::vector<BYTE>(bytes.begin(), bytes.begin() + 256));
    EXPECT_EQ(m_boxes, std::vector<std::string>{"Not found"});
}

TEST_F(SearchTest, CaseIsIgnoredOnlyForLettersUnlessMatched) {
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Open({0xC1, 0x5B, 0x40, 'a', 'B', 'c', 0xE1, 0x7B, 0x60}));
    Find(Type("ABC"));
    EXPECT_EQ(Selection(), Sel(3, 5));

    // 0xE1 0x7B 0x60, typed in hexadecimal, is not 0xC1 0x5B 0x40 with case ignored.
    Keys({"Ctrl+Home"});
    Find([this](HWND) {
        m_session->press("Alt+h");
        m_session->type("E17B60");
        m_session->press("Enter");
    });
    EXPECT_EQ(SearchString(), (std::vector<BYTE>{0xE1, 0x7B, 0x60}));
    EXPECT_EQ(Selection(), Sel(6, 8));

    // With case observed abc does not match aBc.
    Keys({"Ctrl+Home"});
    m_boxes.clear();
    Find([this](HWND) {
        m_session->press("Ctrl+a");
        m_session->type("abc");
        // "Mayusculas/minusculas" has no mnemonic: Tab past the hexadecimal field to it.
        m_session->press("Tab");
        m_session->press("Tab");
        m_session->press("space");
        m_session->press("Enter");
    });
    EXPECT_TRUE(g_bMatchCase);
    EXPECT_EQ(m_boxes, std::vector<std::string>{"Not found"});
    EXPECT_EQ(Selection(), Sel(0, 0));
    EXPECT_TRUE(m_unexpected.empty());
}

TEST_F(SearchTest, TheHexFieldCorrectsKeyByKeyInTheRunningDialog) {
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Open({0x00, 0x41, 0x04, 0x41, 0x42}));
    m_session->host().clearBeeps();
    Find([this](HWND) {
        m_session->press("Alt+h");
        for (const char* k : {"4", "1", "4", "g"}) m_session->press(k);
        m_session->press("Enter");
    });
    EXPECT_EQ(SearchString(), (std::vector<BYTE>{0x41, 0x04}));
    EXPECT_EQ(m_session->beeps(), std::vector<UINT>{MB_ICONEXCLAMATION});
    EXPECT_EQ(Selection(), Sel(1, 2));
    EXPECT_TRUE(m_unexpected.empty());
}

TEST_F(SearchTest, CancelledDialogSearchesNothing) {
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Open({'a', 'b'}));
    Find([this](HWND) {
        m_session->type("b");
        m_session->press("Escape");
    });
    EXPECT_EQ(g_searchLength, 0);
    EXPECT_EQ(Selection(), Sel(0, 0));
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(SearchTest, PendingChangesAreSearchedWithTheirNewValues) {
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Open({'a', 'b', 'c', 'd', 'e'}));
    Keys({"Right", "Right", "7", "A"});  // byte 1 becomes 0x7A, 'z'
    ASSERT_EQ(View().m_file.GetByte(1), 0x7A);
    Keys({"Ctrl+Home"});
    Find(Type("zcd"));
    EXPECT_EQ(Selection(), Sel(1, 3));
}

TEST_F(SearchTest, AReadErrorEndsTheSearchSilentlyAndChangesNothing) {
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Open(std::vector<BYTE>(100000, 'a')));
    Keys({"Shift+Right", "Shift+Right"});
    ASSERT_EQ(Selection(), Sel(0, 1));
    // The selected a a would be found at 2 but for the error.
    FailFileCall(kFileRead, EIO);
    FindNext();
    ClearFileFaults();
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_EQ(Selection(), Sel(0, 1));
    EXPECT_NE(std::string(Doc(ActiveDocument())->m_statusLine.m_szText).find("Offset dec: 1 "),
              std::string::npos);
    // The program goes on: the next search works.
    FindNext();
    EXPECT_EQ(Selection(), Sel(2, 3));
}

// A sparse file of a few GiB: the scan takes long enough to be seen and interrupted.
class LongSearchTest : public SearchTest {
protected:
    // XY at the start, and szMark at lMarkAt when there is one.
    std::string MakeSparse(long lLength, const char* szMark = nullptr, long lMarkAt = 0) {
        std::string path = m_dir.Path() + "/sparse";
        int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        EXPECT_GE(fd, 0);
        EXPECT_EQ(::ftruncate(fd, lLength), 0);
        EXPECT_EQ(::pwrite(fd, "XY", 2, 0), 2);
        if (szMark) {
            EXPECT_EQ(::pwrite(fd, szMark, std::strlen(szMark), lMarkAt),
                      ssize_t(std::strlen(szMark)));
        }
        ::close(fd);
        return path;
    }

    // The scan reads the clock once every 64 KiB: each reading charged a quarter of a
    // millisecond, the headless screen's clock passes a tenth of a second every 25 MiB of
    // scan or so, as on a disk of 256 MB/s.
    CDumpFrame* OpenPath(const std::string& path) {
        m_session->host().setClockReadCost(256000);
        return SearchTest::OpenPath(path);
    }

    // Takes the document window's place as the view's caret listener: passes every offset on
    // to the status line, notes it, and presses Escape at the first that is not the caret's.
    static void Listen(void* pContext, long lOffset) {
        auto* self = static_cast<LongSearchTest*>(pContext);
        self->m_offsets.push_back(lOffset);
        self->m_pDoc->m_statusLine.SetOffset(lOffset);
        self->m_statusTexts.push_back(self->m_pDoc->m_statusLine.m_szText);
        if ((self->m_bEscapeOnProgress || self->m_bCloseOnProgress) &&
            lOffset != self->m_pDoc->m_view.m_caretOffset && !self->m_bPressed) {
            self->m_bPressed = true;
            self->m_bWaitCursor = self->m_session->host().cursor() == platform::CursorShape::Wait;
            if (self->m_bCloseOnProgress)
                PostMessage(self->m_hFrame, WM_CLOSE, 0, 0);
            else
                self->m_session->press("Escape");
        }
    }

    CDumpFrame* m_pDoc = nullptr;
    bool m_bEscapeOnProgress = false;
    bool m_bPressed = false;
    bool m_bWaitCursor = false;       // shown while the scan ran
    bool m_bCloseOnProgress = false;  // the user closes the program instead
    std::vector<long> m_offsets;
    std::vector<std::string> m_statusTexts;
};

TEST_F(LongSearchTest, EscapeDuringTheScanInterruptsItAndKeepsTheSelection) {
    ASSERT_TRUE(Start());
    m_pDoc = OpenPath(MakeSparse(6L << 30));
    ASSERT_TRUE(m_pDoc);
    m_pDoc->m_view.SetCaretMovedProc(&Listen, this);
    Keys({"Shift+Right", "Shift+Right"});
    ASSERT_EQ(Selection(), Sel(0, 1));
    m_offsets.clear();
    m_statusTexts.clear();
    m_bEscapeOnProgress = true;

    FindNext();  // X Y, which is nowhere else
    EXPECT_TRUE(m_bPressed) << "the scan never showed its progress";
    EXPECT_TRUE(m_bWaitCursor);
    EXPECT_NE(m_session->host().cursor(), platform::CursorShape::Wait);
    EXPECT_EQ(m_boxes, std::vector<std::string>{"Serch interrupted by user"});
    EXPECT_EQ(Selection(), Sel(0, 1));
    // The status line followed the scan, forward from the caret, and shows the caret again.
    ASSERT_GE(m_offsets.size(), 2u);
    EXPECT_GT(m_offsets.front(), 1);
    EXPECT_EQ(m_offsets.back(), 1);
    EXPECT_NE(m_statusTexts.front().find("Offset dec: " + std::to_string(m_offsets.front())),
              std::string::npos)
        << m_statusTexts.front();
    EXPECT_NE(std::string(m_pDoc->m_statusLine.m_szText).find("Offset dec: 1 "), std::string::npos);
}

TEST_F(LongSearchTest, ClosingTheProgramDuringTheScanEndsItQuietly) {
    ASSERT_TRUE(Start());
    // Far enough on that the scan shows its progress before it finds the match: on the
    // headless screen's clock the first tenth of a second passes some 25 MiB into the scan.
    m_pDoc = OpenPath(MakeSparse(512L << 20, "Q", 256L << 20));
    ASSERT_TRUE(m_pDoc);
    m_pDoc->m_view.SetCaretMovedProc(&Listen, this);
    g_searchLength = 1;
    g_searchBytes[0] = 'Q';
    m_bCloseOnProgress = true;
    // The close waits in the queue until the scan has found the match; it takes the document
    // window and its view with it, and the match is then selected in no view.
    m_session->press("F3");
    ASSERT_TRUE(Idle());
    EXPECT_TRUE(m_bPressed);
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_FALSE(IsWindow(m_hFrame));
    EXPECT_TRUE(m_session->quitReceived());
}

TEST_F(LongSearchTest, AnEscapePressedBeforeTheSearchDoesNotCount) {
    ASSERT_TRUE(Start());
    m_pDoc = OpenPath(MakeSparse(1L << 20));
    ASSERT_TRUE(m_pDoc);
    Keys({"Escape"});
    g_searchLength = 1;
    g_searchBytes[0] = 'Q';
    FindNext();
    EXPECT_EQ(m_boxes, std::vector<std::string>{"Not found"});
}

TEST_F(LongSearchTest, AMatchPast4GiBIsFoundAndSelected) {
    ASSERT_TRUE(Start());
    const long lAt = (5L << 30) - 300000;
    m_pDoc = OpenPath(MakeSparse(5L << 30, "Mark", lAt));
    ASSERT_TRUE(m_pDoc);
    Keys({"Ctrl+End"});
    Find(Type("mark", true));
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_EQ(Selection(), Sel(lAt + 3, lAt));
    EXPECT_NE(std::string(m_pDoc->m_statusLine.m_szText).find(std::to_string(lAt)),
              std::string::npos)
        << m_pDoc->m_statusLine.m_szText;
    // The view scrolled to it.
    const CDumpView& view = m_pDoc->m_view;
    EXPECT_LE(view.m_topOffset, lAt);
    EXPECT_LT(lAt, view.m_topOffset + long(view.m_lines) * 16);
}

}  // namespace
}  // namespace app_test
