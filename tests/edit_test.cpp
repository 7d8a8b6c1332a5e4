// Editing as a user does it: typing into the document window, the status line following the
// caret, Save and Undo from the menu with their states, select all, and saves that fail on a
// full disk through Save and through every close path.

#include "tests/app_fixture.h"

// platform
#include "platform/kernel/file_faults.h"

// std
#include <cerrno>
#include <functional>

namespace app_test {
namespace {

class EditTest : public AppFixture {
protected:
    EditTest() { ClearFileFaults(); }
    ~EditTest() override { ClearFileFaults(); }

    HWND Open(const std::string& name, long lLength = 64) {
        std::string path = m_dir.MakePatternFile(name, lLength);
        g_pMainFrame->OpenDocument(path.c_str(), FALSE);
        EXPECT_TRUE(Idle());
        return ActiveDocument();
    }
    std::string PathOf(const std::string& name) const { return m_dir.Path() + "/" + name; }
    BYTE OnDisk(const std::string& name, long lOffset) {
        return ReadDisk(PathOf(name), lOffset, 1)[0];
    }
    void Type(const std::string& text) {
        m_session->type(text);
        ASSERT_TRUE(Idle());
    }
    void Press(const std::string& chord) {
        m_session->press(chord);
        ASSERT_TRUE(Idle());
    }
    bool Grayed(UINT nID) {
        HMENU hMenu = GetMenu(m_hFrame);
        SendMessage(m_hFrame, WM_INITMENU, WPARAM(WORD(hMenu)), 0);
        return (GetMenuState(hMenu, nID, MF_BYCOMMAND) & MF_GRAYED) != 0;
    }
    static CDumpView& View(HWND hDoc) { return Doc(hDoc)->m_view; }
    std::string DiskFull(const std::string& name) const {
        return "File error:\n" + PathOf(name) + "\nThe disk is full";
    }
    static std::string Prompt(const std::string& name) {
        return "File " + name + " has been changed.\nSave changes to disk?";
    }
};

TEST_F(EditTest, TypedBytesReachTheDiskWithSaveAndTheStatusLineFollowsTheCaret) {
    ASSERT_TRUE(Start());
    HWND hDoc = Open("f");
    EXPECT_TRUE(Grayed(IDM_FILE_SAVE));
    EXPECT_TRUE(Grayed(IDM_EDIT_UNDO));

    Type("41");
    EXPECT_STREQ(Doc(hDoc)->m_statusLine.m_szText,
                 "File length: 64        Offset dec: 1         hex: 1       ");
    Press("Tab");
    Type("Z");
    Press("Down");
    EXPECT_STREQ(Doc(hDoc)->m_statusLine.m_szText,
                 "File length: 64        Offset dec: 18        hex: 12      ");
    EXPECT_FALSE(Grayed(IDM_FILE_SAVE));
    EXPECT_FALSE(Grayed(IDM_EDIT_UNDO));
    EXPECT_EQ(OnDisk("f", 0), PatternByte(0));

    ASSERT_TRUE(Choose(IDM_FILE_SAVE));
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_EQ(ReadDisk(PathOf("f"), 0, 3), (std::vector<BYTE>{0x41, 'Z', PatternByte(2)}));
    EXPECT_TRUE(Grayed(IDM_FILE_SAVE));
    EXPECT_TRUE(Grayed(IDM_EDIT_UNDO));
    // Closing asks nothing now.
    ASSERT_TRUE(Choose(IDM_FILE_CLOSE));
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_TRUE(Documents().empty());
}

TEST_F(EditTest, UndoAsksAndDiscardsOnlyOnYes) {
    ASSERT_TRUE(Start());
    HWND hDoc = Open("f");
    // Nothing to discard: the key finds Undo grayed and nothing is asked.
    Press("Ctrl+z");
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_FALSE(View(hDoc).m_file.HasChanges());

    Type("7f");
    Answer("n");
    ASSERT_TRUE(Choose(IDM_EDIT_UNDO));
    EXPECT_EQ(m_boxes, std::vector<std::string>{
                           "All the changes made to the file will be discarded. Proceed?"});
    EXPECT_EQ(View(hDoc).m_file.GetByte(0), 0x7F);
    EXPECT_FALSE(Grayed(IDM_EDIT_UNDO));

    Answer("y");
    ASSERT_TRUE(ChooseByAccelerator(IDM_EDIT_UNDO));
    EXPECT_EQ(m_boxes.size(), 2u);
    EXPECT_EQ(View(hDoc).m_file.GetByte(0), PatternByte(0));
    EXPECT_TRUE(Grayed(IDM_FILE_SAVE));
    EXPECT_TRUE(Grayed(IDM_EDIT_UNDO));
    EXPECT_EQ(OnDisk("f", 0), PatternByte(0));
    // The keyboard still reaches the view after the question.
    Press("Right");
    EXPECT_EQ(View(hDoc).m_caretOffset, 1);
}

TEST_F(EditTest, SelectAllFromTheMenuSelectsTheFileAndEnablesCopy) {
    ASSERT_TRUE(Start());
    HWND hDoc = Open("f", 5000);
    EXPECT_TRUE(Grayed(IDM_EDIT_COPY));
    ASSERT_TRUE(Choose(IDM_EDIT_SELECT_ALL));
    long lFirst = -1, lLast = -1;
    ASSERT_TRUE(View(hDoc).GetSelection(&lFirst, &lLast));
    EXPECT_EQ(lFirst, 0);
    EXPECT_EQ(lLast, 4999);
    EXPECT_EQ(View(hDoc).m_topOffset, 0);
    EXPECT_FALSE(Grayed(IDM_EDIT_COPY));
    EXPECT_STREQ(Doc(hDoc)->m_statusLine.m_szText,
                 "File length: 5000      Offset dec: 4999      hex: 1387    ");
    // A plain caret key ends it.
    Press("Ctrl+Home");
    EXPECT_TRUE(Grayed(IDM_EDIT_COPY));
}

TEST_F(EditTest, AFailedSaveIsReportedAndKeepsEveryChange) {
    ASSERT_TRUE(Start());
    HWND hDoc = Open("f");
    Type("41");
    // The journal's write goes first; the file's is the one that fails.
    FailFileCall(kFileWrite, ENOSPC, 1);
    ASSERT_TRUE(Choose(IDM_FILE_SAVE));
    EXPECT_EQ(m_boxes, std::vector<std::string>{DiskFull("f")});
    EXPECT_EQ(View(hDoc).m_file.GetChangeCount(), 1);
    EXPECT_FALSE(Grayed(IDM_FILE_SAVE));

    // Yes at the close prompt, and the disk is still full: told, and the window stays.
    m_boxes.clear();
    FailFileCall(kFileWrite, ENOSPC, 1);
    Answer("y");
    ASSERT_TRUE(Choose(IDM_FILE_CLOSE));
    EXPECT_EQ(m_boxes, (std::vector<std::string>{Prompt("f"), DiskFull("f")}));
    ASSERT_TRUE(IsWindow(hDoc));
    EXPECT_EQ(View(hDoc).m_file.GetByte(0), 0x41);
    EXPECT_EQ(OnDisk("f", 0), PatternByte(0));

    // The program's close stops there too, and writes no settings.
    m_boxes.clear();
    FailFileCall(kFileWrite, ENOSPC, 1);
    Answer("y");
    SendMessage(m_hFrame, WM_CLOSE, 0, 0);
    ASSERT_TRUE(Idle());
    EXPECT_EQ(m_boxes, (std::vector<std::string>{Prompt("f"), DiskFull("f")}));
    EXPECT_TRUE(IsWindow(m_hFrame));
    EXPECT_TRUE(IsWindow(hDoc));
    EXPECT_FALSE(Setting("Save"));

    // With room on the disk, Yes saves and the program ends.
    Answer("y");
    SendMessage(m_hFrame, WM_CLOSE, 0, 0);
    ASSERT_TRUE(Idle());
    EXPECT_FALSE(IsWindow(m_hFrame));
    EXPECT_EQ(OnDisk("f", 0), 0x41);
}

TEST_F(EditTest, TheProgramsCloseAsksEachChangedWindowAndCancelStopsTheRest) {
    ASSERT_TRUE(Start());
    for (const char* name : {"a", "b", "c"}) {
        Open(name);
        Type("99");
    }
    // Asked from the top: "c", then "b", whose Cancel leaves "a" unasked.
    Answer("y");
    Answer("Escape");
    SendMessage(m_hFrame, WM_CLOSE, 0, 0);
    ASSERT_TRUE(Idle());
    EXPECT_EQ(m_boxes, (std::vector<std::string>{Prompt("c"), Prompt("b")}));
    EXPECT_TRUE(IsWindow(m_hFrame));
    EXPECT_EQ(Documents().size(), 3u);
    EXPECT_EQ(OnDisk("c", 0), 0x99);
    EXPECT_EQ(OnDisk("b", 0), PatternByte(0));
    EXPECT_EQ(OnDisk("a", 0), PatternByte(0));

    // Ending the session asks the same way; No everywhere loses the rest, as the user said.
    m_boxes.clear();
    Answer("n");
    Answer("n");
    EXPECT_NE(SendMessage(m_hFrame, WM_QUERYENDSESSION, 0, 0), 0);
    EXPECT_EQ(m_boxes, (std::vector<std::string>{Prompt("b"), Prompt("a")}));
}

TEST_F(EditTest, EveryClosePathAsksBeforeTypedBytesAreLost) {
    ASSERT_TRUE(Start());
    HWND hDoc = Open("f");
    Type("5");
    struct Row {
        const char* name;
        std::function<void()> close;
    };
    const Row rows[] = {
        {"Cerrar", [&] { EXPECT_TRUE(Choose(IDM_FILE_CLOSE)); }},
        {"Ctrl+F4", [&] { Press("Ctrl+F4"); }},
        {"Cerrar Todo", [&] { EXPECT_TRUE(Choose(IDM_WINDOW_CLOSE_ALL)); }},
        {"Salir", [&] { EXPECT_TRUE(Choose(IDM_FILE_EXIT)); }},
        {"the frame's close", [&] { SendMessage(m_hFrame, WM_CLOSE, 0, 0); }},
        {"the end of the session",
         [&] { EXPECT_EQ(SendMessage(m_hFrame, WM_QUERYENDSESSION, 0, 0), 0); }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        m_boxes.clear();
        Answer("Escape");
        r.close();
        ASSERT_TRUE(Idle());
        EXPECT_EQ(m_boxes, std::vector<std::string>{Prompt("f")});
        ASSERT_TRUE(IsWindow(hDoc));
        EXPECT_EQ(View(hDoc).m_file.GetByte(0), 0x50 | (PatternByte(0) & 0x0F));
    }
}

// A question asked while the button is held takes the mouse from the view; once answered,
// the drag is over even though the button came up elsewhere.
TEST_F(EditTest, AQuestionDuringADragEndsTheDrag) {
    ASSERT_TRUE(Start());
    HWND hDoc = Open("f", 5000);
    CDumpView& view = View(hDoc);
    Type("1");
    HWND hView = view.GetSafeHwnd();
    auto cell = [&](int nColumn, int nRow) {
        return m_session->onScreen(hView, POINT{nColumn * g_cxChar + 1, nRow * g_cyChar + 1});
    };
    m_session->mouseDown(cell(12, 2));
    ASSERT_TRUE(Idle());
    ASSERT_EQ(m_session->capture(), hView);
    Answer("n");
    Press("Ctrl+z");
    ASSERT_EQ(m_boxes.size(), 1u);
    // Up over the status line, then the pointer crosses the view with no button held.
    RECT rcStatus;
    GetWindowRect(Doc(hDoc)->m_statusLine.GetSafeHwnd(), &rcStatus);
    m_session->mouseUp(POINT{rcStatus.left + 20, rcStatus.top + 3});
    m_session->moveTo(cell(40, 6));
    ASSERT_TRUE(Idle());
    EXPECT_FALSE(view.GetSelection(nullptr, nullptr));
    EXPECT_FALSE(view.m_extending);
    // The keys work again.
    long lCaret = view.m_caretOffset;
    Press("Down");
    EXPECT_EQ(view.m_caretOffset, lCaret + 16);
}

TEST_F(EditTest, TypingIntoAReadOnlyDocumentIsRefused) {
    std::string path = m_dir.MakePatternFile("ro", 64);
    ASSERT_TRUE(Start());
    g_pMainFrame->OpenDocument(path.c_str(), TRUE);
    ASSERT_TRUE(Idle());
    HWND hDoc = ActiveDocument();
    Type("4");
    EXPECT_EQ(m_boxes, std::vector<std::string>{"This is a read-only file"});
    EXPECT_FALSE(View(hDoc).m_file.HasChanges());
    EXPECT_EQ(View(hDoc).m_caretOffset, 0);
    EXPECT_EQ(View(hDoc).m_nibble, 0);
    // The focus is back in the view: the caret keys work.
    Press("Right");
    EXPECT_EQ(View(hDoc).m_nibble, 1);
}

}  // namespace
}  // namespace app_test
