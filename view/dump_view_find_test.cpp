// Find all and replace in the view: the listed matches marked in a colour of their own under
// the selection and the changed bytes' red, and replace all against a plain model of the file:
// as pending changes, written straight into the file past the limit, refused read-only.

#include "view/dump_view.h"
#include "view/dump_line_columns.h"
#include "view/dump_view_test_fixture.h"

// program
#include "search/find_all_scan.h"

// std
#include <cstdlib>
#include <iostream>
#include <random>
#include <string>
#include <vector>

// host
#include <sys/stat.h>

namespace view_test {
namespace {

std::vector<BYTE> ReadFileBytes(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        return {};
    return ReadDisk(path, 0, long(st.st_size));
}

class DumpViewFindTest : public ViewFixture {
protected:
    // Every match of the pattern in the view's file, as find all makes the list.
    void FindAll(const BYTEPATTERN& pattern, BOOL bMatchCase, CMatchList& list) {
        CFindAllScan scan(m_view->m_file, pattern, bMatchCase, 0, m_view->m_file.m_lLength, list);
        while (!scan.Step(1L << 30)) {
        }
    }
};

TEST_F(DumpViewFindTest, MatchesAreMarkedUnderTheSelectionAndTheChangedBytes) {
    Show(m_dir.MakePatternFile("f", 100), 20);
    CMatchList list;
    list.Reset(3);
    for (long l : {14L, 40L, 60L}) list.Append(l);
    m_view->m_file.SetByte(41, 0x41);
    m_view->m_anchorOffset = 58;
    m_view->m_caretOffset = 60;  // the selection takes the first byte of the third match
    m_view->ShowMatches(&list);
    struct Cell {
        const char* name;
        int nRow, nColumn;
        COLORREF rgbBack;
    } cells[] = {
        {"before the first match", 0, DumpPairColumn(13), g_rgbWindow},
        {"a match's first pair", 0, DumpPairColumn(14), kRgbMatch},
        {"the blank inside a match", 0, DumpPairColumn(14) + 2, kRgbMatch},
        {"its character", 0, DumpCharColumn(15), kRgbMatch},
        {"on the next line", 1, DumpPairColumn(0), kRgbMatch},
        {"the blank after it", 1, DumpPairColumn(0) + 2, g_rgbWindow},
        {"past it", 1, DumpPairColumn(1), g_rgbWindow},
        {"a changed byte in a match", 2, DumpPairColumn(9), kRgbMatch},
        {"selected over matched", 3, DumpPairColumn(12), g_rgbHighlight},
        {"the rest of that match", 3, DumpPairColumn(13), kRgbMatch},
    };
    for (const Cell& c : cells) EXPECT_EQ(Background(c.nRow, c.nColumn, 1), c.rgbBack) << c.name;
    EXPECT_TRUE(HasPixelOf(2, DumpPairColumn(9), g_rgbChanged, 2));
    EXPECT_NE(kRgbMatch, g_rgbHighlight);
    EXPECT_NE(kRgbMatch, g_rgbWindow);

    // Closed, the list leaves no mark.
    m_view->ShowMatches(nullptr);
    EXPECT_EQ(Background(0, DumpPairColumn(14)), g_rgbWindow);
    EXPECT_EQ(Background(3, DumpPairColumn(13)), g_rgbWindow);
}

// The model: the file's bytes with every match replaced, found byte by byte.
std::vector<BYTE> Reference(std::vector<BYTE> bytes, const BYTEPATTERN& find, BOOL bMatchCase,
                            const BYTEPATTERN& with, long* pnMatches) {
    *pnMatches = 0;
    const long n = find.nCount;
    for (long pos = 0; pos + n <= long(bytes.size());) {
        if (!PatternAgrees(find, bMatchCase, bytes.data() + pos)) {
            ++pos;
            continue;
        }
        for (long i = 0; i < n; ++i)
            if (!with.wild[i])
                bytes[size_t(pos + i)] = with.bytes[i];
        ++*pnMatches;
        pos += n;
    }
    return bytes;
}

struct ReplaceCase {
    const char* name;
    std::vector<BYTE> file;
    const char* find;
    const char* with;
    BOOL bMatchCase;
    std::vector<BYTE> expected;
};

TEST_F(DumpViewFindTest, ReplaceAllTable) {
    const ReplaceCase cases[] = {
        {"plain", {'a', 'b', 'a', 'b'}, "61 62 ", "78 79 ", TRUE, {'x', 'y', 'x', 'y'}},
        {"case ignored", {'a', 'B', 'A', 'b'}, "41 42 ", "7A 7A ", FALSE, {'z', 'z', 'z', 'z'}},
        {"wildcard keeps the byte",
         {'M', 'Z', 1, 2, 'M', 'Z', 3, 4},
         "4D 5A ?? ",
         "6D ?? FF ",
         TRUE,
         {'m', 'Z', 0xFF, 2, 'm', 'Z', 0xFF, 4}},
        {"no overlap", {'A', 'A', 'A'}, "41 41 ", "42 42 ", TRUE, {'B', 'B', 'A'}},
        {"last bytes", {0, 0, 7, 7}, "07 07 ", "08 09 ", TRUE, {0, 0, 8, 9}},
    };
    for (const ReplaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_view = std::make_unique<CDumpView>();
        const std::string path = m_dir.MakeFile(std::string("t") + c.name, c.file);
        Show(path, 10);
        CMatchList list;
        FindAll(HexToPattern(c.find), c.bMatchCase, list);
        EXPECT_TRUE(m_view->ReplaceMatches(list, HexToPattern(c.with)));
        ASSERT_TRUE(m_view->SaveFile());
        EXPECT_EQ(ReadFileBytes(path), c.expected);
    }
}

unsigned Seed() {
    const char* env = std::getenv("BYTELOOM_SEED");
    return env && *env ? unsigned(std::strtoul(env, nullptr, 10)) : 20270105u;
}

// A random walk: files of few distinct bytes, pending changes, patterns with wildcards in the
// search and the replacement, both case modes; after each replace all and save the disk holds
// the model's bytes. Every few rounds the limit of pending bytes is passed, and the replacements
// are written straight into the file after the question.
TEST_F(DumpViewFindTest, ReplaceAllEqualsTheModel) {
    const unsigned seed = Seed();
    std::cout << "seed " << seed << " (BYTELOOM_SEED sets it)\n";
    std::mt19937 rng(seed);
    const BYTE alphabet[] = {'a', 'A', 'b', 'B', 0, 0xE1};
    std::vector<BYTE> model(4000000);
    for (BYTE& b : model) b = alphabet[rng() % sizeof alphabet];
    const std::string path = m_dir.MakeFile("walk", model);
    Show(path, 10);
    int nDirect = 0, nPending = 0;
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        for (int i = int(rng() % 10); i > 0; --i) {
            const long l = long(rng() % model.size());
            model[size_t(l)] = alphabet[rng() % sizeof alphabet];
            m_view->m_file.SetByte(l, model[size_t(l)]);
        }
        BYTEPATTERN find, with;
        // Short patterns in a file of six byte values match about a million times: past
        // the limit, written through.
        find.nCount = with.nCount = round % 4 == 3 ? 1 : int(3 + rng() % 6);
        for (int i = 0; i < find.nCount; ++i) {
            find.bytes[i] = alphabet[rng() % sizeof alphabet];
            find.wild[i] = i > 0 && rng() % 4 == 0;
            with.bytes[i] = alphabet[rng() % sizeof alphabet];
            with.wild[i] = rng() % 3 == 0;
        }
        BOOL bMatchCase = rng() % 2;
        if (round % 4 == 3) {
            // A letter either way, a third of the file.
            find.bytes[0] = 'a';
            with.wild[0] = false;
            bMatchCase = FALSE;
        }
        long nExpected = 0;
        model = Reference(model, find, bMatchCase, with, &nExpected);
        CMatchList list;
        FindAll(find, bMatchCase, list);
        ASSERT_EQ(list.GetCount(), nExpected);
        const size_t nBoxes = m_boxes.size();
        if (nExpected > 0) {
            ASSERT_TRUE(m_view->ReplaceMatches(list, with));
        }
        const bool bDirect = nExpected * with.FixedCount() > kReplaceDirectLimit;
        EXPECT_EQ(m_boxes.size(), nBoxes + (bDirect ? 1 : 0));
        ++(bDirect ? nDirect : nPending);
        if (bDirect) {
            EXPECT_EQ(m_boxes.back(), "The changes will be immediately written to disk.");
            EXPECT_FALSE(m_view->m_file.HasChanges());
        }
        ASSERT_TRUE(m_view->SaveFile());
        ASSERT_TRUE(ReadFileBytes(path) == model) << "the disk differs from the model";
    }
    // Both ways were taken.
    EXPECT_GT(nDirect, 0);
    EXPECT_GT(nPending, 0);
}

// One undo takes a whole replace all back and one redo does it again: pending, after a save
// (the old bytes come back as pending changes), and written straight into the file.
TEST_F(DumpViewFindTest, OneUndoTakesAReplaceAllBack) {
    std::vector<BYTE> bytes(200000, 'x');
    for (long l = 0; l < 200000; l += 100) bytes[size_t(l)] = 'a';
    const std::string path = m_dir.MakeFile("undo", bytes);
    Show(path, 10);
    CMatchList list;
    FindAll(HexToPattern("61 "), TRUE, list);
    ASSERT_EQ(list.GetCount(), 2000);
    ASSERT_TRUE(m_view->ReplaceMatches(list, HexToPattern("62 ")));
    EXPECT_EQ(m_view->m_file.GetChangeCount(), 2000);
    EXPECT_EQ(m_view->m_file.m_history.GetUndoCount(), 1);
    m_view->UndoLastChange();
    EXPECT_FALSE(m_view->m_file.HasChanges());
    m_view->RedoLastChange();
    EXPECT_EQ(m_view->m_file.GetChangeCount(), 2000);
    ASSERT_TRUE(m_view->SaveFile());
    m_view->UndoLastChange();
    EXPECT_EQ(m_view->m_file.GetChangeCount(), 2000);
    EXPECT_EQ(m_view->m_file.GetByte(100), 'a');
    EXPECT_EQ(ReadDisk(path, 100, 1)[0], 'b');
    std::vector<BYTE> saved = bytes;
    for (long l = 0; l < 200000; l += 100) saved[size_t(l)] = 'b';
    EXPECT_EQ(ReadFileBytes(path), saved);

    // Past the limit the bytes go straight into the file, and so does the undo, after asking.
    const std::vector<BYTE> many(1200000, 'a');
    m_view = std::make_unique<CDumpView>();
    const std::string bigPath = m_dir.MakeFile("many", many);
    Show(bigPath, 10);
    CMatchList all;
    FindAll(HexToPattern("61 "), TRUE, all);
    m_boxes.clear();
    ASSERT_TRUE(m_view->ReplaceMatches(all, HexToPattern("7A ")));
    EXPECT_FALSE(m_view->m_file.HasChanges());
    EXPECT_EQ(ReadFileBytes(bigPath), std::vector<BYTE>(1200000, 'z'));
    m_view->UndoLastChange();
    EXPECT_EQ(m_boxes,
              (std::vector<std::string>{"The changes will be immediately written to disk.",
                                        "The changes will be immediately written to disk."}));
    EXPECT_EQ(ReadFileBytes(bigPath), many);
    m_view->RedoLastChange();
    EXPECT_EQ(ReadFileBytes(bigPath), std::vector<BYTE>(1200000, 'z'));
}

TEST_F(DumpViewFindTest, ReadOnlyRefuses) {
    const std::string path = m_dir.MakeFile("ro", {'a', 'b'});
    ASSERT_TRUE(m_view->OpenFile(path.c_str(), TRUE));
    CRect rc(0, 0, 400, 200);
    ASSERT_TRUE(m_view->Create(NULL, "", WS_CHILD | WS_VISIBLE, rc, CWnd::FromHandle(m_hHost), 1));
    CMatchList list;
    FindAll(HexToPattern("61 "), TRUE, list);
    EXPECT_FALSE(m_view->ReplaceMatches(list, HexToPattern("62 ")));
    EXPECT_EQ(m_boxes, (std::vector<std::string>{"This is a read-only file"}));
    EXPECT_FALSE(m_view->m_file.HasChanges());
}

}  // namespace
}  // namespace view_test
