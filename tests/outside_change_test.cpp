// Another program truncates, replaces or deletes the file the user is editing: nothing is
// written into it, the user is told, and every change stays pending.

#include "tests/app_fixture.h"

// std
#include <cstdio>
#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>

namespace app_test {
namespace {

class OutsideChangeTest : public AppFixture {
protected:
    // Opens a 100000-byte file and types "a5" over its first byte, as the user would.
    void OpenAndType() {
        m_path = m_dir.MakePatternFile("data", 100000);
        ASSERT_TRUE(Start({m_path}));
        m_session->type("a5");
        ASSERT_TRUE(Idle());
        ASSERT_EQ(Doc(ActiveDocument())->m_view.m_file.GetChangeCount(), 1);
    }
    // Another program, in a process of its own.
    void Run(const std::string& command) { ASSERT_EQ(std::system(command.c_str()), 0) << command; }
    long DiskLength() {
        struct stat st {};
        return ::stat(m_path.c_str(), &st) == 0 ? long(st.st_size) : -1;
    }
    std::string m_path;
};

TEST_F(OutsideChangeTest, SaveWritesNothingAndSaysWhatHappened) {
    struct Row {
        const char* name;
        std::string command;
        long lLength;
        std::string message;
    };
    for (const Row& r : std::initializer_list<Row>{
             {"truncated", "truncate -s 50000 ", 50000,
              " has been changed by another program.\nIts length is now 50000 bytes; nothing "
              "was saved."},
             {"replaced", "cp -p %s %s.new && mv -f %s.new ", 100000,
              " has been replaced or deleted by another program.\nNothing was saved."},
             {"deleted", "rm -f ", -1,
              " has been replaced or deleted by another program.\nNothing was saved."}}) {
        SCOPED_TRACE(r.name);
        OpenAndType();
        std::string command = r.command;
        for (size_t at; (at = command.find("%s")) != std::string::npos;)
            command.replace(at, 2, m_path);
        Run(command + m_path);
        m_boxes.clear();
        ASSERT_TRUE(Choose(IDM_FILE_SAVE));
        ASSERT_EQ(m_boxes.size(), 1u);
        EXPECT_EQ(m_boxes[0], "File " + m_path + r.message);
        EXPECT_EQ(DiskLength(), r.lLength);
        if (r.lLength > 0) {
            EXPECT_EQ(ReadDisk(m_path, 0, 1)[0], PatternByte(0));
        }
        EXPECT_EQ(Doc(ActiveDocument())->m_view.m_file.GetChangeCount(), 1);
        Stop();
        std::remove(m_path.c_str());
    }
}

// Yes in the close prompt meets the same refusal: the window stays open with its change.
TEST_F(OutsideChangeTest, ClosePromptsYesKeepsTheWindowWhenTheFileWasTruncated) {
    OpenAndType();
    Run("truncate -s 50000 " + m_path);
    m_boxes.clear();
    Answer("y");
    ASSERT_TRUE(Choose(IDM_FILE_CLOSE));
    ASSERT_EQ(m_boxes.size(), 2u);
    EXPECT_EQ(m_boxes[0], "File data has been changed.\nSave changes to disk?");
    EXPECT_NE(m_boxes[1].find("Its length is now 50000 bytes; nothing was saved."),
              std::string::npos)
        << m_boxes[1];
    ASSERT_EQ(Documents().size(), 1u);
    EXPECT_EQ(Doc(Documents()[0])->m_view.m_file.GetChangeCount(), 1);
    EXPECT_EQ(DiskLength(), 50000);
}

// A document window that becomes active tells of what another program did to its file, once
// for each change; the frame coming back to the foreground does the same for the active one.
TEST_F(OutsideChangeTest, ActivationTellsOfEachOutsideChangeOnce) {
    m_path = m_dir.MakePatternFile("first", 100000);
    std::string other = m_dir.MakePatternFile("second", 64);
    ASSERT_TRUE(Start({m_path}));
    g_pMainFrame->OpenDocument(other.c_str(), FALSE);
    ASSERT_TRUE(Idle());
    ASSERT_EQ(Title(ActiveDocument()), "second");
    EXPECT_TRUE(m_boxes.empty());

    Run("truncate -s 50000 " + m_path);
    m_session->press("Ctrl+F6");
    ASSERT_TRUE(Idle());
    ASSERT_EQ(Title(ActiveDocument()), "first");
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0],
              "File " + m_path +
                  " has been changed by another program.\nIts length is now 50000 "
                  "bytes; it can no longer be saved. Archivo, Volver a cargar reads it again.");
    // Told once: neither going away and back nor the frame's return says it again.
    for (int i = 0; i < 2; ++i) m_session->press("Ctrl+F6");
    ASSERT_TRUE(Idle());
    EXPECT_EQ(Title(ActiveDocument()), "first");
    OnDialog("Open", [this](HWND) { m_session->press("Escape"); });
    ASSERT_TRUE(Choose(IDM_FILE_OPEN));
    EXPECT_EQ(m_boxes.size(), 1u);

    // A new change is news again, here seen when the frame is active once more.
    Run("rm -f " + m_path);
    OnDialog("Open", [this](HWND) { m_session->press("Escape"); });
    ASSERT_TRUE(Choose(IDM_FILE_OPEN));
    ASSERT_EQ(m_boxes.size(), 2u);
    EXPECT_EQ(m_boxes[1], "File " + m_path +
                              " has been replaced or deleted by another program.\nIt can no "
                              "longer be saved. Archivo, Volver a cargar reads what the name "
                              "holds now.");
}

// The large paste writes straight into the file: not into one another program replaced.
TEST_F(OutsideChangeTest, LargePasteWritesNothingIntoAReplacedFile) {
    m_path = m_dir.MakePatternFile("pasted", 100000);
    ASSERT_TRUE(Start({m_path}));
    Run("cp -p " + m_path + " " + m_path + ".new && mv -f " + m_path + ".new " + m_path);
    m_session->host().hostClipboard({{"UTF8_STRING", std::vector<uint8_t>(300, 'x')}});
    m_boxes.clear();
    Answer("Enter");
    m_session->press("Ctrl+v");
    ASSERT_TRUE(Idle());
    ASSERT_EQ(m_boxes.size(), 2u);
    EXPECT_EQ(
        m_boxes[1],
        "File " + m_path + " has been replaced or deleted by another program.\nNothing was saved.");
    EXPECT_EQ(ReadDisk(m_path, 0, 1)[0], PatternByte(0));
}

// Coming back from another program's window is when a user expects to hear of its doings.
TEST_F(OutsideChangeTest, FocusComingBackTellsOfAChange) {
    OpenAndType();
    m_session->hostFocus(m_hFrame, false);
    ASSERT_TRUE(Idle());
    Run("truncate -s 4096 " + m_path);
    m_boxes.clear();
    m_session->hostFocus(m_hFrame, true);
    ASSERT_TRUE(Idle());
    ASSERT_EQ(m_boxes.size(), 1u);
    // The typed byte was a step of the history, which the change emptied.
    EXPECT_EQ(m_boxes[0], "File " + m_path +
                              " has been changed by another program.\nIts length is now 4096 "
                              "bytes; it can no longer be saved. Archivo, Volver a cargar "
                              "reads it again.\nThe undo history was emptied.");
    EXPECT_FALSE(Doc(ActiveDocument())->m_view.m_file.m_history.CanUndo());
    // Once only: another round trip says nothing more.
    m_session->hostFocus(m_hFrame, false);
    m_session->hostFocus(m_hFrame, true);
    ASSERT_TRUE(Idle());
    EXPECT_EQ(m_boxes.size(), 1u);
}

// Another editor holds the file with flock(LOCK_EX) (the flock tool, in a process of its own):
// saving asks once, No keeps the change pending and the file untouched. Our own lock lets a
// second window open the same file and save without the question.
TEST_F(OutsideChangeTest, AnotherProgramsLockAsksOnceOurOwnWindowsShare) {
    m_path = m_dir.MakePatternFile("locked", 100000);
    FILE* holder = ::popen(("exec flock -x '" + m_path + "' cat").c_str(), "w");
    ASSERT_NE(holder, nullptr);
    const std::string probe = "flock -n -s '" + m_path + "' true";
    for (int i = 0; i < 10000 && std::system(probe.c_str()) == 0; ++i) ::usleep(1000);
    ASSERT_NE(std::system(probe.c_str()), 0) << "the other program never took its lock";

    ASSERT_TRUE(Start({m_path}));
    m_session->type("a5");
    ASSERT_TRUE(Idle());
    const std::string kQuestion =
        "File " + m_path + " is locked by another program; saving may disturb it. Save anyway?";
    Answer("n");
    ASSERT_TRUE(Choose(IDM_FILE_SAVE));
    ASSERT_EQ(m_boxes, std::vector<std::string>{kQuestion});
    EXPECT_EQ(ReadDisk(m_path, 0, 1)[0], PatternByte(0));
    EXPECT_EQ(Doc(ActiveDocument())->m_view.m_file.GetChangeCount(), 1);
    Answer("y");
    ASSERT_TRUE(Choose(IDM_FILE_SAVE));
    EXPECT_EQ(ReadDisk(m_path, 0, 1)[0], 0xA5);
    EXPECT_EQ(m_boxes.size(), 2u);
    ::pclose(holder);

    g_pMainFrame->OpenDocument(m_path.c_str(), FALSE);
    ASSERT_TRUE(Idle());
    ASSERT_EQ(Documents().size(), 2u) << "the second window opened the file";
    m_session->type("5a");
    ASSERT_TRUE(Idle());
    ASSERT_TRUE(Choose(IDM_FILE_SAVE));
    EXPECT_EQ(ReadDisk(m_path, 0, 1)[0], 0x5A);
    EXPECT_EQ(m_boxes.size(), 2u) << "no question for our own window's lock";
}

}  // namespace
}  // namespace app_test
