/*
 * Checks the dump line at two levels. The DumpLine tests write a temporary file, build one line
 * from it through CByteFile and compare the whole text; the DumpLineLayout tests need no file and
 * check the column arithmetic alone, for the narrowest layout and for widened ones. Expected texts
 * and columns are written out by hand, so that a mistake in the layout code cannot repeat itself
 * in the expectation. Offsets past 4 GiB are reached with sparse files, which take hardly any disk
 * space where the file system supports them.
 */
#include "view/dump_line.h"
#include "view/dump_line_columns.h"

// program
#include "shell/state/display_state.h"
#include "store/byte_file.h"

// std
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// host
#include <fcntl.h>
#include <unistd.h>

// gtest
#include <gtest/gtest.h>

namespace {

// A file of lLength bytes, zero except for `bytes` at lAt; large lengths stay sparse.
class SparseFile {
public:
    SparseFile(long lLength, long lAt, const std::vector<BYTE>& bytes) {
        // An empty TMPDIR counts as unset.
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/byteloom-view-XXXXXX";
        // mkstemp writes the final name over the X's in place, so the path can be copied only
        // after the call.
        int fd = ::mkstemp(pattern.data());
        m_path = pattern;
        // The order matters: ftruncate sets the length and leaves a hole that reads as zeros, then
        // pwrite fills in the bytes at lAt. A failed step skips the rest, and an empty vector
        // passes, as 0 bytes written equals its size.
        bool ok = fd >= 0 && ::ftruncate(fd, lLength) == 0 &&
                  ::pwrite(fd, bytes.data(), bytes.size(), lAt) == ssize_t(bytes.size());
        if (fd >= 0)
            ::close(fd);
        if (!ok)
            throw std::runtime_error("cannot make " + m_path);
        m_file = std::make_unique<CByteFile>();
        if (!m_file->Open(m_path.c_str(), CFile::modeRead))
            throw std::runtime_error("cannot open " + m_path);
    }
    ~SparseFile() {
        // The file object goes before the path is removed, so that nothing still works on the file
        // when its name disappears.
        m_file.reset();
        std::filesystem::remove(m_path);
    }
    // The reference holds only as long as this SparseFile lives.
    CByteFile& File() { return *m_file; }

private:
    std::string m_path;
    std::unique_ptr<CByteFile> m_file;
};

// ByteRun(0x41, 16) gives 0x41 to 0x50, the letters A to P in the character pane. A run past 0xFF
// would wrap to 0.
std::vector<BYTE> ByteRun(BYTE first, int nCount) {
    std::vector<BYTE> bytes;
    for (int i = 0; i < nCount; ++i) bytes.push_back(BYTE(first + i));
    return bytes;
}

// Used for the columns of missing bytes. After four bytes the last pair ends at column 20, so 39
// blanks fill 21 to 59 and the characters start at 60; 12 more complete the 76 columns.
std::string Blanks(int n) {
    return std::string(size_t(n), ' ');
}

// The pairs of the sixteen bytes 0x41..0x50, from column 10 to column 57.
const std::string kPairs41To50 = "41 42 43 44 45 46 47 48  49 4A 4B 4C 4D 4E 4F 50";

// One line to build and what must come of it. The file length alone sets the layout, so a case can
// ask for a low offset in a huge file and expect the wide offset field. lEnd is exclusive and may
// lie far beyond the line; lNext is then the start of the next line, otherwise lEnd itself.
struct LineCase {
    const char* szName;
    long lFileLength;
    long lAt;  // where the bytes below stand in the file
    std::vector<BYTE> bytes;
    BOOL bDecimal;
    long lLineOffset;
    long lEnd;
    std::string expected;
    long lNext;
};

// 0x140000000: nine digits in hexadecimal, but ten in decimal (5368709120), so the same file needs
// a shift of 0 in one radix and 1 in the other.
const long k5GiB = 5L << 30;
// 0x1000000000, the first offset with ten hexadecimal digits.
const long k64GiB = 1L << 36;
const long kTenDigits = 10000000000L;  // the first eleven-digit decimal offset
const long kTiB = 1L << 40;            // the first eleven-digit hexadecimal offset

// clang-format off
const LineCase kLineCases[] = {
    {"hex-full-line", 0x1240, 0x1230, ByteRun(0x41, 16), FALSE, 0x1230, 0x1240,
     "00001230  " + kPairs41To50 + "  ABCDEFGHIJKLMNOP", 0x1240},
    {"decimal-full-line", 0x1240, 0x1230, ByteRun(0x41, 16), TRUE, 0x1230, 0x1240,
     "00004656  " + kPairs41To50 + "  ABCDEFGHIJKLMNOP", 0x1240},
    {"end-of-file-after-four-bytes", 0x14, 0x10, {0x00, 0x7F, 0x80, 0x20}, FALSE, 0x10, 0x14,
     "00000010  00 7F 80 20" + Blanks(39) + ".\x7F. " + Blanks(12), 0x14},
    {"printable-boundaries", 0x10, 0, {0x1F, 0x20, 0x7E, 0x7F, 0x80, 0xFF, 0x2E, 0x30}, FALSE,
     0, 0x10,
     "00000000  1F 20 7E 7F 80 FF 2E 30  00 00 00 00 00 00 00 00  . ~\x7F...0........", 0x10},
    {"lower-case-never", 0x10, 0, {0xAB, 0xCD, 0xEF, 0xFA}, FALSE, 0, 4,
     "00000000  AB CD EF FA" + Blanks(39) + "...." + Blanks(12), 4},
    {"printed-range-ends-inside-line", 0x100, 0x20, ByteRun(0x61, 16), FALSE, 0x20, 0x29,
     "00000020  61 62 63 64 65 66 67 68  69" + Blanks(23) + "abcdefghi" + Blanks(7), 0x29},
    {"range-already-ended", 0x100, 0, {}, FALSE, 0x40, 0x40, "00000040" + Blanks(68), 0x40},
    {"decimal-nine-digits", 100000016, 100000000, ByteRun(0x41, 16), TRUE, 100000000, 100000016,
     "100000000 " + kPairs41To50 + "  ABCDEFGHIJKLMNOP", 100000016},
    {"decimal-ten-digits", 1000000016, 1000000000, ByteRun(0x41, 16), TRUE, 1000000000,
     1000000016, "1000000000 " + kPairs41To50 + "  ABCDEFGHIJKLMNOP", 1000000016},
    {"hex-5-gib", k5GiB + 16, k5GiB, ByteRun(0x41, 16), FALSE, k5GiB, k5GiB + 16,
     "140000000 " + kPairs41To50 + "  ABCDEFGHIJKLMNOP", k5GiB + 16},
    {"decimal-5-gib", k5GiB + 16, k5GiB, ByteRun(0x41, 16), TRUE, k5GiB, k5GiB + 16,
     "5368709120 " + kPairs41To50 + "  ABCDEFGHIJKLMNOP", k5GiB + 16},
    {"hex-ten-digits", k64GiB + 16, k64GiB, ByteRun(0x41, 16), FALSE, k64GiB, k64GiB + 16,
     "1000000000 " + kPairs41To50 + "  ABCDEFGHIJKLMNOP", k64GiB + 16},
    // Past nine digits the offset field widens, so that one blank always parts it from the
    // pane, and both panes move right with it; the file's shorter offsets keep two blanks.
    {"decimal-eleven-digits", kTenDigits + 16, kTenDigits, ByteRun(0x41, 16), TRUE, kTenDigits,
     kTenDigits + 16, "10000000000 " + kPairs41To50 + "  ABCDEFGHIJKLMNOP", kTenDigits + 16},
    {"decimal-eleven-digit-file-first-lines", kTenDigits + 16, 0x10, ByteRun(0x41, 16), TRUE,
     0x10, kTenDigits + 16, "0000000016  " + kPairs41To50 + "  ABCDEFGHIJKLMNOP", 0x20},
    {"hex-eleven-digits", kTiB + 16, kTiB, ByteRun(0x41, 16), FALSE, kTiB, kTiB + 16,
     "10000000000 " + kPairs41To50 + "  ABCDEFGHIJKLMNOP", kTiB + 16},
    {"hex-eleven-digit-file-first-lines", kTiB + 16, 0x1230, ByteRun(0x41, 16), FALSE, 0x1230,
     0x1240, "0000001230  " + kPairs41To50 + "  ABCDEFGHIJKLMNOP", 0x1240},
    {"decimal-tib-last-line", kTiB, kTiB - 16, ByteRun(0x41, 16), TRUE, kTiB - 16, kTiB,
     "1099511627760 " + kPairs41To50 + "  ABCDEFGHIJKLMNOP", kTiB},
    {"decimal-thirteen-digits-partial-line", kTiB + 4, kTiB, {0x00, 0x7F, 0x80, 0x20}, TRUE,
     kTiB, kTiB + 4, "1099511627776 " "00 7F 80 20" + Blanks(39) + ".\x7F. " + Blanks(12),
     kTiB + 4},
    {"hex-tib-ten-digits", kTiB, kTiB - 16, ByteRun(0x41, 16), FALSE, kTiB - 16,
     kTiB, "FFFFFFFFF0 " + kPairs41To50 + "  ABCDEFGHIJKLMNOP", kTiB},
};
// clang-format on

class DumpLine : public ::testing::Test {
protected:
    void TearDown() override { g_bDecimal = FALSE; }
};

TEST_F(DumpLine, BuildsEveryColumn) {
    for (const LineCase& c : kLineCases) {
        SCOPED_TRACE(c.szName);
        // Each case gets a file of its own, removed at the end of the pass.
        SparseFile file(c.lFileLength, c.lAt, c.bytes);
        const DumpLayout layout = DumpLayout::For(c.lFileLength, c.bDecimal);
        // Catches a miscounted literal in the table before the texts are compared. Being an
        // ASSERT, it ends the whole test, and the later cases do not run.
        ASSERT_EQ(c.expected.size(), size_t(layout.Columns()));
        char szLine[kDumpLineMaxColumns + 1];
        // A column that the builder leaves unwritten shows up as '#' instead of passing by chance
        // as a blank.
        std::memset(szLine, '#', sizeof szLine);
        long lNext = BuildDumpLine(szLine, layout, file.File(), c.lLineOffset, c.lEnd);
        // The string ends at the terminator, so this also checks that it stands right after the
        // layout's last column: at index 76 in the narrowest line, though the buffer has 87
        // characters.
        EXPECT_EQ(std::string(szLine), c.expected);
        EXPECT_EQ(lNext, c.lNext);
    }
}

TEST_F(DumpLine, ShowsPendingChanges) {
    SparseFile file(0x20, 0x10, ByteRun(0x41, 16));
    // The file is open for reading only, so the new value cannot come from disk: the line must
    // show what GetByte returns after SetByte. Offset 0x13 is byte 3 of its line, and both its
    // pair and its character change, to 7A and z.
    file.File().SetByte(0x13, 0x7A);
    char szLine[kDumpLineMaxColumns + 1];
    BuildDumpLine(szLine, kNarrowDumpLayout, file.File(), 0x10, 0x20);
    EXPECT_EQ(std::string(szLine),
              "00000010  41 42 43 7A 45 46 47 48  49 4A 4B 4C 4D 4E 4F 50  ABCzEFGHIJKLMNOP");
}

// The cases stand in pairs around each step. A length of 10000000000 has its last line at
// 9999999984, ten digits and a shift of 1; one byte more starts a line at 10000000000, eleven
// digits and a shift of 2.
TEST(DumpLineLayout, TheLastLinesOffsetDecidesTheWidth) {
    struct {
        const char* szName;
        long lLength;
        BOOL bDecimal;
        int nShift;
    } const kCases[] = {
        {"one byte", 1, TRUE, 0},
        {"nine decimal digits", 1000000000, TRUE, 0},
        {"ten decimal digits", kTenDigits, TRUE, 1},
        {"eleven decimal digits", kTenDigits + 1, TRUE, 2},
        {"ten decimal digits in hex", kTenDigits + 1, FALSE, 0},
        {"nine hex digits", 1L << 36, FALSE, 0},
        {"ten hex digits", kTiB, FALSE, 1},
        {"eleven hex digits", kTiB + 1, FALSE, 2},
        {"a tib in decimal", kTiB, TRUE, 4},
        {"the largest file, decimal", 0x7FFFFFFFFFFFFFFFL, TRUE, 10},
        {"the largest file, hex", 0x7FFFFFFFFFFFFFFFL, FALSE, 7},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.szName);
        DumpLayout layout = DumpLayout::For(c.lLength, c.bDecimal);
        EXPECT_EQ(layout.nShift, c.nShift);
        EXPECT_EQ(layout.bDecimal, c.bDecimal);
        // Line buffers have the fixed size kDumpLineMaxColumns + 1. The largest length in decimal
        // has 19 digits and a shift of 10, which reaches the limit of 86 exactly.
        EXPECT_LE(layout.Columns(), kDumpLineMaxColumns);
    }
}

// Uses the narrow layout as the reference, so it proves only that a shift moves everything evenly;
// the tests below pin the narrow columns themselves.
TEST(DumpLineLayout, AWiderOffsetMovesEveryColumnRightOfIt) {
    for (int nShift : {1, 3, 9}) {
        SCOPED_TRACE("shift " + std::to_string(nShift));
        const DumpLayout wide{TRUE, nShift};
        EXPECT_EQ(wide.Columns(), kDumpLineColumns + nShift);
        for (int i = 0; i < 16; ++i) {
            EXPECT_EQ(wide.PairColumn(i), DumpPairColumn(i) + nShift);
            EXPECT_EQ(wide.CharColumn(i), DumpCharColumn(i) + nShift);
        }
        // The offset field selects the first byte; the rest hits as the narrow line does,
        // the choice for the blank before the character pane included.
        for (int c = 0; c <= kDumpLineMaxColumns + 5; ++c) {
            SCOPED_TRACE("column " + std::to_string(c));
            DumpColumnHit hit = wide.ColumnToByte(c);
            // In the wide line, columns below 10 + nShift all belong to the offset field; from
            // there on, taking the shift off must give the narrow line's answer.
            DumpColumnHit want =
                c < kHexPaneColumn + nShift ? DumpColumnHit{0, 0} : DumpColumnToByte(c - nShift);
            EXPECT_EQ(hit.nByte, want.nByte);
            EXPECT_EQ(hit.nDigit, want.nDigit);
        }
        // Two neighbouring blanks with different answers: column 59 before the shift falls to the
        // line's first byte, while 58 is the blank after the last pair and belongs to byte 15.
        EXPECT_EQ(wide.ColumnToByte(kCharPaneColumn - 1 + nShift).nByte, 0);
        EXPECT_EQ(wide.ColumnToByte(kCharPaneColumn - 2 + nShift).nByte, 15);
    }
}

TEST(DumpLineLayout, PairAndCharacterColumns) {
    // Steps of three, but four from 31 to 35, where the extra blank parts bytes 7 and 8.
    const int kPairColumns[16] = {10, 13, 16, 19, 22, 25, 28, 31, 35, 38, 41, 44, 47, 50, 53, 56};
    for (int i = 0; i < 16; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(DumpPairColumn(i), kPairColumns[i]);
        EXPECT_EQ(DumpCharColumn(i), 60 + i);
    }
}

TEST(DumpLineLayout, ColumnToByteOverEveryColumn) {
    // One character per column 0..80, in groups: offset field, bytes 0-7, the extra blank,
    // bytes 8-15, the blank between the panes, the character pane, beyond the line.
    const std::string kBytes = std::string("0000000000") + "000111222333444555666777" + "8" +
                               "888999AAABBBCCCDDDEEEFFF" + "0" + "0123456789ABCDEF" + "FFFFF";
    // Each "011" is one pair: the high digit, the low digit, and the blank after it, which counts
    // as the low digit. The single "0" in the middle is column 34, the extra blank: (34 - 10) / 3
    // is 8 with no remainder, so it selects the high digit of byte 8.
    const std::string kDigits = std::string("0000000000") + "011011011011011011011011" + "0" +
                                "011011011011011011011011" + "0" + "0000000000000000" + "00000";
    // Both strings are indexed by column up to 80, so a wrong count has to stop the test before
    // the loop.
    ASSERT_EQ(kBytes.size(), 81u);
    ASSERT_EQ(kDigits.size(), 81u);
    for (int c = 0; c <= 80; ++c) {
        SCOPED_TRACE("column " + std::to_string(c));
        DumpColumnHit hit = DumpColumnToByte(c);
        // The table holds one hexadecimal digit per column, A to F standing for bytes 10 to 15.
        EXPECT_EQ(hit.nByte, std::stoi(std::string(1, kBytes[size_t(c)]), nullptr, 16));
        EXPECT_EQ(hit.nDigit, kDigits[size_t(c)] - '0');
    }
}

// The round trip: a byte's columns, given back to the hit test, must return that byte. It would
// catch PairColumn and ColumnToByte drifting apart, for instance if only one of them allowed for
// the extra blank before byte 8.
TEST(DumpLineLayout, HitTestingFindsEveryDigitAndCharacter) {
    for (int i = 0; i < 16; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(DumpColumnToByte(DumpPairColumn(i)).nByte, i);
        EXPECT_EQ(DumpColumnToByte(DumpPairColumn(i)).nDigit, 0);
        EXPECT_EQ(DumpColumnToByte(DumpPairColumn(i) + 1).nByte, i);
        EXPECT_EQ(DumpColumnToByte(DumpPairColumn(i) + 1).nDigit, 1);
        EXPECT_EQ(DumpColumnToByte(DumpCharColumn(i)).nByte, i);
    }
}

}  // namespace
