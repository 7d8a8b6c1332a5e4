// Saving through the rollback journal as a user meets it: a journal that cannot be written,
// and a save cut short, with the question the next start asks about it.

#include "tests/app_fixture.h"

// program
#include "store/state_dirs.h"

// platform
#include "platform/kernel/file_faults.h"

// std
#include <filesystem>

namespace app_test {
namespace {

class SaveJournalTest : public AppFixture {
protected:
    SaveJournalTest() { ClearFileFaults(); }
    ~SaveJournalTest() override { ClearFileFaults(); }
    CDumpView& View() { return Doc(ActiveDocument())->m_view; }
    void Type(const std::string& text) {
        m_session->type(text);
        ASSERT_TRUE(Idle());
    }
};

// The journal's folder cannot be made: Save says where and why and asks; No keeps every
// change pending and the file untouched, Yes saves without the journal.
TEST_F(SaveJournalTest, AJournalThatCannotBeWrittenAsksBeforeSavingWithoutIt) {
    const std::string blocked = m_dir.MakeFile("not-a-folder", {1});
    ::setenv("XDG_STATE_HOME", blocked.c_str(), 1);
    const std::string path = m_dir.MakePatternFile("f", 4096);
    ASSERT_TRUE(Start({path}));
    Type("41");
    Answer("n");
    ASSERT_TRUE(Choose(IDM_FILE_SAVE));
    ASSERT_EQ(m_boxes.size(), 1u);
    // The journal's path gives way (an ellipsis in its middle) where the message is short of
    // room; its start and its name stay.
    EXPECT_EQ(m_boxes[0].rfind("The rollback journal " + blocked.substr(0, 10), 0), 0u)
        << m_boxes[0];
    EXPECT_NE(m_boxes[0].find(".journal cannot be written:"), std::string::npos) << m_boxes[0];
    EXPECT_NE(m_boxes[0].find(" cannot be written:\nAll or part of the path is invalid.\nWrite "
                              "into " +
                              path + " without protection against a crash?"),
              std::string::npos)
        << m_boxes[0];
    EXPECT_EQ(View().m_file.GetChangeCount(), 1);
    EXPECT_EQ(ReadDisk(path, 0, 1)[0], PatternByte(0));

    m_boxes.clear();
    Answer("y");
    ASSERT_TRUE(Choose(IDM_FILE_SAVE));
    EXPECT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(View().m_file.GetChangeCount(), 0);
    EXPECT_EQ(ReadDisk(path, 0, 1)[0], 0x41);
}

// A save cut short after two of its runs (the program gone mid-write): the next start on the
// file asks, and Yes gives back every byte the file had before that save.
TEST_F(SaveJournalTest, TheNextStartOffersToPutBackASaveCutShort) {
    const std::string path = m_dir.MakePatternFile("f", 100000);
    ASSERT_TRUE(Start({path}));
    for (long lLine = 0; lLine < 4; ++lLine) {
        Type("a5");
        for (int i = 0; i < 100; ++i) m_session->press("Down");
        ASSERT_TRUE(Idle());
    }
    ASSERT_EQ(View().m_file.GetChangeCount(), 4);
    // The journal takes four changes (create, write, commit, folder).
    CrashAtFileChange(4 + 2);
    Choose(IDM_FILE_SAVE);
    ClearFileFaults();
    Stop();
    std::vector<BYTE> torn = ReadDisk(path, 0, 100000);
    ASSERT_EQ(torn[0], 0xA5);
    ASSERT_EQ(torn[1601], 0xA5);
    ASSERT_EQ(torn[3202], PatternByte(3202));

    m_boxes.clear();
    Answer("y");
    ASSERT_TRUE(Start({path}));
    EXPECT_EQ(m_boxes, std::vector<std::string>{"The last save of " + path +
                                                " did not finish. Put back the bytes it had "
                                                "before that save?"});
    std::vector<BYTE> now = ReadDisk(path, 0, 100000);
    for (long o = 0; o < 100000; ++o) ASSERT_EQ(now[size_t(o)], PatternByte(o)) << o;
    EXPECT_EQ(View().m_file.GetByte(0), PatternByte(0)) << "the window shows the disk";
    EXPECT_TRUE(std::filesystem::is_empty(JournalDirectory()));
}

}  // namespace
}  // namespace app_test
