// The README's key table is the user's guide to moving and selecting: every row is driven here
// through the keyboard of the running program, and its example must come out as written, so
// the guide and the program cannot drift apart.

#include "tests/app_fixture.h"

// std
#include <fstream>
#include <sstream>

namespace app_test {
namespace {

constexpr long kFileLength = 4010;  // the file the guide's examples are in

// "25 hi", "125 lo + page", "26 ch, sel 25-26": the caret, and the selection when there is one.
struct Place {
    long lOffset = 0;
    int nibble = 0;
    bool bHexPane = true;
    bool bSelection = false;
    long lFirst = 0, lLast = 0;
};

struct Row {
    int nLine;  // in the README, for the failure messages
    std::string key, before, after;
};

std::string Trim(std::string s) {
    const char* blanks = " \t`";
    s.erase(0, s.find_first_not_of(blanks));
    s.erase(s.find_last_not_of(blanks) + 1);
    return s;
}

// The rows of the table that follows the comment naming this test; empty when there is none.
std::vector<Row> ReadKeyTable(const std::string& path) {
    std::ifstream in(path);
    std::vector<Row> rows;
    std::string line;
    int nLine = 0;
    bool bInTable = false, bSeenMarker = false;
    while (std::getline(in, line)) {
        ++nLine;
        if (!bSeenMarker) {
            bSeenMarker = line.find("tests/readme_keys_test.cpp") != std::string::npos;
            continue;
        }
        if (line.rfind("|", 0) != 0) {
            if (bInTable)
                break;
            continue;
        }
        bInTable = true;
        std::vector<std::string> cells;
        std::stringstream cellStream(line.substr(1));
        std::string cell;
        while (std::getline(cellStream, cell, '|')) cells.push_back(Trim(cell));
        if (cells.size() != 4 || cells[0] == "Key" || cells[0].rfind("---", 0) == 0)
            continue;
        rows.push_back({nLine, cells[0], cells[2], cells[3]});
    }
    return rows;
}

// The key as the harness names it: "Page Down" is "PageDown".
std::string Chord(const std::string& key) {
    std::string chord;
    for (char c : key)
        if (c != ' ')
            chord += c;
    return chord;
}

bool ParseOffset(const std::string& text, long* lOffset) {
    if (text.empty() || text.find_first_not_of("0123456789ABCDEF") != std::string::npos)
        return false;
    *lOffset = std::stol(text, nullptr, 16);
    return true;
}

bool ParsePlace(std::string text, long lPage, Place* place) {
    size_t nSel = text.find(", sel ");
    if (nSel != std::string::npos) {
        std::string range = text.substr(nSel + 6);
        size_t nDash = range.find('-');
        if (nDash == std::string::npos || !ParseOffset(range.substr(0, nDash), &place->lFirst) ||
            !ParseOffset(range.substr(nDash + 1), &place->lLast))
            return false;
        place->bSelection = true;
        text.erase(nSel);
    }
    long lAdd = 0;
    if (text.size() > 7 && text.compare(text.size() - 7, 7, " + page") == 0) {
        lAdd = lPage;
        text.erase(text.size() - 7);
    }
    size_t nBlank = text.find(' ');
    if (nBlank == std::string::npos || !ParseOffset(text.substr(0, nBlank), &place->lOffset))
        return false;
    std::string where = text.substr(nBlank + 1);
    if (where != "hi" && where != "lo" && where != "ch")
        return false;
    place->lOffset += lAdd;
    place->bHexPane = where != "ch";
    place->nibble = where == "lo" ? 1 : 0;
    return true;
}

// A place in the table's notation, with the page added in.
std::string Describe(long lCaret, int nibble, bool bHexPane, long lAnchor) {
    std::ostringstream out;
    out << std::hex << std::uppercase << lCaret << ' ' << (!bHexPane ? "ch" : nibble ? "lo" : "hi");
    if (lAnchor != lCaret)
        out << ", sel " << std::min(lAnchor, lCaret) << '-' << std::max(lAnchor, lCaret);
    return out.str();
}
std::string Describe(const CDumpView& view) {
    return Describe(view.m_caretOffset, view.m_nibble, view.m_hexPane, view.m_anchorOffset);
}

class ReadmeKeysTest : public AppFixture {};

TEST_F(ReadmeKeysTest, EveryRowOfTheKeyTableDoesWhatItsExampleSays) {
    const std::string readme = std::string(BYTELOOM_SOURCE_DIR) + "/README.md";
    std::vector<Row> rows = ReadKeyTable(readme);
    ASSERT_GE(rows.size(), 10u) << "no key table found in " << readme;

    ASSERT_TRUE(Start());
    std::string path = m_dir.MakePatternFile("keys.bin", kFileLength);
    g_pMainFrame->OpenDocument(path.c_str(), FALSE);
    ASSERT_TRUE(Idle());
    ASSERT_NE(ActiveDocument(), HWND());
    CDumpView& view = Doc(ActiveDocument())->m_view;
    ASSERT_EQ(view.m_file.m_lLength, kFileLength);
    const long lPage = long(view.m_lines) * 16;
    ASSERT_GT(lPage, 0);

    for (const Row& row : rows) {
        SCOPED_TRACE("README.md line " + std::to_string(row.nLine) + ": " + row.key + " from " +
                     row.before);
        Place before, after;
        ASSERT_TRUE(ParsePlace(row.before, lPage, &before)) << "unreadable example " << row.before;
        ASSERT_TRUE(ParsePlace(row.after, lPage, &after)) << "unreadable example " << row.after;
        ASSERT_NE(
            platform::testing::virtualKeyOf(Chord(row.key).substr(Chord(row.key).rfind('+') + 1)),
            0)
            << "the harness knows no key " << row.key;

        // The selection's other end is the anchor; the caret is the place named first.
        long lAnchor = before.lOffset;
        if (before.bSelection) {
            lAnchor = before.lOffset == before.lFirst ? before.lLast : before.lFirst;
            view.MoveCaret(lAnchor, before.nibble, before.bHexPane);
            view.m_extending = TRUE;
        }
        view.MoveCaret(before.lOffset, before.nibble, before.bHexPane);
        view.m_extending = FALSE;
        ASSERT_TRUE(Idle());
        ASSERT_EQ(Describe(view), Describe(before.lOffset, before.nibble, before.bHexPane, lAnchor))
            << "the example's start could not be set up";

        m_session->press(Chord(row.key));
        ASSERT_TRUE(Idle());

        EXPECT_EQ(view.m_caretOffset, after.lOffset);
        EXPECT_EQ(bool(view.m_hexPane), after.bHexPane);
        if (after.bHexPane) {
            EXPECT_EQ(view.m_nibble, after.nibble);
        }
        long lFirst = -1, lLast = -1;
        EXPECT_EQ(bool(view.GetSelection(&lFirst, &lLast)), after.bSelection);
        if (after.bSelection) {
            EXPECT_EQ(lFirst, after.lFirst);
            EXPECT_EQ(lLast, after.lLast);
        }
        // The caret is always in view after a key, and the status line follows it.
        EXPECT_GE(view.m_caretOffset, view.m_topOffset);
        EXPECT_LT(view.m_caretOffset, view.m_topOffset + lPage);
        std::string status = Doc(ActiveDocument())->m_statusLine.m_szText;
        EXPECT_NE(status.find("Offset dec: " + std::to_string(view.m_caretOffset) + " "),
                  std::string::npos)
            << status;
    }
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_TRUE(m_unexpected.empty());
}

}  // namespace
}  // namespace app_test
