// Copy and paste as a user does them: selecting with the mouse and keys, Ctrl+C and Ctrl+V
// (and the Insert chords), answering the write-through question, and another program's data
// on the clipboard. What counts is what the user can observe: the bytes on disk, the pending
// changes, the boxes shown, the clipboard as other programs read it.

#include "tests/app_fixture.h"
#include "view/dump_line_columns.h"

// program
#include "view/dump_line.h"

// platform
#include "platform/afx/wait_cursor.h"
#include "platform/kernel/file_faults.h"
#include "platform/user/clipboard.h"

// std
#include <cstdio>
#include <cerrno>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

// host
#include <fcntl.h>
#include <unistd.h>

namespace app_test {
namespace {

using Bytes = std::vector<uint8_t>;

const std::string kPrivateMime = "application/x-byteloom-binary-data";
const std::string kQuestion = "The changes will be immediately written to disk.";

Bytes PrivateBlock(const Bytes& bytes) {
    const uint32_t n = uint32_t(bytes.size());
    Bytes block = {uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16), uint8_t(n >> 24)};
    block.insert(block.end(), bytes.begin(), bytes.end());
    return block;
}

Bytes Filled(size_t n, uint8_t first) {
    Bytes bytes(n);
    for (size_t i = 0; i < n; ++i) bytes[i] = uint8_t(first + i * 7);
    return bytes;
}

int g_nWaits = 0;
HCURSOR CountWaits(BOOL bWait, HCURSOR) {
    g_nWaits += bWait ? 1 : 0;
    return HCURSOR();
}

class ClipboardTest : public AppFixture {
protected:
    ClipboardTest() { ClearFileFaults(); }
    ~ClipboardTest() override { ClearFileFaults(); }

    CDumpView& Open(const std::string& path, BOOL bReadOnly = FALSE) {
        g_pMainFrame->OpenDocument(path.c_str(), bReadOnly);
        EXPECT_TRUE(Idle());
        return Doc(ActiveDocument())->m_view;
    }
    CDumpView& OpenPattern(long lLength) { return Open(m_dir.MakePatternFile("f.bin", lLength)); }
    std::string PathOf(const CDumpView& view) const { return view.m_path; }

    // A click on the byte's cell in the character pane of a visible line.
    void ClickChar(CDumpView& view, long lOffset) {
        long lRow = (lOffset - view.m_topOffset) / 16;
        POINT pt{DumpCharColumn(int(lOffset % 16)) * g_cxChar + 1, int(lRow) * g_cyChar + 1};
        m_session->click(view.GetSafeHwnd(), pt);
        ASSERT_TRUE(Idle());
    }
    // Presses the chord and runs until idle; the command it sent, 0 for none.
    UINT Press(const std::string& chord) {
        m_commands.clear();
        m_session->press(chord);
        EXPECT_TRUE(Idle());
        return m_commands.empty() ? 0 : m_commands.front();
    }
    void Presses(const std::string& chord, int nTimes) {
        for (int i = 0; i < nTimes; ++i) m_session->press(chord);
        ASSERT_TRUE(Idle());
    }

    void OtherProgramCopies(std::map<std::string, Bytes> contents) {
        m_session->host().hostClipboard(std::move(contents));
    }
    std::optional<Bytes> OtherProgramReads(const std::string& mime) {
        return m_session->host().clipboardRead(mime);
    }

    static std::map<long, BYTE> Changes(CDumpView& view) {
        std::map<long, BYTE> changes;
        long lOffset;
        BYTE byte;
        for (BOOL b = view.m_file.GetFirstChange(lOffset, byte); b;
             b = view.m_file.GetNextChange(lOffset, byte))
            changes[lOffset] = byte;
        return changes;
    }
    bool Grayed(UINT nID) {
        HMENU hMenu = GetMenu(m_hFrame);
        SendMessage(m_hFrame, WM_INITMENU, WPARAM(WORD(hMenu)), 0);
        return (GetMenuState(hMenu, nID, MF_BYCOMMAND) & MF_GRAYED) != 0;
    }
    std::string FileError(const CDumpView& view, const char* szCause) const {
        return "File error:\n" + PathOf(view) + "\n" + szCause;
    }
    // Ctrl+End, into the character pane, then back to lFromEnd bytes before the end.
    void CaretBeforeEnd(CDumpView& view, int nFromEnd) {
        m_session->press("Ctrl+End");
        if (view.m_hexPane)
            m_session->press("Tab");
        Presses("Left", nFromEnd - 1);
        ASSERT_EQ(view.m_caretOffset, view.m_file.m_lLength - nFromEnd);
    }
};

TEST_F(ClipboardTest, CopyPlacesTheCountAndTheBytesAndEmptiesTheSelection) {
    ASSERT_TRUE(Start());
    CDumpView& view = OpenPattern(300);
    ClickChar(view, 103);
    Presses("Shift+Left", 3);
    long lFirst = 0, lLast = 0;
    ASSERT_TRUE(view.GetSelection(&lFirst, &lLast));
    ASSERT_EQ(view.m_caretOffset, 100);
    ASSERT_EQ(view.m_anchorOffset, 103);
    EXPECT_FALSE(Grayed(IDM_EDIT_COPY));

    g_nWaits = 0;
    AFXWAITCURSORPROC pfnOld = AfxSetWaitCursorProc(&CountWaits);
    EXPECT_EQ(Press("Ctrl+c"), UINT(IDM_EDIT_COPY));
    AfxSetWaitCursorProc(pfnOld);
    EXPECT_GE(g_nWaits, 1);

    Bytes expected =
        PrivateBlock({PatternByte(100), PatternByte(101), PatternByte(102), PatternByte(103)});
    EXPECT_EQ(OtherProgramReads(kPrivateMime), expected);
    // Other programs get the bytes as hexadecimal text besides.
    EXPECT_EQ(m_session->host().clipboardTypes(),
              (std::vector<std::string>{kPrivateMime, "UTF8_STRING", "text/plain;charset=utf-8",
                                        "STRING", "TEXT"}));
    char szHex[16];
    std::snprintf(szHex, sizeof szHex, "%02X %02X %02X %02X\n", PatternByte(100), PatternByte(101),
                  PatternByte(102), PatternByte(103));
    const std::string hex = szHex;
    EXPECT_EQ(OtherProgramReads("UTF8_STRING"), Bytes(hex.begin(), hex.end()));
    EXPECT_FALSE(view.GetSelection(nullptr, nullptr));
    EXPECT_EQ(view.m_caretOffset, 100);
    EXPECT_TRUE(Grayed(IDM_EDIT_COPY));
    EXPECT_FALSE(Grayed(IDM_EDIT_PASTE));
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(ClipboardTest, BothChordsOfEachCommandReachTheView) {
    ASSERT_TRUE(Start());
    CDumpView& view = OpenPattern(64);
    for (const char* szCopy : {"Ctrl+c", "Ctrl+Insert"}) {
        OtherProgramCopies({{"UTF8_STRING", {'x'}}});
        ClickChar(view, 5);
        m_session->press("Shift+Right");
        EXPECT_EQ(Press(szCopy), UINT(IDM_EDIT_COPY)) << szCopy;
        EXPECT_EQ(OtherProgramReads(kPrivateMime), PrivateBlock({PatternByte(5), PatternByte(6)}))
            << szCopy;
    }
    ClickChar(view, 5);
    for (const char* szPaste : {"Ctrl+v", "Shift+Insert"}) {
        view.m_file.DiscardChanges();
        OtherProgramCopies({{"UTF8_STRING", {'h', 'i'}}});
        EXPECT_EQ(Press(szPaste), UINT(IDM_EDIT_PASTE)) << szPaste;
        EXPECT_EQ(Changes(view), (std::map<long, BYTE>{{5, 'h'}, {6, 'i'}})) << szPaste;
    }
    EXPECT_TRUE(m_boxes.empty());
}

// Up to 256 bytes become pending changes without a question; from 257 on the user is asked,
// and OK writes them through while Cancel leaves everything as it was.
TEST_F(ClipboardTest, PasteAsksFromTheFirstByteOverTheLimit) {
    struct Row {
        const char* szName;
        size_t nBytes;
        const char* szAnswer;  // nullptr: no question
        bool bWritten;
    };
    const Row rows[] = {
        {"256 bytes", 256, nullptr, false},
        {"257 bytes, OK", 257, "Enter", true},
        {"257 bytes, Cancel", 257, "Escape", false},
    };
    for (const Row& r : rows) {
        ASSERT_TRUE(Start());
        CDumpView& view = OpenPattern(2000);
        ClickChar(view, 16);
        const Bytes data = Filled(r.nBytes, 0x40);
        OtherProgramCopies({{kPrivateMime, PrivateBlock(data)}});
        if (r.szAnswer)
            Answer(r.szAnswer);
        m_boxes.clear();
        EXPECT_EQ(Press("Ctrl+v"), UINT(IDM_EDIT_PASTE));
        EXPECT_EQ(m_boxes,
                  r.szAnswer ? std::vector<std::string>{kQuestion} : std::vector<std::string>{})
            << r.szName;
        Bytes onDisk = ReadDisk(PathOf(view), 16, long(r.nBytes));
        if (r.bWritten) {
            EXPECT_TRUE(onDisk == data) << r.szName;
            EXPECT_FALSE(view.m_file.HasChanges()) << r.szName;
            // The view shows the written bytes from the reloaded window.
            EXPECT_EQ(view.m_file.GetByte(16), data[0]) << r.szName;
        } else {
            EXPECT_EQ(onDisk[0], PatternByte(16)) << r.szName;
            std::map<long, BYTE> expected;
            if (!r.szAnswer)
                for (size_t i = 0; i < r.nBytes; ++i) expected[16 + long(i)] = data[i];
            EXPECT_EQ(Changes(view), expected) << r.szName;
        }
        EXPECT_EQ(view.m_caretOffset, 16) << r.szName;
        Stop();
    }
}

// Bytes that would fall at or past the end are left out; the large paste saves the pending
// changes first, and the file keeps its length.
TEST_F(ClipboardTest, PasteNearTheEndStopsAtTheEnd) {
    ASSERT_TRUE(Start());
    std::string path = m_dir.MakePatternFile("f.bin", 1000);
    CDumpView& view = Open(path);
    ClickChar(view, 3);
    m_session->press("z");  // a pending change, typed in the character pane
    ASSERT_TRUE(Idle());
    ASSERT_EQ(Changes(view), (std::map<long, BYTE>{{3, 'z'}}));

    CaretBeforeEnd(view, 10);
    const Bytes big = Filled(300, 0x80);
    OtherProgramCopies({{kPrivateMime, PrivateBlock(big)}});
    Answer("Enter");
    EXPECT_EQ(Press("Ctrl+v"), UINT(IDM_EDIT_PASTE));
    EXPECT_EQ(m_boxes, std::vector<std::string>{kQuestion});
    EXPECT_EQ(ReadDisk(path, 3, 1)[0], 'z');
    EXPECT_TRUE(ReadDisk(path, 990, 10) == Bytes(big.begin(), big.begin() + 10));
    EXPECT_EQ(std::filesystem::file_size(path), 1000u);
    EXPECT_FALSE(view.m_file.HasChanges());

    CaretBeforeEnd(view, 5);
    const Bytes small = Filled(20, 0x10);
    OtherProgramCopies({{kPrivateMime, PrivateBlock(small)}});
    EXPECT_EQ(Press("Ctrl+v"), UINT(IDM_EDIT_PASTE));
    std::map<long, BYTE> expected;
    for (long i = 0; i < 5; ++i) expected[995 + i] = small[size_t(i)];
    EXPECT_EQ(Changes(view), expected);
    EXPECT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(view.m_caretOffset, 995);
}

TEST_F(ClipboardTest, PrivateDataWinsOverText) {
    ASSERT_TRUE(Start());
    CDumpView& view = OpenPattern(100);
    OtherProgramCopies({{kPrivateMime, PrivateBlock({1, 2, 3})}, {"UTF8_STRING", {'x', 'y', 'z'}}});
    EXPECT_EQ(Press("Ctrl+v"), UINT(IDM_EDIT_PASTE));
    EXPECT_EQ(Changes(view), (std::map<long, BYTE>{{0, 1}, {1, 2}, {2, 3}}));
}

// Text pastes as its bytes up to its zero, measured at its real length: a text of 32768
// characters or more goes through the question and is written through like any large paste.
TEST_F(ClipboardTest, TextPastesAsItsBytes) {
    ASSERT_TRUE(Start());
    std::string path = m_dir.MakePatternFile("f.bin", 50000);
    CDumpView& view = Open(path);
    OtherProgramCopies({{"UTF8_STRING", {'a', 'b', 'c'}}});
    EXPECT_EQ(Press("Ctrl+v"), UINT(IDM_EDIT_PASTE));
    EXPECT_EQ(Changes(view), (std::map<long, BYTE>{{0, 0x61}, {1, 0x62}, {2, 0x63}}));
    EXPECT_EQ(view.m_caretOffset, 0);

    view.m_file.DiscardChanges();
    OtherProgramCopies({{"UTF8_STRING", {'d', 'e', 0, 'f'}}});
    EXPECT_EQ(Press("Ctrl+v"), UINT(IDM_EDIT_PASTE));
    EXPECT_EQ(Changes(view), (std::map<long, BYTE>{{0, 'd'}, {1, 'e'}}));
    EXPECT_TRUE(m_boxes.empty());

    view.m_file.DiscardChanges();
    const Bytes longText(40000, 'q');
    OtherProgramCopies({{"UTF8_STRING", longText}});
    Answer("Enter");
    EXPECT_EQ(Press("Ctrl+v"), UINT(IDM_EDIT_PASTE));
    EXPECT_EQ(m_boxes, std::vector<std::string>{kQuestion});
    EXPECT_TRUE(ReadDisk(path, 0, 40000) == longText);
    EXPECT_EQ(ReadDisk(path, 40000, 1)[0], PatternByte(40000));
}

// The user ends a paste that waits on another program with Escape: nothing is pasted, and the
// paste says it was interrupted; the next paste works as before.
TEST_F(ClipboardTest, EscapeDuringThePasteInterruptsIt) {
    ASSERT_TRUE(Start());
    CDumpView& view = OpenPattern(50000);
    struct Row {
        const char* name;
        std::map<std::string, Bytes> contents;
    } rows[] = {
        {"text", {{"UTF8_STRING", {'a', 'b', 'c'}}}},
        {"private data", {{"application/x-byteloom-binary-data", {2, 0, 0, 0, 'x', 'y'}}}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        m_boxes.clear();
        OtherProgramCopies(r.contents);
        m_session->host().hostInterruptNextClipboardRead();
        EXPECT_EQ(Press("Ctrl+v"), UINT(IDM_EDIT_PASTE));
        EXPECT_EQ(m_boxes, std::vector<std::string>{"Paste interrupted"});
        EXPECT_TRUE(Changes(view).empty());
        EXPECT_EQ(Press("Ctrl+v"), UINT(IDM_EDIT_PASTE));
        EXPECT_EQ(Changes(view).size(), 2u + (r.name[0] == 't'));
        EXPECT_EQ(m_boxes.size(), 1u);
        view.m_file.DiscardChanges();
    }
}

TEST_F(ClipboardTest, ReadOnlyFileRefusesThePasteThatTheMenuOffers) {
    ASSERT_TRUE(Start());
    std::string path = m_dir.MakePatternFile("f.bin", 100);
    CDumpView& view = Open(path, TRUE);
    ASSERT_TRUE(view.m_readOnly);
    OtherProgramCopies({{kPrivateMime, PrivateBlock({9, 9})}});
    EXPECT_FALSE(Grayed(IDM_EDIT_PASTE));
    EXPECT_EQ(Press("Ctrl+v"), UINT(IDM_EDIT_PASTE));
    EXPECT_EQ(m_boxes, std::vector<std::string>{"This is a read-only file"});
    EXPECT_FALSE(view.m_file.HasChanges());
}

// A write that fails inside the large paste, and a save before it that fails: each is
// reported as a file error and nothing more is written. The failed save keeps its changes.
// Another program that renders its data on each request, as an X11 owner does: a paste,
// large or small, takes its bytes from it once, the question and OK included.
TEST_F(ClipboardTest, APasteReadsTheOtherProgramsDataOnce) {
    struct Row {
        const char* name;
        size_t nBytes;
        const char* szAnswer;  // to the question, when one is asked
    };
    const Row rows[] = {
        {"write through, OK", 5000, "Enter"},
        {"write through, Cancel", 5000, "Escape"},
        {"pending changes", 200, nullptr},
    };
    for (const Row& r : rows) {
        ASSERT_TRUE(Start());
        std::string path = m_dir.MakePatternFile("f.bin", 10000);
        CDumpView& view = Open(path);
        const Bytes bytes = Filled(r.nBytes, 0x31);
        std::map<std::string, int> reads;
        m_session->host().clipboardClaim(
            {kPrivateMime},
            [&](const std::string& mime) -> std::optional<platform::ClipboardBytes> {
                ++reads[mime];
                return PrivateBlock(bytes);
            });
        if (r.szAnswer)
            Answer(r.szAnswer);
        EXPECT_EQ(Press("Ctrl+v"), 202u) << r.name;
        EXPECT_EQ(reads, (std::map<std::string, int>{{kPrivateMime, 1}})) << r.name;
        const bool bWritten = r.szAnswer && std::string(r.szAnswer) == "Enter";
        EXPECT_EQ(ReadDisk(path, 0, long(r.nBytes)) == bytes, bWritten) << r.name;
        EXPECT_EQ(view.m_file.GetChangeCount(), r.szAnswer ? 0 : long(r.nBytes)) << r.name;
        Stop();
    }
}

TEST_F(ClipboardTest, FailuresInTheLargePasteAreFileErrors) {
    struct Row {
        const char* szName;
        bool bPendingChange;
    };
    for (const Row& r : {Row{"the block's write", false}, Row{"the save first", true}}) {
        ASSERT_TRUE(Start());
        std::string path = m_dir.MakePatternFile("f.bin", 4000);
        CDumpView& view = Open(path);
        if (r.bPendingChange) {
            ClickChar(view, 200);
            m_session->press("z");
        }
        ClickChar(view, 32);
        OtherProgramCopies({{kPrivateMime, PrivateBlock(Filled(1000, 1))}});
        // The journal's write goes first; the file's is the one that fails.
        FailFileCall(kFileWrite, ENOSPC, 1);
        Answer("Enter");
        m_boxes.clear();
        EXPECT_EQ(Press("Ctrl+v"), UINT(IDM_EDIT_PASTE)) << r.szName;
        EXPECT_EQ(m_boxes,
                  (std::vector<std::string>{kQuestion, FileError(view, "The disk is full")}))
            << r.szName;
        EXPECT_EQ(ReadDisk(path, 32, 1)[0], PatternByte(32)) << r.szName;
        EXPECT_EQ(ReadDisk(path, 200, 1)[0], PatternByte(200)) << r.szName;
        EXPECT_EQ(Changes(view).size(), r.bPendingChange ? 1u : 0u) << r.szName;
        ClearFileFaults();
        Stop();
    }
}

// While the write-through question is open, another program replaces the clipboard: with
// nothing, with a different count, with a block that lies. The paste writes nothing and says
// that the clipboard cannot be opened.
ClipboardTest* g_pSwapping = nullptr;
std::map<std::string, Bytes> g_swapTo;
void SwapWhileAsked(HWND, UINT, UINT, DWORD);

class ClipboardSwapTest : public ClipboardTest {
public:
    // Once the user has read the question, the clipboard changes, then the user says OK.
    void Swap() {
        HWND hActive = GetActiveWindow();
        if (m_bSwapped || !hActive || hActive == m_hFrame || hActive != m_hLastSeen)
            return;
        m_bSwapped = true;
        OtherProgramCopies(g_swapTo);
        m_session->press("Enter");
    }
    bool m_bSwapped = false;
};

void SwapWhileAsked(HWND, UINT, UINT, DWORD) {
    static_cast<ClipboardSwapTest*>(g_pSwapping)->Swap();
}

TEST_F(ClipboardSwapTest, ClipboardChangedWhileAskedWritesNothing) {
    const std::map<std::string, std::map<std::string, Bytes>> rows = {
        {"gone", {}},
        {"another count", {{kPrivateMime, PrivateBlock(Filled(300, 5))}}},
        {"now lying", {{kPrivateMime, {0xFF, 0xFF, 0, 0, 1, 2}}}},
    };
    for (const auto& [name, swapTo] : rows) {
        ASSERT_TRUE(Start());
        std::string path = m_dir.MakePatternFile("f.bin", 2000);
        CDumpView& view = Open(path);
        OtherProgramCopies({{kPrivateMime, PrivateBlock(Filled(400, 9))}});
        m_bSwapped = false;
        g_swapTo = swapTo;
        g_pSwapping = this;
        UINT nTimer = SetTimer(HWND(), 0, 5, &SwapWhileAsked);
        // The user's own answer to the question does nothing; the swap answers it.
        Answer("Shift");
        m_boxes.clear();
        EXPECT_EQ(Press("Ctrl+v"), UINT(IDM_EDIT_PASTE)) << name;
        KillTimer(HWND(), nTimer);
        EXPECT_TRUE(m_bSwapped) << name;
        EXPECT_EQ(m_boxes, (std::vector<std::string>{kQuestion, "The clipboard cannot be opened"}))
            << name;
        EXPECT_EQ(ReadDisk(path, 0, 1)[0], PatternByte(0)) << name;
        EXPECT_FALSE(view.m_file.HasChanges()) << name;
        Stop();
    }
}

// Blocks from another program that lie about their size are no data: nothing is pasted and
// nothing is asked.
TEST_F(ClipboardTest, LyingPrivateBlocksPasteNothing) {
    struct Row {
        const char* szName;
        Bytes block;
    };
    const Row rows[] = {
        {"count negative", {0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3}},
        {"count past the block", {9, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {"shorter than a count", {1, 0, 0}},
        {"empty", {}},
    };
    ASSERT_TRUE(Start());
    CDumpView& view = OpenPattern(8000);
    for (const Row& r : rows) {
        OtherProgramCopies({{kPrivateMime, r.block}, {"UTF8_STRING", {'t'}}});
        EXPECT_EQ(Press("Ctrl+v"), UINT(IDM_EDIT_PASTE)) << r.szName;
        EXPECT_FALSE(view.m_file.HasChanges()) << r.szName;
    }
    EXPECT_TRUE(m_boxes.empty());
}

// A selection whose count would not fit the block's signed 32-bit count, or whose block would
// pass the clipboard's bound, is refused as too big, with its real size in kilobytes.
TEST_F(ClipboardTest, SelectionTooBigForTheClipboard) {
    struct Row {
        long lLength;
        const char* szMessage;
    };
    const Row rows[] = {
        {(1L << 32) + 4096, "Selected data (4194308K) is too big to fit into the clipboard"},
        {(1L << 30) + 1024, "Selected data (1048577K) is too big to fit into the clipboard"},
    };
    ASSERT_TRUE(Start());
    OtherProgramCopies({{"UTF8_STRING", {'k'}}});
    for (const Row& r : rows) {
        std::string path = m_dir.Path() + "/sparse" + std::to_string(r.lLength);
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, r.lLength), 0);
        ::close(fd);
        CDumpView& view = Open(path);
        m_session->press("Ctrl+Home");
        m_session->press("Ctrl+Shift+End");
        ASSERT_TRUE(Idle());
        ASSERT_EQ(view.m_caretOffset, r.lLength - 1);
        m_boxes.clear();
        EXPECT_EQ(Press("Ctrl+c"), UINT(IDM_EDIT_COPY));
        EXPECT_EQ(m_boxes, std::vector<std::string>{r.szMessage});
        EXPECT_TRUE(view.GetSelection(nullptr, nullptr));
        EXPECT_EQ(OtherProgramReads("UTF8_STRING"), Bytes{'k'});
    }
}

// The copy belongs to the program, not to the window it came from.
TEST_F(ClipboardTest, CopyOutlivesItsDocumentWindow) {
    ASSERT_TRUE(Start());
    CDumpView& first = Open(m_dir.MakePatternFile("a.bin", 500));
    ClickChar(first, 20);
    Presses("Shift+Right", 9);
    EXPECT_EQ(Press("Ctrl+c"), UINT(IDM_EDIT_COPY));
    ASSERT_TRUE(Choose(IDM_FILE_CLOSE));
    ASSERT_TRUE(Documents().empty());

    std::string second = m_dir.MakeFile("b.bin", Bytes(100, 0));
    CDumpView& view = Open(second);
    EXPECT_FALSE(Grayed(IDM_EDIT_PASTE));
    EXPECT_EQ(Press("Ctrl+v"), UINT(IDM_EDIT_PASTE));
    std::map<long, BYTE> expected;
    for (long i = 0; i < 10; ++i) expected[i] = PatternByte(20 + i);
    EXPECT_EQ(Changes(view), expected);
    EXPECT_EQ(OtherProgramReads(kPrivateMime)->size(), 14u);
}

}  // namespace
}  // namespace app_test
