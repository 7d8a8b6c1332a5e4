// A step of many runs (a replace all) in the history: described by its hull and its runs,
// its bytes read back run by run, taken back and done again on the file as pending changes,
// and dropped with the spill file cut back when a new edit follows an undo.

#include "store/undo_history.h"

// program
#include "store/byte_file.h"

// std
#include <vector>

// test
#include <gtest/gtest.h>
#include "store/byte_file_test_util.h"

namespace {

TEST(UndoHistoryRuns, OneStepOfRunsGoesBackAndForthOnTheFile) {
    TempDir dir;
    const std::string path = dir.MakePatternFile("runs", 100000);
    CByteFile file;
    ASSERT_TRUE(file.Open(path.c_str(), CFile::modeReadWrite));
    // A plain step first, which must survive the runs' undo and redo.
    const BYTE one[] = {0x11};
    const BYTE before = file.GetByte(5);
    file.SetByte(5, one[0]);
    ASSERT_TRUE(file.m_history.Record(5, &before, one, 1, FALSE));

    const std::vector<long> offsets = {10, 500, 70000, 99997};
    std::vector<BYTE> old, now;
    for (long l : offsets)
        for (long i = 0; i < 3; ++i) {
            old.push_back(file.GetByte(l + i));
            now.push_back(BYTE(0xA0 + i));
        }
    for (size_t k = 0; k < offsets.size(); ++k)
        for (long i = 0; i < 3; ++i) file.SetByte(offsets[k] + i, now[k * 3 + size_t(i)]);
    ASSERT_TRUE(file.m_history.RecordRuns(offsets.data(), 4, 3, old.data(), now.data(), FALSE));
    EXPECT_EQ(file.m_history.GetUndoCount(), 2);

    CUndoHistory::STEP step;
    ASSERT_TRUE(file.m_history.PeekUndo(step));
    EXPECT_EQ(step.lFirst, 10);
    EXPECT_EQ(step.lCount, 99997 + 3 - 10);
    EXPECT_EQ(step.nRuns, 4);
    EXPECT_EQ(step.nRun, 3);
    std::vector<long> gotOffsets(4);
    std::vector<BYTE> got(12);
    file.m_history.GetUndoRuns(gotOffsets.data(), got.data());
    EXPECT_EQ(gotOffsets, offsets);
    EXPECT_EQ(got, old);

    ASSERT_TRUE(file.TakeStep(TRUE, TRUE));
    for (size_t k = 0; k < offsets.size(); ++k)
        for (long i = 0; i < 3; ++i)
            EXPECT_EQ(file.GetByte(offsets[k] + i), old[k * 3 + size_t(i)]);
    EXPECT_EQ(file.GetChangeCount(), 1);  // the plain step's byte only
    ASSERT_TRUE(file.m_history.PeekRedo(step));
    EXPECT_EQ(step.nRuns, 4);
    ASSERT_TRUE(file.TakeStep(FALSE, TRUE));
    EXPECT_EQ(file.GetChangeCount(), 13);
    EXPECT_EQ(file.GetByte(99999), 0xA2);

    // Back again, and a new edit: the runs can no longer be done again.
    ASSERT_TRUE(file.TakeStep(TRUE, TRUE));
    const BYTE two[] = {0x22};
    ASSERT_TRUE(file.m_history.Record(7, &one[0], two, 1, FALSE));
    EXPECT_FALSE(file.m_history.PeekRedo(step));
    ASSERT_TRUE(file.m_history.PeekUndo(step));
    EXPECT_EQ(step.nRuns, 0);
    EXPECT_EQ(step.lFirst, 7);
}

}  // namespace
