#include "store/undo_history.h"

// program
#include "store/byte_file.h"
#include "store/state_dirs.h"

// platform
#include "platform/kernel/file_faults.h"

// std
#include <filesystem>
#include <fstream>
#include <random>
#include <cstring>
#include <vector>

// test
#include <gtest/gtest.h>
#include "store/byte_file_test_util.h"

namespace {

// The byte file with its history against a model: the bytes the user sees, the steps as
// (first, old, new) and how many are done. Random edits of every size (in memory and spilled),
// undos, redos and saves; after each, every byte the model knows must read the same, and after
// each save the disk must hold them. Taking every step back without a save in between leaves
// nothing pending.
TEST(UndoHistoryTest, AgreesWithAModelOverEditsUndosRedosAndSaves) {
    constexpr long kLength = 300000;
    const unsigned seed = 20270104;
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    TempDir dir;
    const std::string path = dir.MakePatternFile("model", kLength);
    CByteFile file;
    ASSERT_TRUE(file.Open(path.c_str(), CFile::modeReadWrite));

    std::vector<BYTE> seen(static_cast<size_t>(kLength));
    for (long o = 0; o < kLength; ++o) seen[size_t(o)] = PatternByte(o);
    struct Step {
        long lFirst;
        std::vector<BYTE> old, now;
    };
    std::vector<Step> steps;
    size_t nDone = 0;
    bool bSavedSinceStart = false;

    for (int op = 0; op < 2000; ++op) {
        SCOPED_TRACE("operation " + std::to_string(op));
        const unsigned what = rng() % 40;
        if (what < 20) {
            // An edit: mostly small, now and then one the history spills.
            const long lCount =
                rng() % 20 == 0 ? 40000 + long(rng() % 30000) : 1 + long(rng() % 300);
            const long lFirst = long(rng() % uint64_t(kLength - lCount));
            Step s{lFirst, {}, {}};
            for (long i = 0; i < lCount; ++i) {
                s.old.push_back(seen[size_t(lFirst + i)]);
                s.now.push_back(BYTE(rng()));
            }
            ASSERT_TRUE(file.m_history.Record(lFirst, s.old.data(), s.now.data(), lCount, FALSE));
            for (long i = 0; i < lCount; ++i) file.SetByte(lFirst + i, s.now[size_t(i)]);
            std::copy(s.now.begin(), s.now.end(), seen.begin() + lFirst);
            steps.resize(nDone);
            steps.push_back(std::move(s));
            nDone = steps.size();
        } else if (what < 29) {
            const bool bHad = nDone > 0;
            EXPECT_EQ(file.TakeStep(TRUE, TRUE), bHad);
            if (bHad) {
                const Step& s = steps[--nDone];
                std::copy(s.old.begin(), s.old.end(), seen.begin() + s.lFirst);
            }
        } else if (what < 38) {
            const bool bHad = nDone < steps.size();
            EXPECT_EQ(file.TakeStep(FALSE, TRUE), bHad);
            if (bHad) {
                const Step& s = steps[nDone++];
                std::copy(s.now.begin(), s.now.end(), seen.begin() + s.lFirst);
            }
        } else {
            file.SaveChanges();
            bSavedSinceStart = true;
            ASSERT_EQ(ReadDisk(path, 0, kLength), seen);
        }
        EXPECT_EQ(bool(file.m_history.CanUndo()), nDone > 0);
        EXPECT_EQ(bool(file.m_history.CanRedo()), nDone < steps.size());
        if (op % 50 == 0) {
            std::vector<BYTE> now(static_cast<size_t>(kLength));
            file.ReadSpan(0, kLength, now.data());
            ASSERT_EQ(now, seen);
        }
    }
    while (file.TakeStep(TRUE, TRUE)) {
    }
    if (!bSavedSinceStart) {
        EXPECT_FALSE(file.HasChanges());
    }
    for (long o = 0; o < kLength; o += 97) ASSERT_EQ(file.GetByte(o), PatternByte(o)) << o;
    // Everything taken back: every pending byte is one that differs from the disk.
    file.ForEachChange(0, kLength,
                       [&](long o, BYTE b) { EXPECT_NE(b, ReadDisk(path, o, 1)[0]) << o; });
}

// A step larger than the memory limit keeps its bytes in the spill file: the record alone
// stays in memory; a new edit after an undo drops the spilled bytes of what could have been
// redone; emptying the history removes the file.
TEST(UndoHistoryTest, LargeStepsLiveInTheSpillFile) {
    TempDir dir;
    ::setenv("XDG_CACHE_HOME", (dir.Path() + "/cache").c_str(), 1);
    CUndoHistory history;
    std::vector<BYTE> old(100000, 1), now(100000, 2);
    ASSERT_TRUE(history.Record(5, old.data(), now.data(), 100000, FALSE));
    EXPECT_LE(history.MemoryBytes(), 24u);
    const std::string spill = history.SpillPath();
    EXPECT_EQ(std::filesystem::file_size(spill), 200000u);

    std::vector<BYTE> got(100000);
    CUndoHistory::STEP step;
    ASSERT_TRUE(history.PeekUndo(step));
    EXPECT_EQ(step.lFirst, 5);
    EXPECT_EQ(step.lCount, 100000);
    history.GetUndoBytes(got.data());
    EXPECT_EQ(got, old);
    history.Undone();
    history.GetRedoBytes(got.data());
    EXPECT_EQ(got, now);

    // A small edit now: the large step can no longer be redone, and its bytes go.
    const BYTE a = 7, b = 8;
    ASSERT_TRUE(history.Record(0, &a, &b, 1, FALSE));
    EXPECT_FALSE(history.CanRedo());
    EXPECT_FALSE(std::filesystem::exists(spill) && std::filesystem::file_size(spill) > 0);

    // Written straight into a file: spilled whatever its size.
    ASSERT_TRUE(history.Record(0, &a, &b, 1, TRUE));
    EXPECT_EQ(std::filesystem::file_size(history.SpillPath()), 2u);
    history.Clear();
    EXPECT_FALSE(std::filesystem::exists(history.SpillPath()));
}

// A step written straight into a file has its old bytes spilled in pieces before the write,
// never whole in memory; a failed write leaves nothing of them, and a failed read passes on.
TEST(UndoHistoryTest, WrittenStepsSpillTheirOldBytesBeforeTheWrite) {
    TempDir dir;
    ::setenv("XDG_CACHE_HOME", (dir.Path() + "/cache").c_str(), 1);
    CUndoHistory history;
    const long n = (9L << 20) + 5;  // three pieces, the last one short
    std::vector<BYTE> old(static_cast<size_t>(n)), now(static_cast<size_t>(n), 0xEE);
    for (long i = 0; i < n; ++i) old[size_t(i)] = BYTE(i * 7 + (i >> 20));
    long lPieces = 0;
    auto reader = [&](long lDone, BYTE* p, long k) {
        std::memcpy(p, old.data() + lDone, size_t(k));
        ++lPieces;
    };

    const long lFailed = history.SpillOldBytes(n, reader);
    ASSERT_GE(lFailed, 0);
    history.DropSpilled(lFailed);
    EXPECT_FALSE(history.CanUndo()) << "a failed write is no step";

    lPieces = 0;
    const long lAt = history.SpillOldBytes(n, reader);
    ASSERT_EQ(lAt, lFailed) << "the failed write's bytes are gone from the spill file";
    EXPECT_EQ(lPieces, 3);
    EXPECT_LE(history.MemoryBytes(), 24u);
    ASSERT_TRUE(history.RecordWritten(40, lAt, now.data(), n));
    CUndoHistory::STEP step;
    ASSERT_TRUE(history.PeekUndo(step));
    EXPECT_EQ(step.lFirst, 40);
    EXPECT_EQ(step.lCount, n);
    EXPECT_TRUE(step.bWritten);
    std::vector<BYTE> got(static_cast<size_t>(n));
    history.GetUndoBytes(got.data());
    EXPECT_TRUE(got == old);
    history.Undone();
    history.GetRedoBytes(got.data());
    EXPECT_TRUE(got == now);

    EXPECT_THROW(history.SpillOldBytes(
                     n, [](long, BYTE*, long) { AfxThrowFileException(CFileException::hardIO); }),
                 CFileException);
    // The redo step went with the new edit, and nothing of the failed read stayed.
    const std::string spill = history.SpillPath();
    EXPECT_FALSE(std::filesystem::exists(spill) && std::filesystem::file_size(spill) > 0);
}

// A spill file that cannot be made empties the history: what is left could not be taken back
// in order.
TEST(UndoHistoryTest, ASpillFileThatCannotBeWrittenEmptiesTheHistory) {
    TempDir dir;
    const std::string blocked = dir.MakeFile("not-a-folder", {1});
    ::setenv("XDG_CACHE_HOME", blocked.c_str(), 1);
    CUndoHistory history;
    const BYTE a = 1, b = 2;
    ASSERT_TRUE(history.Record(0, &a, &b, 1, FALSE));
    std::vector<BYTE> old(70000, 1), now(70000, 2);
    EXPECT_FALSE(history.Record(10, old.data(), now.data(), 70000, FALSE));
    EXPECT_EQ(history.SpillError(), CFileException::badPath);
    EXPECT_FALSE(history.CanUndo());
    EXPECT_FALSE(history.CanRedo());
}

// At start, spill files of programs that are gone go; those of running ones stay.
TEST(UndoHistoryTest, SpillFilesOfProgramsThatAreGoneAreCleanedAtStart) {
    TempDir dir;
    ::setenv("XDG_CACHE_HOME", (dir.Path() + "/cache").c_str(), 1);
    ASSERT_TRUE(MakeDirectories(SpillDirectory()));
    const std::string boot = OwnerTag().substr(0, OwnerTag().find('-'));
    const std::string running = SpillDirectory() + "/" + boot + "-1-1.spill";  // init runs
    const std::string gone = SpillDirectory() + "/" + boot + "-999999999-1.spill";
    const std::string otherBoot = SpillDirectory() + "/0ther000-1-1.spill";
    for (const std::string& path : {running, gone, otherBoot}) std::ofstream(path) << "x";
    CleanSpillFiles();
    EXPECT_TRUE(std::filesystem::exists(running));
    EXPECT_FALSE(std::filesystem::exists(gone));
    EXPECT_FALSE(std::filesystem::exists(otherBoot));
}

}  // namespace
