// Find all against the plain reference it must equal: every position examined one at a time
// through GetByte, the next search starting after each match. Patterns with and without
// wildcards, both case modes, pending changes, ranges that start and end anywhere, files
// around the scan's block, both ends of a file, and a sparse file of five GiB.

#include "search/find_all_scan.h"

// program
#include "search/byte_scan.h"

// std
#include <cstdlib>
#include <iostream>
#include <random>
#include <string>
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
    return env && *env ? unsigned(std::strtoul(env, nullptr, 10)) : 20270104u;
}

std::vector<long> ReferenceFindAll(CByteFile& file, const BYTEPATTERN& pattern, BOOL bMatchCase,
                                   long lFrom, long lTo) {
    std::vector<long> found;
    const long n = pattern.nCount;
    if (n < 1)
        return found;
    for (long pos = lFrom; pos + n <= lTo;) {
        bool bAgrees = true;
        for (long i = 0; i < n && bAgrees; ++i) {
            if (pattern.wild[i])
                continue;
            const BYTE a = file.GetByte(pos + i);
            const BYTE b = pattern.bytes[i];
            bAgrees = bMatchCase ? a == b : FoldByte(a) == FoldByte(b);
        }
        if (bAgrees) {
            found.push_back(pos);
            pos += n;
        } else {
            ++pos;
        }
    }
    return found;
}

std::vector<long> FindAll(CByteFile& file, const BYTEPATTERN& pattern, BOOL bMatchCase, long lFrom,
                          long lTo, long lBudget = 1L << 40) {
    CMatchList list;
    CFindAllScan scan(file, pattern, bMatchCase, lFrom, lTo, list);
    while (!scan.Step(lBudget)) {
    }
    EXPECT_EQ(scan.Progress(), scan.Total());
    std::vector<long> found;
    list.ForEachFrom(0, [&](long l) {
        found.push_back(l);
        return true;
    });
    EXPECT_EQ(long(found.size()), list.GetCount());
    return found;
}

BYTEPATTERN Pattern(const std::string& hex) {
    return HexToPattern(hex.c_str());
}

constexpr BYTE kTricky[] = {'A', 'a', 'B', 'b', 'Z', 'z', 0x40, 0x5B, 0x60, 0x7B, 0xC1, 0xE1, 0x00};

BYTE RandomByte(std::mt19937& rng) {
    if (rng() % 4 == 0)
        return BYTE(rng());
    return kTricky[rng() % sizeof kTricky];
}

struct EdgeCase {
    const char* name;
    std::vector<BYTE> file;
    const char* hex;
    BOOL bMatchCase;
    std::vector<long> expected;
};

TEST(FindAllEdges, Table) {
    const std::vector<BYTE> a5 = {'A', 'A', 'A', 'A', 'A'};
    const EdgeCase cases[] = {
        {"at both ends", {9, 1, 2, 9}, "09 ", TRUE, {0, 3}},
        {"runs do not overlap", a5, "41 41 ", TRUE, {0, 2}},
        {"a match must end within the file", {0, 0, 'A', 'B'}, "41 42 43 ", TRUE, {}},
        {"case ignored folds a to z only", {'a', 'B', 0xE1, 0x7B}, "41 62 ", FALSE, {0}},
        {"0xE1 is not 0xC1's small letter", {0xC1, 0xE1}, "C1 ", FALSE, {0}},
        {"case observed", {'a', 'A'}, "41 ", TRUE, {1}},
        {"wildcard in the middle",
         {'M', 'Z', 1, 2, 'P', 'E', 'M', 'Z'},
         "4D 5A ?? ?? 50 45 ",
         TRUE,
         {0}},
        {"wildcard first and last", {1, 2, 3, 4, 2, 9}, "?? 02 ?? ", TRUE, {0, 3}},
        {"wildcards only step by the length", {1, 2, 3, 4, 5}, "?? ?? ", TRUE, {0, 2}},
        {"wildcard with case ignored", {'x', 'b', 'y', 'B'}, "?? 62 ", FALSE, {0, 2}},
        {"a single trailing ? is a wildcard", {7, 0, 7, 1}, "07 ? ", TRUE, {0, 2}},
    };
    TempDir dir;
    for (const EdgeCase& c : cases) {
        SCOPED_TRACE(c.name);
        CByteFile file;
        ASSERT_TRUE(file.Open(dir.MakeFile("f", c.file).c_str(), CFile::modeRead));
        const BYTEPATTERN pattern = Pattern(c.hex);
        EXPECT_EQ(FindAll(file, pattern, c.bMatchCase, 0, file.m_lLength), c.expected);
        EXPECT_EQ(ReferenceFindAll(file, pattern, c.bMatchCase, 0, file.m_lLength), c.expected);
    }
}

struct FileCase {
    const char* name;
    long lLength;
};

// Around the scan's block of a MiB and the read window.
const FileCase kFiles[] = {
    {"tiny", 40},
    {"window and one", 8193},
    {"block less one", (1L << 20) - 1},
    {"two blocks and a bit", (2L << 20) + 300},
};

class FindAllTest : public testing::TestWithParam<FileCase> {};

// A randomised walk: patterns taken from the file with some bytes made wildcards or changed,
// pending changes that make and break matches, ranges of every kind, steps of every size.
TEST_P(FindAllTest, EqualsTheByteByByteReference) {
    const FileCase& fc = GetParam();
    const unsigned seed = Seed() + unsigned(fc.lLength);
    std::cout << "seed " << seed << " (BYTELOOM_SEED shifts it)\n";
    std::mt19937 rng(seed);

    // Few distinct bytes, so that short patterns match often, runs of matches included.
    std::vector<BYTE> bytes(size_t(fc.lLength));
    for (BYTE& b : bytes) b = RandomByte(rng);
    TempDir dir;
    CByteFile file;
    ASSERT_TRUE(file.Open(dir.MakeFile("f", bytes).c_str(), CFile::modeRead));
    const long lLen = fc.lLength;
    const int nRounds = lLen > 100000 ? 12 : 60;
    for (int round = 0; round < nRounds; ++round) {
        if (round % 4 == 0)
            for (int i = int(rng() % 20); i > 0; --i)
                file.SetByte(long(rng() % size_t(lLen)), RandomByte(rng));
        const int nCount = int(rng() % 5 == 0 ? 1 + rng() % 256 : 1 + rng() % 5);
        const long lAt = long(rng() % size_t(lLen));
        BYTEPATTERN pattern;
        pattern.nCount = nCount;
        for (int i = 0; i < nCount; ++i) {
            pattern.bytes[i] = lAt + i < lLen ? file.GetByte(lAt + i) : RandomByte(rng);
            pattern.wild[i] = rng() % 4 == 0;
        }
        if (rng() % 3 == 0)
            pattern.bytes[rng() % size_t(nCount)] ^= 0x20;
        long lFrom = 0, lTo = lLen;
        switch (rng() % 3) {
            case 0:
                lFrom = long(rng() % size_t(lLen));
                lTo = lFrom + long(rng() % size_t(lLen - lFrom + 1));
                break;
            case 1:
                lFrom = std::max(0L, lLen - (1L << 20) - long(rng() % 64));
                break;
            default:
                break;
        }
        const long lBudget = rng() % 2 ? 1L << 40 : long(1 + rng() % 3000000);
        for (BOOL bMatchCase : {TRUE, FALSE}) {
            SCOPED_TRACE(std::string(fc.name) + " round " + std::to_string(round) + " count " +
                         std::to_string(nCount) + " range " + std::to_string(lFrom) + "-" +
                         std::to_string(lTo) + (bMatchCase ? " case" : " nocase"));
            ASSERT_EQ(FindAll(file, pattern, bMatchCase, lFrom, lTo, lBudget),
                      ReferenceFindAll(file, pattern, bMatchCase, lFrom, lTo));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Files, FindAllTest, testing::ValuesIn(kFiles),
                         [](const testing::TestParamInfo<FileCase>& info) {
                             std::string s = info.param.name;
                             for (char& c : s)
                                 if (c == ' ')
                                     c = '_';
                             return s;
                         });

// Matches planted across the scan's blocks, at both ends and past 4 GiB of a five GiB file
// with holes, one of them made of pending changes only.
TEST(FindAllLarge, FiveGiBSparseFile) {
    TempDir dir;
    const std::string path = dir.Path() + "/sparse";
    const long lLength = 5L << 30;
    const BYTE mark[] = {'M', 'Z', 0x90, 0x00, 'P', 'E'};
    const long kBlock = CFindAllScan::kBlock;
    const std::vector<long> planted = {0,
                                       kBlock - 3,
                                       7 * kBlock - 1,
                                       (4L << 30) - 2,
                                       (4L << 30) + 123457,
                                       lLength - long(sizeof mark)};
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, lLength), 0);
    for (long l : planted) ASSERT_EQ(::pwrite(fd, mark, sizeof mark, l), ssize_t(sizeof mark));
    ::close(fd);

    CByteFile file;
    ASSERT_TRUE(file.Open(path.c_str(), CFile::modeRead));
    const long lChanged = (4L << 30) + 5 * kBlock - 2;
    for (size_t i = 0; i < sizeof mark; ++i) file.SetByte(lChanged + long(i), mark[i]);
    std::vector<long> expected = planted;
    expected.insert(expected.end() - 1, lChanged);

    EXPECT_EQ(FindAll(file, Pattern("4D 7A ?? ?? 50 65 "), FALSE, 0, lLength), expected);
    // Without wildcards, from before 4 GiB to the end.
    const std::vector<long> past4G(expected.begin() + 3, expected.end());
    EXPECT_EQ(FindAll(file, Pattern("4D 5A 90 00 50 45 "), TRUE, (4L << 30) - 3, lLength), past4G);
    // The reference over the part past 4 GiB, where offsets need all their bits.
    const long lFrom = (4L << 30) - 5;
    const long lTo = lFrom + 6 * kBlock;
    EXPECT_EQ(FindAll(file, Pattern("4D ?? ?? ?? ?? 45 "), TRUE, lFrom, lTo),
              ReferenceFindAll(file, Pattern("4D ?? ?? ?? ?? 45 "), TRUE, lFrom, lTo));
}

}  // namespace
