// Saving, discarding and the close question as the view does them: bytes on disk, the report
// of a failed save, and the red marks that go once nothing is pending. Every box is answered
// with Enter, its first button (Yes).
#include "view/dump_view.h"
#include "view/dump_line_columns.h"

#include "view/dump_view_test_fixture.h"

// std
#include <cerrno>
#include <string>
#include <vector>

namespace view_test {
namespace {

class DumpViewSaveTest : public ViewFixture {
protected:
    void Change(long lOffset, BYTE byte) {
        m_view->m_file.SetByte(lOffset, byte);
        RepaintAll();
    }
    std::string DiskFullReport() const {
        return "File error:\n" + std::string(m_view->m_path) + "\nThe disk is full";
    }
};

TEST_F(DumpViewSaveTest, SaveWritesEveryChangeAndTheRedMarksGo) {
    std::string path = m_dir.MakePatternFile("f", 100000);
    Show(path, 20);
    Change(10, 0xAA);
    Change(5000, 0xBB);
    Change(70000, 0xCC);
    ASSERT_TRUE(HasPixelOf(0, DumpPairColumn(10), g_rgbChanged, 2));

    EXPECT_TRUE(m_view->SaveFile());
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_FALSE(m_view->m_file.HasChanges());
    EXPECT_EQ(ReadDisk(path, 10, 1)[0], 0xAA);
    EXPECT_EQ(ReadDisk(path, 5000, 1)[0], 0xBB);
    EXPECT_EQ(ReadDisk(path, 70000, 1)[0], 0xCC);
    Paint();
    EXPECT_FALSE(HasPixelOf(0, DumpPairColumn(10), g_rgbChanged, 2));
    EXPECT_TRUE(RowShows(0, LineText(0)));
}

TEST_F(DumpViewSaveTest, AFailedSaveIsReportedAndKeepsEveryChange) {
    std::string path = m_dir.MakePatternFile("f", 1000);
    Show(path, 20);
    Change(3, 0x11);
    Change(4, 0x22);
    // The second byte's write finds the disk full.
    FailFileCall(kFileWrite, ENOSPC, 1);
    EXPECT_FALSE(m_view->SaveFile());
    EXPECT_EQ(m_boxes, std::vector<std::string>{DiskFullReport()});
    EXPECT_EQ(m_view->m_file.GetChangeCount(), 2);
    EXPECT_EQ(m_view->m_file.GetByte(3), 0x11);
    EXPECT_EQ(m_view->m_file.GetByte(4), 0x22);

    // Saving again writes both.
    EXPECT_TRUE(m_view->SaveFile());
    EXPECT_EQ(ReadDisk(path, 3, 2), (std::vector<BYTE>{0x11, 0x22}));
}

TEST_F(DumpViewSaveTest, DiscardAsksOnlyWithChangesAndReloadsTheDisksBytes) {
    std::string path = m_dir.MakePatternFile("f", 1000);
    Show(path, 20);
    m_view->DiscardChanges();
    EXPECT_TRUE(m_boxes.empty());

    Change(20, 0x99);
    m_view->DiscardChanges();
    EXPECT_EQ(m_boxes, std::vector<std::string>{
                           "All the changes made to the file will be discarded. Proceed?"});
    EXPECT_FALSE(m_view->m_file.HasChanges());
    EXPECT_EQ(m_view->m_file.GetByte(20), PatternByte(20));
    EXPECT_FALSE(HasPixelOf(1, DumpPairColumn(4), g_rgbChanged, 2));
    EXPECT_TRUE(RowShows(1, LineText(16)));
    EXPECT_EQ(ReadDisk(path, 20, 1)[0], PatternByte(20));
}

TEST_F(DumpViewSaveTest, DiscardWhoseReloadFailsStillShowsTheDisksBytes) {
    std::string path = m_dir.MakePatternFile("f", 1000);
    Show(path, 20);
    Change(20, 0x99);
    FailFileCall(kFileFlush, EIO);
    EXPECT_THROW(m_view->DiscardChanges(), CFileException);
    EXPECT_FALSE(m_view->m_file.HasChanges());
    // The dropped byte leaves the screen with the next paint, read afresh from the disk.
    Paint();
    EXPECT_FALSE(HasPixelOf(1, DumpPairColumn(4), g_rgbChanged, 2));
    EXPECT_TRUE(RowShows(1, LineText(16)));
    EXPECT_EQ(m_view->m_file.GetByte(20), PatternByte(20));
}

TEST_F(DumpViewSaveTest, CloseQuestionSavesOnYesAndAFailureKeepsTheWindow) {
    std::string path = m_dir.MakePatternFile("f", 1000);
    Show(path, 20);
    EXPECT_TRUE(m_view->QueryClose("f"));
    EXPECT_TRUE(m_boxes.empty());

    Change(7, 0x77);
    // The journal's write goes first; the file's is the one that fails.
    FailFileCall(kFileWrite, ENOSPC, 1);
    EXPECT_FALSE(m_view->QueryClose("f"));
    EXPECT_EQ(m_boxes, (std::vector<std::string>{"File f has been changed.\nSave changes to disk?",
                                                 DiskFullReport()}));
    EXPECT_EQ(m_view->m_file.GetChangeCount(), 1);
    EXPECT_EQ(ReadDisk(path, 7, 1)[0], PatternByte(7));

    m_boxes.clear();
    EXPECT_TRUE(m_view->QueryClose("f"));
    EXPECT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(ReadDisk(path, 7, 1)[0], 0x77);
    EXPECT_FALSE(m_view->m_file.HasChanges());
    // Should the window stay after all (another one refused), it shows no pending change.
    Paint();
    EXPECT_FALSE(HasPixelOf(0, DumpPairColumn(7), g_rgbChanged, 2));
}

}  // namespace
}  // namespace view_test
