// The comparison against a byte-by-byte reference: counts, and the next and previous run from
// every offset, for a table of file pairs with pending changes on either side, read in blocks
// small enough to cross many boundaries; then the real block size, interruptions, and a pair
// of 5 GiB sparse files with planted differences.

#include "search/byte_compare.h"

// std
#include <cstdlib>
#include <functional>
#include <iostream>
#include <random>
#include <vector>

// host
#include <fcntl.h>
#include <unistd.h>

// test
#include <gtest/gtest.h>
#include "store/byte_file_test_util.h"

namespace {

// A value that is set and not empty is parsed as decimal, and text with no leading digits gives
// seed 0. Otherwise the fixed seed makes each run draw the same pairs.
unsigned Seed() {
    const char* env = std::getenv("BYTELOOM_SEED");
    return env && *env ? unsigned(std::strtoul(env, nullptr, 10)) : 20270104u;
}

// Both files as the user sees them, and the plain answers.
struct Reference {
    // The contents with pending changes already applied; the methods below recompute each answer
    // from these two vectors and share nothing with the code under test.
    std::vector<BYTE> a, b;

    long Length() const { return long(std::max(a.size(), b.size())); }
    bool Differs(long o) const {
        // Has to come before the indexing, which is valid only inside both vectors. It also
        // answers true past both ends, so callers stay below Length().
        if (o >= long(a.size()) || o >= long(b.size()))
            return true;
        return a[size_t(o)] != b[size_t(o)];
    }
    bool RunStart(long o) const { return Differs(o) && (o == 0 || !Differs(o - 1)); }
    COMPARECOUNT Count(long lFrom, long lTo) const {
        COMPARECOUNT c;
        for (long o = lFrom; o < lTo; ++o) {
            c.lBytes += Differs(o);
            // The test o == lFrom counts a run already under way at the start of the range. For
            // the run [4090, 4100) and a range from 4096 that gives one run of 4 bytes, although
            // RunStart is false at each of them.
            c.lRuns += Differs(o) && (o == lFrom || !Differs(o - 1));
        }
        // An empty range keeps both flags false; without the check, an empty range at 0 would ask
        // for offset -1.
        if (lFrom < lTo) {
            c.bFirst = Differs(lFrom);
            c.bLast = Differs(lTo - 1);
        }
        return c;
    }
    long Next(long lFrom) const {
        // The search begins one past lFrom, so a run at offset 0 is found only from a negative
        // start such as -1.
        for (long o = std::max(lFrom + 1, 0L); o < Length(); ++o)
            if (RunStart(o))
                return o;
        return -1;
    }
    long Previous(long lFrom) const {
        // The clamp lets a start at or past the end begin with the last byte. From 0 or below the
        // loop does not run and the answer is -1.
        for (long o = std::min(lFrom, Length()) - 1; o >= 0; --o)
            if (RunStart(o))
                return o;
        return -1;
    }
};

std::string Describe(const SCANRESULT& r) {
    // Indexed by the outcome itself, so the order has to follow the values of the enumerators.
    static const char* names[] = {"found", "not found", "interrupted"};
    return std::string(names[r.outcome]) + " at " + std::to_string(r.lPos);
}

std::string Expected(long lPos) {
    return Describe(lPos < 0 ? SCANRESULT{kScanNotFound, -1} : SCANRESULT{kScanFound, lPos});
}

// A change of one side: on the disk, or pending in the byte file.
struct Edit {
    char side;  // 'a' or 'b'
    long lOffset;
    // The value -2 also has a meaning: this side's own byte with all its bits inverted, which is
    // sure to change it.
    int nValue;  // -1: the other side's byte there, hiding a difference
    bool bPending;
};

// Make applies runsInB first and the edits in their order afterwards, so an edit may hide or alter
// a byte inside a flipped run.
struct PairCase {
    const char* name;
    long lLengthA, lLengthB;
    std::vector<Edit> edits;
    std::vector<std::pair<long, long>> runsInB;  // [from, to) flipped on B's disk
};

// The smallest block the comparer accepts, so that files of a few thousand bytes already cross
// boundaries.
constexpr long kSmallBlock = 4096;

// Both sides start from the same pattern of offsets, so without runs or edits they agree up to the
// shorter length. With blocks of 4096, [8191, 8193) straddles a boundary by one byte each way, and
// [12288, 16389) fills a whole block and five bytes of the next. The two hiding edits at 5000 and
// 5001 leave [4990, 5000) and [5002, 5010): two runs, 18 bytes.
const PairCase kPairs[] = {
    {"identical", 10000, 10000, {}, {}},
    {"first byte differs", 10000, 10000, {{'b', 0, 0x55, false}}, {}},
    {"last byte differs", 10000, 10000, {{'a', 9999, 0x55, false}}, {}},
    {"runs across blocks",
     20000,
     20000,
     {},
     {{4090, 4100}, {8191, 8193}, {12288, 16389}, {19999, 20000}}},
    {"every byte differs", 9000, 9000, {}, {{0, 9000}}},
    {"b longer", 10000, 12345, {}, {{500, 510}}},
    {"a longer, run joins the tail", 12345, 10000, {}, {{9990, 10000}}},
    {"lengths differ by one", 4096, 4097, {}, {}},
    {"pending change makes a difference", 10000, 10000, {{'b', 500, -2, true}}, {}},
    {"pending change hides a difference", 10000, 10000, {{'a', 700, -1, true}}, {{700, 701}}},
    {"pending changes split a run",
     10000,
     10000,
     {{'a', 5000, -1, true}, {'b', 5001, -1, true}},
     {{4990, 5010}}},
    {"pending change past the other's end", 10000, 8192, {{'a', 9000, 0x11, true}}, {}},
};

class ByteComparePairTest : public testing::TestWithParam<PairCase> {};

// Sets up both files on disk and in byte files, the reference alongside.
struct Pair {
    // Declared first and so destroyed last, after the byte files that are open on its contents.
    TempDir dir;
    CByteFile fileA, fileB;
    Reference ref;

    // The vectors first take the disk contents, which are written out, and only then the pending
    // changes, which go to the byte files and the reference together.
    void Make(long lLengthA, long lLengthB, const std::vector<std::pair<long, long>>& runsInB,
              const std::vector<Edit>& edits) {
        ref.a.resize(size_t(lLengthA));
        ref.b.resize(size_t(lLengthB));
        for (long o = 0; o < lLengthA; ++o) ref.a[size_t(o)] = PatternByte(o);
        for (long o = 0; o < lLengthB; ++o) ref.b[size_t(o)] = PatternByte(o);
        for (auto [from, to] : runsInB)
            for (long o = from; o < to; ++o) ref.b[size_t(o)] ^= 0xA5;
        std::vector<Edit> pending;
        for (const Edit& e : edits) {
            std::vector<BYTE>& mine = e.side == 'a' ? ref.a : ref.b;
            const std::vector<BYTE>& other = e.side == 'a' ? ref.b : ref.a;
            BYTE value = BYTE(e.nValue);
            // Symbolic values are resolved here against the contents meant for the disk. Pending
            // edits are not in the vectors yet, so one made earlier on the other side is not seen.
            // The offset must lie inside both files.
            if (e.nValue == -1)
                value = other[size_t(e.lOffset)];
            else if (e.nValue == -2)
                value = BYTE(mine[size_t(e.lOffset)] ^ 0xFF);
            // A pending value stays out of the vector until the files are written; otherwise the
            // disk would hold it already and the pending change would make no difference.
            if (e.bPending)
                pending.push_back({e.side, e.lOffset, value, true});
            else
                mine[size_t(e.lOffset)] = value;
        }
        std::string pathA = dir.MakeFile("a", ref.a);
        std::string pathB = dir.MakeFile("b", ref.b);
        ASSERT_TRUE(fileA.Open(pathA.c_str(), CFile::modeRead));
        ASSERT_TRUE(fileB.Open(pathB.c_str(), CFile::modeRead));
        // Applied in edit order, so where an offset occurs twice the later value stands in the
        // reference.
        for (const Edit& e : pending) {
            (e.side == 'a' ? fileA : fileB).SetByte(e.lOffset, BYTE(e.nValue));
            (e.side == 'a' ? ref.a : ref.b)[size_t(e.lOffset)] = BYTE(e.nValue);
        }
    }
};

void ExpectSameCount(const COMPARECOUNT& got, const COMPARECOUNT& want, const std::string& what) {
    EXPECT_EQ(got.lBytes, want.lBytes) << what;
    EXPECT_EQ(got.lRuns, want.lRuns) << what;
    EXPECT_EQ(got.bFirst, want.bFirst) << what;
    EXPECT_EQ(got.bLast, want.bLast) << what;
}

TEST_P(ByteComparePairTest, AgreesWithTheReference) {
    const PairCase& pc = GetParam();
    Pair pair;
    pair.Make(pc.lLengthA, pc.lLengthB, pc.runsInB, pc.edits);
    // Taken after Make, because a snapshot copies the pending changes of its moment. The comparer
    // keeps references to both sources, so they are declared before it and outlive it.
    auto a = CCompareSource::Snapshot(pair.fileA);
    auto b = CCompareSource::Snapshot(pair.fileB);
    CByteComparer comparer(*a, *b, kSmallBlock);
    const Reference& ref = pair.ref;
    ASSERT_EQ(comparer.Length(), ref.Length());

    // Reused for the ranges below, so the results agree only if Count does not add to what an
    // earlier call left.
    COMPARECOUNT count;
    ASSERT_TRUE(comparer.Count(0, ref.Length(), count));
    ExpectSameCount(count, ref.Count(0, ref.Length()), "whole");
    // Ranges that start and end on either side of block boundaries and of the shorter end.
    const long lCommon = std::min(pc.lLengthA, pc.lLengthB);
    for (long lFrom : {1L, 4095L, 4096L, 8190L, lCommon - 1, lCommon})
        for (long lTo : {4097L, 8192L, 12300L, lCommon, lCommon + 1, ref.Length()}) {
            // Drops combinations that are no range of this pair: 8190 to 4097 is reversed, and
            // 12300 lies past the end of a 10000 byte pair.
            if (lFrom < 0 || lFrom >= lTo || lTo > ref.Length())
                continue;
            ASSERT_TRUE(comparer.Count(lFrom, lTo, count));
            ExpectSameCount(count, ref.Count(lFrom, lTo),
                            "[" + std::to_string(lFrom) + ", " + std::to_string(lTo) + ")");
        }

    // Starts one before the first offset and ends one past the last. Only from -1 can the next run
    // be the one at 0, and only from the length can the previous run be one that starts at the
    // last byte.
    for (long o = -1; o <= ref.Length(); ++o) {
        ASSERT_EQ(Describe(comparer.FindNext(o)), Expected(ref.Next(o))) << "next from " << o;
        ASSERT_EQ(Describe(comparer.FindPrevious(o)), Expected(ref.Previous(o)))
            << "previous from " << o;
    }
}

INSTANTIATE_TEST_SUITE_P(Pairs, ByteComparePairTest, testing::ValuesIn(kPairs),
                         [](const testing::TestParamInfo<PairCase>& info) {
                             std::string name = info.param.name;
                             // Test names may hold only letters, digits and underscores, and must
                             // stay distinct after the replacement. The cast is needed because
                             // isalnum is undefined for negative char values.
                             for (char& c : name)
                                 if (!std::isalnum((unsigned char)c))
                                     c = '_';
                             return name;
                         });

TEST(ByteCompareTest, RandomPairsWithPendingChangesAgreeWithTheReference) {
    const unsigned seed = Seed();
    // Printed so that a failing round can be repeated with the same seed.
    std::cout << "seed " << seed << " (BYTELOOM_SEED changes it)\n";
    std::mt19937 rng(seed);
    for (int round = 0; round < 12; ++round) {
        // At least one byte on each side, since the shorter length is used as a divisor below.
        const long lLengthA = 1 + long(rng() % 30000);
        const long lLengthB = rng() % 3 == 0 ? 1 + long(rng() % 30000) : lLengthA;
        std::vector<std::pair<long, long>> runs;
        const long lCommon = std::min(lLengthA, lLengthB);
        // Runs may overlap, and a byte flipped twice is equal again: [10, 20) with [15, 25) leaves
        // [10, 15) and [20, 25).
        for (int i = int(rng() % 40); i > 0; --i) {
            long from = long(rng() % lCommon);
            // Lengths are 1 to 8 in about three draws of four, otherwise up to 3000, and are cut
            // at the shorter length so that the flips stay inside B.
            runs.push_back(
                {from, std::min(lCommon, from + 1 + long(rng() % (rng() % 4 ? 8 : 3000)))});
        }
        std::vector<Edit> edits;
        for (int i = int(rng() % 30); i > 0; --i) {
            const char side = rng() % 2 ? 'a' : 'b';
            const long lLen = side == 'a' ? lLengthA : lLengthB;
            const long o = long(rng() % lLen);
            // Hiding copies the other side's byte, so it is chosen only where both sides have one.
            const bool bHide = o < lCommon && rng() % 2;
            edits.push_back({side, o, bHide ? -1 : int(rng() % 256), true});
        }
        Pair pair;
        pair.Make(lLengthA, lLengthB, runs, edits);
        auto a = CCompareSource::Snapshot(pair.fileA);
        auto b = CCompareSource::Snapshot(pair.fileB);
        CByteComparer comparer(*a, *b, kSmallBlock);
        const Reference& ref = pair.ref;
        SCOPED_TRACE("round " + std::to_string(round));

        COMPARECOUNT count;
        ASSERT_TRUE(comparer.Count(0, ref.Length(), count));
        ExpectSameCount(count, ref.Count(0, ref.Length()), "whole");
        for (int i = 0; i < 200; ++i) {
            // Gives -1 up to and including the length, the same span of starts that the table test
            // walks in full.
            const long o = long(rng() % (ref.Length() + 2)) - 1;
            ASSERT_EQ(Describe(comparer.FindNext(o)), Expected(ref.Next(o))) << "next from " << o;
            ASSERT_EQ(Describe(comparer.FindPrevious(o)), Expected(ref.Previous(o)))
                << "previous from " << o;
        }
    }
}

TEST(ByteCompareTest, TheRealBlockSizeAcrossItsBoundaries) {
    constexpr long kBlock = CByteComparer::kBlockSize;
    Pair pair;
    // The first run crosses a boundary, and the last ends exactly on one. The pending byte in A
    // sits at the end of a block and the flipped byte in B at the start of the next, so their run
    // joins across both files and two blocks. In all 5 + 2 + 1 bytes differ.
    pair.Make(
        3 * kBlock + 100, 3 * kBlock + 100,
        {{kBlock - 3, kBlock + 2}, {2 * kBlock, 2 * kBlock + 1}, {3 * kBlock - 1, 3 * kBlock}},
        {{'a', 2 * kBlock - 1, -2, true}});
    auto a = CCompareSource::Snapshot(pair.fileA);
    auto b = CCompareSource::Snapshot(pair.fileB);
    CByteComparer comparer(*a, *b);
    const Reference& ref = pair.ref;
    COMPARECOUNT count;
    ASSERT_TRUE(comparer.Count(0, ref.Length(), count));
    ExpectSameCount(count, ref.Count(0, ref.Length()), "whole");
    EXPECT_EQ(count.lRuns, 3);  // the pending byte joins the run that follows it
    // Starts before, at and inside runs: from kBlock, inside the first one, the next run is at 2 *
    // kBlock - 1 and the previous at kBlock - 3.
    for (long o : {-1L, 0L, kBlock - 4, kBlock - 3, kBlock, kBlock + 5, 2 * kBlock - 1, 2 * kBlock,
                   3 * kBlock - 1, 3 * kBlock + 99}) {
        EXPECT_EQ(Describe(comparer.FindNext(o)), Expected(ref.Next(o))) << "next from " << o;
        EXPECT_EQ(Describe(comparer.FindPrevious(o)), Expected(ref.Previous(o)))
            << "previous from " << o;
    }
}

TEST(ByteCompareTest, APollThatAnswersTrueStopsAtABlock) {
    Pair pair;
    pair.Make(5 * kSmallBlock, 5 * kSmallBlock, {{4 * kSmallBlock + 10, 4 * kSmallBlock + 11}}, {});
    auto a = CCompareSource::Snapshot(pair.fileA);
    auto b = CCompareSource::Snapshot(pair.fileB);
    CByteComparer comparer(*a, *b, kSmallBlock);
    struct Stop {
        int nPolls = 0;
        int nStopAt;
        std::vector<long> positions;
        static BOOL Poll(void* p, long lPos) {
            auto* self = static_cast<Stop*>(p);
            self->positions.push_back(lPos);
            // Answers TRUE on poll number nStopAt alone. The counter is raised before the
            // comparison, so 0 is never met and lets the search finish.
            return ++self->nPolls == self->nStopAt;
        }
    };
    Stop stop{0, 3, {}};
    COMPARECOUNT count;
    // The third poll comes before the third block, so two blocks are counted and the recorded
    // offsets end with the one that was refused.
    EXPECT_FALSE(comparer.Count(0, 5 * kSmallBlock, count, &Stop::Poll, &stop));
    EXPECT_EQ(stop.positions, (std::vector<long>{0, kSmallBlock, 2 * kSmallBlock}));

    // Past the equal byte at 0 (one poll), then from there on: the third poll is the next block.
    Stop next{0, 3, {}};
    EXPECT_EQ(Describe(comparer.FindNext(0, &Stop::Poll, &next)),
              Describe({kScanInterrupted, kSmallBlock}));
    Stop never{0, 0, {}};
    EXPECT_EQ(Describe(comparer.FindNext(0, &Stop::Poll, &never)), Expected(4 * kSmallBlock + 10));
    // One poll for the equal byte at 0, then one for each of the five blocks, the last of which
    // holds the difference.
    EXPECT_EQ(never.nPolls, 6);
}

TEST(ByteCompareTest, AFileCutShortBehindTheComparisonReadsAsZeros) {
    Pair pair;
    pair.Make(3 * kSmallBlock, 3 * kSmallBlock, {}, {});
    auto a = CCompareSource::Snapshot(pair.fileA);
    auto b = CCompareSource::Snapshot(pair.fileB);
    // Cut only after both snapshots, so B's source keeps its length of three blocks and the
    // comparison goes on past the new end of the file.
    ASSERT_EQ(::truncate((pair.dir.Path() + "/b").c_str(), kSmallBlock), 0);
    CByteComparer comparer(*a, *b, kSmallBlock);
    COMPARECOUNT count;
    ASSERT_TRUE(comparer.Count(0, 3 * kSmallBlock, count));
    long lZeros = 0;
    // Where the pattern itself is zero, A agrees with the zeros read for B, so those offsets are
    // taken off the two lost blocks.
    for (long o = kSmallBlock; o < 3 * kSmallBlock; ++o) lZeros += PatternByte(o) == 0;
    EXPECT_EQ(count.lBytes, 2 * kSmallBlock - lZeros);
}

// Two sparse files of 5 GiB, equal but for planted bytes, against the plain model of the
// plants: past 4 GiB, on both sides of block boundaries, at both ends, one pending.
TEST(ByteCompareTest, FiveGibibyteSparsePairWithPlantedDifferences) {
    constexpr long kLength = 5L << 30;
    constexpr long kBlock = CByteComparer::kBlockSize;
    TempDir dir;
    const std::string pathA = dir.MakeSparseFile("a", kLength);
    const std::string pathB = dir.MakeSparseFile("b", kLength);
    // Runs [from, to) planted in B, in offset order.
    const std::vector<std::pair<long, long>> plants = {
        {0, 1},
        {kBlock - 1, kBlock + 1},
        {77777, 77780},
        {(4L << 30) - 2, (4L << 30) + 3},
        {(4L << 30) + 12345, (4L << 30) + 12346},
        {kLength - 1, kLength},
    };
    std::vector<std::pair<long, long>> sorted = plants;
    std::sort(sorted.begin(), sorted.end());
    int fd = ::open(pathB.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    for (auto [from, to] : sorted) {
        std::vector<BYTE> ones(size_t(to - from), 0x5A);
        // A short write would leave fewer differences than the model expects, so the full size is
        // required. The holes read as zeros, from which 0x5A differs.
        ASSERT_EQ(::pwrite(fd, ones.data(), ones.size(), from), ssize_t(ones.size()));
    }
    ::close(fd);

    CByteFile fileA, fileB;
    ASSERT_TRUE(fileA.Open(pathA.c_str(), CFile::modeRead));
    ASSERT_TRUE(fileB.Open(pathB.c_str(), CFile::modeRead));
    // A pending change in A makes one more run, 3 GiB in.
    const long lPending = 3L << 30;
    fileA.SetByte(lPending, 0x01);
    sorted.push_back({lPending, lPending + 1});
    // The walks below treat neighbours in this vector as neighbouring runs, so the added one has
    // to be moved into its place.
    std::sort(sorted.begin(), sorted.end());

    auto a = CCompareSource::Snapshot(fileA);
    auto b = CCompareSource::Snapshot(fileB);
    CByteComparer comparer(*a, *b);
    COMPARECOUNT count;
    ASSERT_TRUE(comparer.Count(0, kLength, count));
    long lBytes = 0;
    for (auto [from, to] : sorted) lBytes += to - from;
    EXPECT_EQ(count.lBytes, lBytes);
    // One run per entry holds because no two entries touch or overlap: 7 runs, with 14 bytes in
    // all.
    EXPECT_EQ(count.lRuns, long(sorted.size()));

    long lFrom = 0;  // the run at 0 is under the caret
    // Each search starts from the previous result, so a wrong answer would derail the rest; ASSERT
    // stops at the first.
    for (size_t i = 1; i < sorted.size(); ++i) {
        SCANRESULT r = comparer.FindNext(lFrom);
        ASSERT_EQ(Describe(r), Expected(sorted[i].first)) << "run " << i;
        lFrom = r.lPos;
    }
    EXPECT_EQ(Describe(comparer.FindNext(lFrom)), Expected(-1));
    lFrom = kLength - 1;
    // The index is tested and then lowered, so the body sees the last but one entry first and 0
    // last, without the unsigned index wrapping inside it.
    for (size_t i = sorted.size() - 1; i-- > 0;) {
        SCANRESULT r = comparer.FindPrevious(lFrom);
        ASSERT_EQ(Describe(r), Expected(sorted[i].first)) << "run " << i;
        lFrom = r.lPos;
    }
    EXPECT_EQ(Describe(comparer.FindPrevious(lFrom)), Expected(-1));
}

}  // namespace
