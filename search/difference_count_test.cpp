// The background count in chunks: its totals against one count of the whole pair, after a
// start and after edits that invalidate chunks while the worker runs or after it finished.

#include "search/difference_count.h"

// std
#include <chrono>
#include <random>
#include <thread>
#include <vector>

// test
#include <gtest/gtest.h>
#include "store/byte_file_test_util.h"

namespace {

constexpr long kChunk = 8192;
constexpr long kBlock = 4096;

// Polls as the program's timer does, until the worker has nothing left to do.
void Settle(CDifferenceCount& count) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (count.IsPending() && std::chrono::steady_clock::now() < deadline) {
        count.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_FALSE(count.IsPending()) << "the worker did not finish";
}

COMPARECOUNT WholeCount(const CByteFile& a, const CByteFile& b) {
    auto sa = CCompareSource::Snapshot(a);
    auto sb = CCompareSource::Snapshot(b);
    CByteComparer comparer(*sa, *sb, kBlock);
    COMPARECOUNT c;
    comparer.Count(0, comparer.Length(), c);
    return c;
}

struct Files {
    TempDir dir;
    CByteFile a, b;
    std::vector<BYTE> bytesB;

    // B differs from A in runs that cross chunk boundaries and in many single bytes.
    Files(long lLengthA, long lLengthB) {
        std::vector<BYTE> bytesA(static_cast<size_t>(lLengthA));
        bytesB.resize(size_t(lLengthB));
        for (long o = 0; o < lLengthA; ++o) bytesA[size_t(o)] = PatternByte(o);
        for (long o = 0; o < lLengthB; ++o) bytesB[size_t(o)] = PatternByte(o);
        for (long o = kChunk - 5; o < kChunk + 5 && o < lLengthB; ++o) bytesB[size_t(o)] ^= 1;
        for (long o = 3 * kChunk - 1; o < 5 * kChunk + 1 && o < lLengthB; ++o)
            bytesB[size_t(o)] ^= 2;
        for (long o = 7; o < lLengthB; o += 997) bytesB[size_t(o)] ^= 4;
        std::string pathA = dir.MakeFile("a", bytesA);
        std::string pathB = dir.MakeFile("b", bytesB);
        if (!a.Open(pathA.c_str(), CFile::modeRead) || !b.Open(pathB.c_str(), CFile::modeRead))
            throw std::runtime_error("cannot open the files");
    }
};

void ExpectTotals(const CDifferenceCount& count, const CByteFile& a, const CByteFile& b) {
    const COMPARECOUNT whole = WholeCount(a, b);
    EXPECT_TRUE(count.IsExact());
    EXPECT_EQ(count.Percent(), 100);
    EXPECT_EQ(count.Bytes(), whole.lBytes);
    EXPECT_EQ(count.Runs(), whole.lRuns);
}

TEST(DifferenceCountTest, TotalsOfTheChunksAreTheWholeCount) {
    for (auto [lA, lB] :
         {std::pair{20 * kChunk + 17, 20 * kChunk + 17}, std::pair{20 * kChunk, 23 * kChunk + 5},
          std::pair{5 * kChunk, 1L}, std::pair{kChunk - 1, kChunk - 1}}) {
        SCOPED_TRACE(std::to_string(lA) + " and " + std::to_string(lB) + " bytes");
        Files files(lA, lB);
        CDifferenceCount count(kChunk, kBlock);
        count.Start(files.a, files.b);
        Settle(count);
        ExpectTotals(count, files.a, files.b);
    }
}

TEST(DifferenceCountTest, EditsCountTheirChunksAgain) {
    Files files(40 * kChunk, 40 * kChunk);
    CDifferenceCount count(kChunk, kBlock);
    count.Start(files.a, files.b);
    Settle(count);

    // Joining two runs, splitting one, making one and hiding one, on both sides of chunk
    // boundaries; each followed by the count the program's timer would resume.
    std::mt19937 rng(7);
    for (int i = 0; i < 60; ++i) {
        CByteFile& file = rng() % 2 ? files.a : files.b;
        const long o =
            i < 4 ? std::vector<long>{kChunk, kChunk - 6, 3 * kChunk, 4 * kChunk}[size_t(i)]
                  : long(rng() % (40 * kChunk));
        file.SetByte(o, BYTE(rng() % 3 == 0 ? PatternByte(o) : rng()));
        count.Invalidate(o, o + 1);
        EXPECT_FALSE(count.IsExact());
        count.Resume(files.a, files.b);
        if (i % 5 == 0) {
            Settle(count);
            ExpectTotals(count, files.a, files.b);
        }
    }
    Settle(count);
    ExpectTotals(count, files.a, files.b);
}

TEST(DifferenceCountTest, AnEditWhileTheWorkerRunsIsNotLost) {
    // Large enough that the worker has not reached the last chunks when the edits arrive, on
    // most machines, so that it counts them from snapshots older than the edits; on every
    // machine the outcome must be the same.
    Files files(2000 * kChunk, 2000 * kChunk);
    CDifferenceCount count(kChunk, kBlock);
    count.Start(files.a, files.b);
    for (long o : {1999 * kChunk + 3, 10L, 1000 * kChunk}) {
        files.b.SetByte(o, BYTE(files.bytesB[size_t(o)] ^ 0x80));
        count.Invalidate(o, o + 1);
        count.Poll();
        EXPECT_LT(count.Percent(), 100);
    }
    // The first worker's results, stale ones among them, are all taken in before the next.
    while (count.IsWorking()) count.Poll();
    count.Resume(files.a, files.b);
    Settle(count);
    ExpectTotals(count, files.a, files.b);
}

TEST(DifferenceCountTest, AFailedReadStopsTheCountAndIsKept) {
    Files files(4 * kChunk, 4 * kChunk);
    // A byte file whose descriptor reads nothing: a directory opened in its place.
    CDifferenceCount count(kChunk, kBlock);
    const int nSaved = files.b.m_hFile;
    files.b.m_hFile = ::open(files.dir.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(files.b.m_hFile, 0);
    count.Start(files.a, files.b);
    ::close(files.b.m_hFile);
    files.b.m_hFile = nSaved;
    Settle(count);
    CFileException error;
    ASSERT_TRUE(count.GetError(&error));
    EXPECT_NE(error.m_cause, CFileException::none);
    EXPECT_FALSE(count.IsExact());
}

}  // namespace
