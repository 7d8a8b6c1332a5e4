// Closing: the changed-file prompts answered by keys, Close All, the close sequence with the
// settings it writes, Exit with Shift held, and a start that restores the saved placement.

#include "tests/app_fixture.h"

// std
#include <cstring>
#include <filesystem>

namespace app_test {
namespace {

// Each test starts the program through AppFixture, drives it with menu commands or window
// messages, and then compares the message boxes it raised, the windows left over and what is on
// disk or in the settings file. An answer is queued with Answer before the action that asks,
// because the question comes up while that action is still running. OpenChanged leaves its change
// pending in memory, and OnDisk reads the same byte from the file itself, so the two together show
// whether a save took place. Tests that start the program more than once call Stop in between.
class CloseTest : public AppFixture {
protected:
    // Opens a file of 64 pattern bytes and gives it one pending change at offset 5.
    HWND OpenChanged(const std::string& name) {
        std::string path = m_dir.MakePatternFile(name, 64);
        g_pMainFrame->OpenDocument(path.c_str(), FALSE);
        // EXPECT rather than ASSERT: GoogleTest's ASSERT macros return without a value, so they
        // cannot be used in a function that returns a handle.
        EXPECT_TRUE(Idle());
        HWND hDoc = ActiveDocument();
        // Set directly in the document's file object, so the disk keeps PatternByte(5) until
        // something saves. 0xEE has to differ from that byte for OnDisk to tell the two apart.
        Doc(hDoc)->m_view.m_file.SetByte(5, 0xEE);
        return hDoc;
    }
    BYTE OnDisk(const std::string& name) { return ReadDisk(m_dir.Path() + "/" + name, 5, 1)[0]; }
    void CloseProgram() { SendMessage(m_hFrame, WM_CLOSE, 0, 0); }
};

TEST_F(CloseTest, DocumentCloseAsksAndDoesWhatTheAnswerSays) {
    struct Row {
        const char* name;
        const char* key;
        bool bStaysOpen;
        bool bWritten;
    };
    const Row rows[] = {
        {"yes", "y", false, true}, {"no", "n", false, false}, {"cancel", "Escape", true, false}};
    ASSERT_TRUE(Start());
    // The rows share one session, so the document count after the loop also shows that the "yes"
    // and "no" windows are really gone.
    for (const Row& r : rows) {
        HWND hDoc = OpenChanged(r.name);
        Answer(r.key);
        // The boxes add up over the rows; clearing them makes the count of one below belong to
        // this row.
        m_boxes.clear();
        ASSERT_TRUE(Choose(IDM_FILE_CLOSE)) << r.name;
        ASSERT_EQ(m_boxes.size(), 1u) << r.name;
        EXPECT_EQ(m_boxes[0],
                  std::string("File ") + r.name + " has been changed.\nSave changes to disk?");
        EXPECT_EQ(bool(IsWindow(hDoc)), r.bStaysOpen) << r.name;
        EXPECT_EQ(OnDisk(r.name), r.bWritten ? 0xEE : PatternByte(5)) << r.name;
    }
    // The one left open still has its change.
    ASSERT_EQ(Documents().size(), 1u);
    // Cancel must not drop the edit along with the close.
    EXPECT_EQ(Doc(Documents()[0])->m_view.m_file.GetChangeCount(), 1);
}

TEST_F(CloseTest, UnchangedDocumentClosesWithoutAsking) {
    std::string path = m_dir.MakePatternFile("plain", 64);
    ASSERT_TRUE(Start({path}));
    // Sent to the document window itself, so closing is tested here without the menu command.
    SendMessage(ActiveDocument(), WM_CLOSE, 0, 0);
    ASSERT_TRUE(Idle());
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_TRUE(Documents().empty());
    EXPECT_TRUE(ShowsInitMenu());
}

TEST_F(CloseTest, CloseAllStopsAtTheFirstRefusal) {
    ASSERT_TRUE(Start());
    OpenChanged("first");
    OpenChanged("second");
    // The windows are asked from the top: "second" first.
    Answer("y");
    // Answers are used in the order they were queued: "y" goes to "second", Escape to "first".
    Answer("Escape");
    ASSERT_TRUE(Choose(IDM_WINDOW_CLOSE_ALL));
    ASSERT_EQ(m_boxes.size(), 2u);
    EXPECT_NE(m_boxes[0].find("File second has"), std::string::npos);
    EXPECT_NE(m_boxes[1].find("File first has"), std::string::npos);
    // "second" has already been saved by now, yet its window stays too: one refusal keeps them
    // all.
    EXPECT_EQ(Documents().size(), 2u);
    EXPECT_EQ(OnDisk("second"), 0xEE);
    EXPECT_EQ(OnDisk("first"), PatternByte(5));
    EXPECT_TRUE(ShowsMainMenu());

    // Asked again, "first" is the only one with changes; No closes everything unwritten.
    Answer("n");
    ASSERT_TRUE(Choose(IDM_WINDOW_CLOSE_ALL));
    // m_boxes was not cleared, so this is the two earlier questions plus one. "second" is not
    // asked about again because its save left it without changes.
    EXPECT_EQ(m_boxes.size(), 3u);
    EXPECT_TRUE(Documents().empty());
    EXPECT_EQ(OnDisk("first"), PatternByte(5));
    EXPECT_TRUE(ShowsInitMenu());
    // Close All ends the documents, not the program.
    EXPECT_FALSE(m_session->quitReceived());
    EXPECT_TRUE(IsWindow(m_hFrame));
}

TEST_F(CloseTest, RefusedCloseKeepsTheProgramAndWritesNoSettings) {
    ASSERT_TRUE(Start());
    OpenChanged("kept");
    Answer("Escape");
    CloseProgram();
    ASSERT_TRUE(Idle());
    EXPECT_EQ(m_boxes.size(), 1u);
    EXPECT_TRUE(IsWindow(m_hFrame));
    EXPECT_EQ(Documents().size(), 1u);
    // Nothing was stored before the start, so a "Save" entry here could only come from the refused
    // close.
    EXPECT_FALSE(Setting("Save"));

    Answer("n");
    CloseProgram();
    ASSERT_TRUE(Idle());
    EXPECT_FALSE(IsWindow(m_hFrame));
    EXPECT_TRUE(m_session->quitReceived());
    EXPECT_EQ(g_pMainFrame, nullptr);
    EXPECT_EQ(OnDisk("kept"), PatternByte(5));
    // The flag was never set by the test, so "1" is its default.
    EXPECT_EQ(Setting("Save"), "1");
}

TEST_F(CloseTest, CloseWritesEverySettingOnlyWithTheSaveFlag) {
    struct Row {
        const char* name;
        const char* szSave;  // in the file before the start; null: none
        bool bToggle;
        const char* szSaveAfter;
        bool bAll;
    };
    // "Save" itself is written in each case, even with the flag off. A stored 5 counts as on and
    // is written back as 5, not as 1; toggling it gives 0, and toggling 0 gives 1.
    const Row rows[] = {
        {"default-on", nullptr, false, "1", true},    {"off", "0", false, "0", false},
        {"five-counts-as-on", "5", false, "5", true}, {"five-toggled-off", "5", true, "0", false},
        {"off-toggled-on", "0", true, "1", true},
    };
    for (const Row& r : rows) {
        // Without this, entries written by the row before could satisfy this row's checks or break
        // the ones for missing entries.
        std::filesystem::remove_all(m_config);
        if (r.szSave)
            PutSetting("Save", r.szSave);
        PutSetting("Decimal", "7");
        // A file is opened because font and size are written from the display only when one has
        // been; WithoutAFileOpenedFontAndSizeKeepWhatTheFileHeld covers the other case.
        std::string path = m_dir.MakePatternFile("f", 64);
        ASSERT_TRUE(Start({path})) << r.name;
        if (r.bToggle) {
            ASSERT_TRUE(Choose(IDM_OPTIONS_SAVE_ON_EXIT)) << r.name;
        }
        // Rectangle, cell height and face name are read before the close, since the frame no
        // longer exists after it.
        RECT rc;
        GetWindowRect(m_hFrame, &rc);
        const int nCell = g_cyChar;
        char szFace[LF_FACESIZE] = "";
        LOGFONT lf{};
        g_fontDisplay.GetObject(sizeof lf, &lf);
        std::strcpy(szFace, lf.lfFaceName);
        CloseProgram();
        ASSERT_TRUE(Idle());
        ASSERT_FALSE(IsWindow(m_hFrame)) << r.name;

        EXPECT_EQ(Setting("Save"), r.szSaveAfter) << r.name;
        if (r.bAll) {
            // The entry is left, top, right and bottom, then 1 for maximised or 0 for not, for
            // example "100 50 700 450 0".
            EXPECT_EQ(Setting("Window"), std::to_string(rc.left) + " " + std::to_string(rc.top) +
                                             " " + std::to_string(rc.right) + " " +
                                             std::to_string(rc.bottom) + " 0")
                << r.name;
            EXPECT_EQ(Setting("Decimal"), "7") << r.name;
            EXPECT_EQ(Setting("Font"), szFace) << r.name;
            EXPECT_EQ(Setting("Size"), std::to_string(nCell)) << r.name;
        } else {
            EXPECT_FALSE(Setting("Window")) << r.name;
            EXPECT_FALSE(Setting("Font")) << r.name;
            EXPECT_FALSE(Setting("Size")) << r.name;
        }
        // Ends this run so that the next row's Start reads a fresh settings file.
        Stop();
    }
}

TEST_F(CloseTest, WithoutAFileOpenedFontAndSizeKeepWhatTheFileHeld) {
    PutSetting("Font", "Courier");
    PutSetting("Size", "21");
    ASSERT_TRUE(Start());
    CloseProgram();
    ASSERT_TRUE(Idle());
    EXPECT_EQ(Setting("Save"), "1");
    // Shows that the full write did happen, so the unchanged font and size below are not just the
    // result of nothing being written.
    EXPECT_TRUE(Setting("Window"));
    EXPECT_EQ(Setting("Font"), "Courier");
    EXPECT_EQ(Setting("Size"), "21");
}

TEST_F(CloseTest, ExitWithShiftWritesEverythingAndKeepsRunning) {
    // With the flag off an ordinary close writes no placement or font, so those entries can only
    // come from the Shift variant.
    PutSetting("Save", "0");
    std::string path = m_dir.MakePatternFile("f", 64);
    ASSERT_TRUE(Start({path}));
    // Shift is held through the whole choice, as a user holds it.
    m_session->keyDown("Shift");
    ASSERT_TRUE(Idle());
    ASSERT_TRUE(Choose(IDM_FILE_EXIT));
    // Shift must be up before the second Exit, which would otherwise only write the settings
    // again.
    m_session->keyUp("Shift");
    ASSERT_TRUE(Idle());
    EXPECT_TRUE(IsWindow(m_hFrame));
    EXPECT_EQ(Documents().size(), 1u);
    // Writing everything does not turn the flag on.
    EXPECT_EQ(Setting("Save"), "0");
    EXPECT_TRUE(Setting("Window"));
    EXPECT_EQ(Setting("Decimal"), "0");
    EXPECT_TRUE(Setting("Font"));
    EXPECT_EQ(Setting("Size"), std::to_string(g_cyChar));

    // Without Shift, Exit is the close sequence: with the flag off only "Save" changes.
    PutSetting("Decimal", "3");
    ASSERT_TRUE(Choose(IDM_FILE_EXIT));
    EXPECT_FALSE(IsWindow(m_hFrame));
    // The running program wrote 0 for this entry before, so a full write would have replaced the
    // 3.
    EXPECT_EQ(Setting("Decimal"), "3");
}

TEST_F(CloseTest, SaveOnExitItemShowsTheFlag) {
    std::string path = m_dir.MakePatternFile("f", 64);
    ASSERT_TRUE(Start({path}));
    HMENU hMenu = GetMenu(m_hFrame);
    // The check mark is brought up to date when the menu is about to open, so the message is sent
    // by hand before each reading of the state.
    SendMessage(m_hFrame, WM_INITMENU, WPARAM(WORD(hMenu)), 0);
    EXPECT_TRUE(GetMenuState(hMenu, IDM_OPTIONS_SAVE_ON_EXIT, MF_BYCOMMAND) & MF_CHECKED);
    ASSERT_TRUE(Choose(IDM_OPTIONS_SAVE_ON_EXIT));
    SendMessage(m_hFrame, WM_INITMENU, WPARAM(WORD(hMenu)), 0);
    EXPECT_FALSE(GetMenuState(hMenu, IDM_OPTIONS_SAVE_ON_EXIT, MF_BYCOMMAND) & MF_CHECKED);
}

// A start puts the frame where the last close left it, maximised or not.
TEST_F(CloseTest, StartRestoresTheSavedPlacement) {
    struct Row {
        const char* name;
        const char* szWindow;
        bool bZoomed;
    };
    const Row rows[] = {{"normal", "100 50 700 450 0", false},
                        {"maximised", "100 50 700 450 1", true}};
    for (const Row& r : rows) {
        std::filesystem::remove_all(m_config);
        // The stored corners mean a frame of 600 by 400 at 100, 50.
        PutSetting("Window", r.szWindow);
        ASSERT_TRUE(Start()) << r.name;
        EXPECT_EQ(bool(IsZoomed(m_hFrame)), r.bZoomed) << r.name;
        RECT rc;
        // Only the normal frame can be compared with the stored numbers; a maximised one has the
        // size the screen gives it.
        if (!r.bZoomed) {
            GetWindowRect(m_hFrame, &rc);
            EXPECT_EQ(rc.left, 100) << r.name;
            EXPECT_EQ(rc.top, 50) << r.name;
            EXPECT_EQ(rc.right, 700) << r.name;
            EXPECT_EQ(rc.bottom, 450) << r.name;
        }
        // Closed maximised, the restored rectangle is stored with 1, and comes back so.
        GetWindowRect(m_hFrame, &rc);
        SendMessage(m_hFrame, WM_CLOSE, 0, 0);
        ASSERT_TRUE(Idle());
        EXPECT_EQ(Setting("Window"), r.szWindow) << r.name;
        Stop();
        // The settings are not removed this time: this start has to work from what the close just
        // wrote.
        ASSERT_TRUE(Start()) << r.name;
        EXPECT_EQ(bool(IsZoomed(m_hFrame)), r.bZoomed) << r.name;
        RECT rcAgain;
        GetWindowRect(m_hFrame, &rcAgain);
        EXPECT_TRUE(EqualRect(&rc, &rcAgain)) << r.name;
        Stop();
    }
}

TEST_F(CloseTest, DefaultPlacementWhenNothingIsStored) {
    ASSERT_TRUE(Start());
    EXPECT_FALSE(IsZoomed(m_hFrame));
    RECT rc;
    GetWindowRect(m_hFrame, &rc);
    // Loose limits that only rule out a collapsed frame.
    EXPECT_GT(rc.right - rc.left, 100);
    EXPECT_GT(rc.bottom - rc.top, 100);
    Stop();

    // An empty rectangle with the flag at 1: the frame must still come up maximised.
    PutSetting("Window", "0 0 0 0 1");
    ASSERT_TRUE(Start());
    EXPECT_TRUE(IsZoomed(m_hFrame));
}

}  // namespace
}  // namespace app_test
