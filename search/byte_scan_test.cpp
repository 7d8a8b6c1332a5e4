// The fast scan against the plain one it must equal: every position examined one at a time
// through GetByte, polling at multiples of 256. Random files, patterns, pending changes and
// starts; both directions and both case modes; polls that interrupt at a chosen poll.

#include "search/byte_scan.h"

// std
#include <cstdlib>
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

unsigned Seed() {
    const char* env = std::getenv("BYTELOOM_SEED");
    return env && *env ? unsigned(std::strtoul(env, nullptr, 10)) : 20261224u;
}

// Every poll a scan makes: how many, and a running hash of their positions, so that two
// scans agree only when they polled at the same positions in the same order. It interrupts
// at poll number nStopAt (counting from 1), or never when that is 0.
struct PollLog {
    long nStopAt = 0;
    long nPolls = 0;
    unsigned long uHash = 0;
    bool bOffGrid = false;

    static BOOL Poll(void* pContext, long lPos) {
        auto* log = static_cast<PollLog*>(pContext);
        ++log->nPolls;
        log->uHash = log->uHash * 1000003u + (unsigned long)lPos;
        if (lPos % 256 != 0)
            log->bOffGrid = true;
        return log->nPolls == log->nStopAt;
    }
};

// The scan as the byte-by-byte description gives it.
SCANRESULT ReferenceScan(CByteFile& file, const BYTE* pPattern, int nCount, BOOL bForward,
                         BOOL bMatchCase, long lStart, PollLog& log) {
    const long lLength = file.m_lLength;
    if (nCount < 1 || lStart < 0 || lStart >= lLength)
        return {kScanNotFound, -1};
    auto fold = [&](BYTE b) { return bMatchCase ? b : FoldByte(b); };
    const long lLast = bForward ? lLength - 1 : 0;
    const long lStep = bForward ? 1 : -1;
    for (long pos = lStart;; pos += lStep) {
        if (fold(file.GetByte(pos)) == fold(pPattern[0]) && lLength - pos >= nCount) {
            int i = 1;
            while (i < nCount && fold(file.GetByte(pos + i)) == fold(pPattern[i])) ++i;
            if (i == nCount)
                return {kScanFound, pos};
        }
        if ((pos & 0xFF) == 0 && PollLog::Poll(&log, pos))
            return {kScanInterrupted, pos};
        if (pos == lLast)
            return {kScanNotFound, -1};
    }
}

std::string Describe(const SCANRESULT& r) {
    static const char* names[] = {"found", "not found", "interrupted"};
    return std::string(names[r.outcome]) + " at " + std::to_string(r.lPos);
}

// Runs both scans and compares outcome, position and polls.
void ExpectSameScan(CByteFile& file, const std::vector<BYTE>& pattern, BOOL bForward,
                    BOOL bMatchCase, long lStart, long nStopAt, const std::string& what) {
    PollLog fastLog{nStopAt};
    PollLog refLog{nStopAt};
    SCANRESULT fast = ScanBytes(file, pattern.data(), int(pattern.size()), bForward, bMatchCase,
                                lStart, &PollLog::Poll, &fastLog);
    SCANRESULT ref = ReferenceScan(file, pattern.data(), int(pattern.size()), bForward, bMatchCase,
                                   lStart, refLog);
    SCOPED_TRACE(what + (bForward ? " forward" : " backward") + (bMatchCase ? " case" : " nocase") +
                 " start " + std::to_string(lStart) + " pattern " + std::to_string(pattern.size()) +
                 " stop " + std::to_string(nStopAt));
    ASSERT_EQ(Describe(fast), Describe(ref));
    ASSERT_EQ(fastLog.nPolls, refLog.nPolls);
    ASSERT_EQ(fastLog.uHash, refLog.uHash);
    ASSERT_FALSE(fastLog.bOffGrid);
}

// Bytes that fold into each other, or nearly: capitals, small letters, their neighbours
// 0x40/0x5B/0x60/0x7B, and 0xC1/0xE1, which look like a case pair but are not one.
constexpr BYTE kTricky[] = {'A', 'a', 'B', 'b', 'Z', 'z', 0x40, 0x5B, 0x60, 0x7B, 0xC1, 0xE1, 0x00};

BYTE RandomByte(std::mt19937& rng) {
    if (rng() % 4 == 0)
        return BYTE(rng());
    return kTricky[rng() % sizeof kTricky];
}

struct FileCase {
    const char* name;
    long lLength;
};

// Around the read window and its multiples, and around the scan's own block.
const FileCase kFiles[] = {
    {"one byte", 1},
    {"three bytes", 3},
    {"257 bytes", 257},
    {"window less one", 8191},
    {"window", 8192},
    {"window and one", 8193},
    {"two windows", 16384},
    {"three windows", 24575},
    {"three windows and one", 24577},
    {"block less one", 262143},
    {"block and one", 262145},
    {"two blocks and a bit", 524300},
};

class ByteScanTest : public testing::TestWithParam<FileCase> {};

TEST_P(ByteScanTest, EqualsTheByteByByteScan) {
    const FileCase& fc = GetParam();
    unsigned seed = Seed() + unsigned(fc.lLength);
    std::cout << "seed " << seed << " (BYTELOOM_SEED shifts it)\n";
    std::mt19937 rng(seed);

    std::vector<BYTE> bytes(static_cast<size_t>(fc.lLength));
    for (BYTE& b : bytes) b = RandomByte(rng);
    TempDir dir;
    std::string path = dir.MakeFile("f", bytes);
    CByteFile file;
    ASSERT_TRUE(file.Open(path.c_str(), CFile::modeRead));

    const long lLen = fc.lLength;
    const int nRounds = lLen > 100000 ? 40 : 120;
    for (int round = 0; round < nRounds; ++round) {
        // Pending changes: some anywhere, some copying pattern bytes in so that matches are
        // made, broken or straddled by them.
        if (round % 10 == 0) {
            for (int i = int(rng() % 8); i > 0; --i)
                file.SetByte(long(rng() % size_t(lLen)), RandomByte(rng));
        }

        // A pattern: usually bytes of the file as edited, sometimes changed a little, so that
        // both matches and near misses occur; lengths mostly short, up to 256.
        int nCount = int(rng() % 4 == 0 ? 1 + rng() % 256 : 1 + rng() % 6);
        std::vector<BYTE> pattern(static_cast<size_t>(nCount));
        long lFrom = long(rng() % size_t(lLen));
        for (int i = 0; i < nCount; ++i)
            pattern[size_t(i)] = lFrom + i < lLen ? file.GetByte(lFrom + i) : RandomByte(rng);
        switch (rng() % 4) {
            case 0:
                pattern[rng() % pattern.size()] ^= 0x20;  // the other case, or a near miss
                break;
            case 1:
                pattern[rng() % pattern.size()] = RandomByte(rng);
                break;
            default:
                break;
        }
        if (round % 7 == 3 && lFrom + nCount <= lLen) {
            // A change inside the occurrence the pattern was taken from.
            long lAt = lFrom + long(rng() % size_t(nCount));
            file.SetByte(lAt, BYTE(file.GetByte(lAt) ^ 1));
        }

        const long starts[] = {0,
                               1,
                               lLen - 1,
                               lLen,
                               -1,
                               lLen + 1,
                               lFrom,
                               lFrom + 1,
                               lFrom - 1,
                               long(rng() % size_t(lLen)),
                               (lLen / 2) & ~255L};
        for (long lStart : starts) {
            for (BOOL bForward : {TRUE, FALSE}) {
                for (BOOL bMatchCase : {TRUE, FALSE}) {
                    // Mostly uninterrupted; sometimes stopped at an early or a later poll.
                    long nStopAt = rng() % 3 == 0 ? long(1 + rng() % 5) : 0;
                    ExpectSameScan(file, pattern, bForward, bMatchCase, lStart, nStopAt, fc.name);
                    if (HasFatalFailure())
                        return;
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Files, ByteScanTest, testing::ValuesIn(kFiles),
                         [](const testing::TestParamInfo<FileCase>& info) {
                             std::string s = info.param.name;
                             for (char& c : s)
                                 if (c == ' ')
                                     c = '_';
                             return s;
                         });

// The edge cases of the description, as a table: each names a file, a pattern, the start and
// the direction, and what the scan must give.
struct EdgeCase {
    const char* name;
    std::vector<BYTE> file;
    std::vector<BYTE> pattern;
    BOOL bForward;
    BOOL bMatchCase;
    long lStart;
    SCANOUTCOME outcome;
    long lPos;
};

TEST(ByteScanEdges, Table) {
    const std::vector<BYTE> abc = {'x', 'a', 'B', 'c', 'y'};
    const EdgeCase cases[] = {
        {"only occurrence is the last byte", {1, 2, 3, 9}, {9}, TRUE, TRUE, 0, kScanFound, 3},
        {"backward match at offset 0", {7, 8, 9, 9}, {7, 8}, FALSE, TRUE, 3, kScanFound, 0},
        {"forward from past the end", {1, 2, 3}, {3}, TRUE, TRUE, 3, kScanNotFound, -1},
        {"backward from before 0", {1, 2, 3}, {1}, FALSE, TRUE, -1, kScanNotFound, -1},
        {"match must end within the file",
         {0, 0, 'A', 'B'},
         {'A', 'B', 'C'},
         TRUE,
         TRUE,
         0,
         kScanNotFound,
         -1},
        {"abc folds onto aBc", abc, {'a', 'b', 'c'}, TRUE, FALSE, 0, kScanFound, 1},
        {"abc does not match aBc with case",
         abc,
         {'a', 'b', 'c'},
         TRUE,
         TRUE,
         0,
         kScanNotFound,
         -1},
        {"0xE1 is not 0xC1's small letter", {0xC1}, {0xE1}, TRUE, FALSE, 0, kScanNotFound, -1},
        {"0x7B is not 0x5B's", {0x5B}, {0x7B}, TRUE, FALSE, 0, kScanNotFound, -1},
        {"0x60 is not 0x40's", {0x40}, {0x60}, TRUE, FALSE, 0, kScanNotFound, -1},
        {"five A, two A from 1",
         {'A', 'A', 'A', 'A', 'A'},
         {'A', 'A'},
         TRUE,
         TRUE,
         1,
         kScanFound,
         1},
        {"five A, two A from 3",
         {'A', 'A', 'A', 'A', 'A'},
         {'A', 'A'},
         TRUE,
         TRUE,
         3,
         kScanFound,
         3},
        {"five A, two A from 5",
         {'A', 'A', 'A', 'A', 'A'},
         {'A', 'A'},
         TRUE,
         TRUE,
         5,
         kScanNotFound,
         -1},
        {"four A backward from 2", {'A', 'A', 'A', 'A'}, {'A', 'A'}, FALSE, TRUE, 2, kScanFound, 2},
        {"four A backward from 0", {'A', 'A', 'A', 'A'}, {'A', 'A'}, FALSE, TRUE, 0, kScanFound, 0},
    };
    TempDir dir;
    for (const EdgeCase& c : cases) {
        SCOPED_TRACE(c.name);
        CByteFile file;
        ASSERT_TRUE(file.Open(dir.MakeFile("f", c.file).c_str(), CFile::modeRead));
        PollLog log;
        SCANRESULT r = ScanBytes(file, c.pattern.data(), int(c.pattern.size()), c.bForward,
                                 c.bMatchCase, c.lStart, &PollLog::Poll, &log);
        EXPECT_EQ(r.outcome, c.outcome);
        EXPECT_EQ(r.lPos, c.lPos);
    }
}

// A file of five GiB with holes, patterns past 4 GiB: offsets keep all their bits, in the
// scan, in its polls and with pending changes there.
TEST(ByteScanLarge, FindsPast4GiBInASparseFile) {
    TempDir dir;
    std::string path = dir.Path() + "/sparse";
    const long lLength = 5L << 30;
    const long lAt = (4L << 30) + 123457;
    const BYTE mark[] = {'N', 'e', 'e', 'd', 'l', 'e'};
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, lLength), 0);
    ASSERT_EQ(::pwrite(fd, mark, sizeof mark, lAt), ssize_t(sizeof mark));
    ::close(fd);

    CByteFile file;
    ASSERT_TRUE(file.Open(path.c_str(), CFile::modeRead));
    ASSERT_EQ(file.m_lLength, lLength);
    // A second occurrence made by pending changes only, further on.
    const long lChanged = lAt + 3 * 262144 + 5;
    for (int i = 0; i < 6; ++i) file.SetByte(lChanged + i, mark[i]);

    const std::vector<BYTE> needle = {'n', 'E', 'E', 'D', 'L', 'E'};
    const long lBefore4G = (4L << 30) - 2 * 262144 - 77;
    struct Run {
        BOOL bForward;
        BOOL bMatchCase;
        long lStart;
    } runs[] = {
        {TRUE, FALSE, lBefore4G},          {TRUE, FALSE, lAt + 1},       {TRUE, TRUE, lBefore4G},
        {FALSE, FALSE, lChanged + 300000}, {FALSE, FALSE, lChanged - 1}, {FALSE, FALSE, lAt + 2},
    };
    for (const Run& r : runs) {
        ExpectSameScan(file, needle, r.bForward, r.bMatchCase, r.lStart, 0, "sparse");
        ExpectSameScan(file, needle, r.bForward, r.bMatchCase, r.lStart, 2000, "sparse");
    }
    PollLog log;
    SCANRESULT r = ScanBytes(file, needle.data(), 6, TRUE, FALSE, lBefore4G, &PollLog::Poll, &log);
    EXPECT_EQ(r.outcome, kScanFound);
    EXPECT_EQ(r.lPos, lAt);
}

}  // namespace
