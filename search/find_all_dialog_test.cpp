// The find-all and replace dialogs on the headless screen, over a file of their own: the
// hexadecimal field with wildcards, the count, the rows and what a double-click and Enter on
// them select, the marks the target is told of, the lengths the replacement must have, and
// what replace and replace all leave in the file.

#include "search/find_all_dialog.h"
#include "search/replace_dialog.h"

// program
#include "res/program_resources.h"
#include "res/resource_ids.h"
#include "search/find_state.h"

// platform
#include "platform/testing/session.h"

// std
#include <string>
#include <vector>

// host
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include "store/byte_file_test_util.h"

namespace {

// A document as the dialogs see it: a file, a selection, and a log of what was asked.
class CTestTarget : public CFindTarget {
public:
    BOOL IsGone() const override { return FALSE; }
    CByteFile& File() override { return m_file; }
    LPCSTR GetPath() const override { return "test"; }
    BOOL IsReadOnly() const override { return m_bReadOnly; }
    BOOL GetSelection(long* plFirst, long* plLast) const override {
        if (m_lAnchor == m_lCaret)
            return FALSE;
        if (plFirst)
            *plFirst = std::min(m_lAnchor, m_lCaret);
        if (plLast)
            *plLast = std::max(m_lAnchor, m_lCaret);
        return TRUE;
    }
    long GetCaretOffset() const override { return m_lCaret; }
    void SelectMatch(long lOffset, long lCount) override {
        m_lAnchor = lOffset;
        m_lCaret = lOffset + lCount - 1;
        m_selected.push_back(lOffset);
    }
    void ShowMatches(const CMatchList* pList) override {
        m_nShown.push_back(pList ? pList->GetCount() : -1);
    }
    void ReplaceMatch(long lOffset, const BYTE* pNew, long lCount) override {
        for (long i = 0; i < lCount; ++i) m_file.SetByte(lOffset + i, pNew[i]);
        ++m_nEdits;
    }
    BOOL ReplaceAll(const CMatchList& list, const BYTEPATTERN& replacement) override {
        std::vector<BYTE> now(size_t(replacement.nCount));
        list.ForEachFrom(0, [&](long l) {
            BYTE old[kMaxSearchBytes];
            m_file.ReadSpan(l, replacement.nCount, old);
            ApplyReplacement(replacement, old, now.data());
            for (int i = 0; i < replacement.nCount; ++i) m_file.SetByte(l + i, now[size_t(i)]);
            return true;
        });
        ++m_nEdits;
        return TRUE;
    }

    CByteFile m_file;
    BOOL m_bReadOnly = FALSE;
    long m_lAnchor = 0, m_lCaret = 0;
    std::vector<long> m_selected;
    std::vector<long> m_nShown;  // the counts of the lists shown, -1 for none
    int m_nEdits = 0;
};

class FindDialogsTest;
FindDialogsTest* g_pTest = nullptr;

class FindDialogsTest : public ::testing::Test {
public:
    // A user who reads every message box that opens and answers it with Enter.
    void ReadBox() {
        HWND hBox = GetActiveWindow();
        char sz[512] = "";
        if (!hBox || hBox == m_hLastBox || hBox == m_hDialog)
            return;
        GetWindowText(hBox, sz, sizeof sz);
        if (std::string(sz) != "Byteloom")
            return;
        m_hLastBox = hBox;
        for (HWND h = GetWindow(hBox, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
            char szClass[32] = "";
            GetClassName(h, szClass, sizeof szClass);
            if (std::string(szClass) == "STATIC") {
                GetWindowText(h, sz, sizeof sz);
                m_boxes.push_back(sz);
            }
        }
        m_session.press("Enter");
    }
    static void ReadBoxTimer(HWND, UINT, UINT, DWORD) {
        if (g_pTest)
            g_pTest->ReadBox();
    }

protected:
    ~FindDialogsTest() override { g_pTest = nullptr; }
    FindDialogsTest() {
        g_pTest = this;
        SetTimer(HWND(), 0, 5, &ReadBoxTimer);
        EXPECT_TRUE(RegisterProgramResources(nullptr, 0));
        g_findPattern = BYTEPATTERN();
        g_replacePattern = BYTEPATTERN();
        g_bFindMatchCase = FALSE;
        g_searchLength = 0;
    }
    void OpenFile(const std::vector<BYTE>& bytes) {
        ASSERT_TRUE(m_target.m_file.Open(m_dir.MakeFile("f", bytes).c_str(), CFile::modeRead));
    }
    template <class D>
    void Open(D& dialog, UINT nTemplate) {
        ASSERT_TRUE(dialog.Create(nTemplate));
        m_hDialog = dialog.GetSafeHwnd();
        ASSERT_TRUE(m_session.runUntilIdle());
    }
    HWND Item(int nID) const { return ::GetDlgItem(m_hDialog, nID); }
    void ClickItem(int nID) {
        RECT rc;
        ::GetClientRect(Item(nID), &rc);
        m_session.click(Item(nID), POINT{3, rc.bottom / 2});
        ASSERT_TRUE(m_session.runUntilIdle());
    }
    void Keys(const std::vector<std::string>& keys) {
        for (const std::string& k : keys) {
            m_session.press(k);
            ASSERT_TRUE(m_session.runUntilIdle());
        }
    }
    void Type(const std::string& text) {
        m_session.type(text);
        ASSERT_TRUE(m_session.runUntilIdle());
    }
    std::string Text(int nID) const {
        char sz[512] = "";
        ::GetWindowText(nID ? Item(nID) : m_hDialog, sz, sizeof sz);
        return sz;
    }
    std::string Row(int nRow) const {
        char sz[256] = "";
        ::SendMessage(Item(IDC_FIND_ALL_LIST), LB_GETTEXT, WPARAM(nRow), LPARAM(sz));
        return sz;
    }

    TempDir m_dir;
    platform::testing::Session m_session;
    CTestTarget m_target;
    HWND m_hDialog = HWND();
    HWND m_hLastBox = HWND();
    std::vector<std::string> m_boxes;
};

TEST_F(FindDialogsTest, FindAllListsEveryMatchAndSelectsTheOneChosen) {
    std::vector<BYTE> bytes(3000, 0);
    for (long l : {16L, 100L, 2990L}) {
        bytes[size_t(l)] = 'M';
        bytes[size_t(l) + 1] = 'Z';
        bytes[size_t(l) + 2] = BYTE(l);
        bytes[size_t(l) + 3] = 'P';
    }
    bytes[500] = 'M';  // a near miss
    bytes[501] = 'Z';
    OpenFile(bytes);
    {
        CFindAllDialog dialog(m_target);
        Open(dialog, IDD_FIND_ALL);
        ClickItem(IDC_PATTERN_HEX);
        m_session.host().clearBeeps();
        // A digit beside a '?' in one group is refused with a beep.
        Type("4D5A???1");
        EXPECT_EQ(Text(IDC_PATTERN_HEX), "4D 5A ?? ?");
        EXPECT_EQ(m_session.beeps().size(), 1u);
        Keys({"BackSpace", "5", "0"});
        EXPECT_EQ(Text(IDC_PATTERN_HEX), "4D 5A ?? 50");
        EXPECT_EQ(Text(IDC_PATTERN_TEXT), "MZ?P");
        ClickItem(IDOK);
        EXPECT_EQ(Text(IDC_FIND_ALL_COUNT), "3 matches");
        EXPECT_EQ(Text(0), "Buscar todo: 3 matches");
        EXPECT_EQ(Text(IDC_FIND_ALL_PROGRESS), "3000 of 3000 bytes (100%)");
        EXPECT_EQ(::SendMessage(Item(IDC_FIND_ALL_LIST), LB_GETCOUNT, 0, 0), 3);
        EXPECT_EQ(Row(0), "00000010  4D 5A 10 50");
        EXPECT_EQ(Row(2), "00000BAE  4D 5A AE 50");
        ASSERT_FALSE(m_target.m_nShown.empty());
        EXPECT_EQ(m_target.m_nShown.back(), 3);
        // The list has the focus after the scan: Enter (the dialog's IDOK) goes to its row.
        EXPECT_EQ(::GetFocus(), Item(IDC_FIND_ALL_LIST));
        Keys({"Down"});
        ::SendMessage(m_hDialog, WM_COMMAND, IDOK, 0);
        EXPECT_EQ(m_target.m_selected, (std::vector<long>{100}));
        EXPECT_EQ(m_target.m_lCaret, 103);
        RECT rc;
        ::SendMessage(Item(IDC_FIND_ALL_LIST), LB_GETITEMRECT, 2, LPARAM(&rc));
        m_session.doubleClick(m_session.onScreen(Item(IDC_FIND_ALL_LIST), POINT{10, rc.top + 2}));
        ASSERT_TRUE(m_session.runUntilIdle());
        EXPECT_EQ(m_target.m_selected, (std::vector<long>{100, 2990}));
        dialog.DestroyWindow();
    }
    // Closed, the marks go.
    EXPECT_EQ(m_target.m_nShown.back(), -1);
    // The pattern is there the next time.
    EXPECT_EQ(g_findPattern.nCount, 4);
    EXPECT_TRUE(g_findPattern.wild[2]);
}

TEST_F(FindDialogsTest, FindAllInTheSelectionOnly) {
    OpenFile(std::vector<BYTE>(100, 'a'));
    m_target.m_lAnchor = 10;
    m_target.m_lCaret = 20;  // 11 bytes: five matches of two, case ignored
    CFindAllDialog dialog(m_target);
    Open(dialog, IDD_FIND_ALL);
    ClickItem(IDC_PATTERN_TEXT);
    Type("AA");
    ClickItem(IDC_SCOPE_SELECTION);
    ClickItem(IDOK);
    EXPECT_EQ(Text(IDC_FIND_ALL_COUNT), "5 matches");
    EXPECT_EQ(Row(4), "00000012  61 61");
    dialog.DestroyWindow();
}

TEST_F(FindDialogsTest, ReplaceChecksLengthsAndReplacesOneThenAll) {
    OpenFile({'a', 'b', 'x', 'a', 'b', 'x', 'A', 'B'});
    CReplaceDialog dialog(m_target);
    Open(dialog, IDD_REPLACE);
    ClickItem(IDC_PATTERN_TEXT);
    Type("ab");
    ClickItem(IDC_REPLACEMENT_HEX);
    Keys({"3", "1"});
    // Both lengths are named.
    std::vector<std::string>& boxes = m_boxes;
    ClickItem(IDC_REPLACE_ALL);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0],
              "The search string has 2 bytes and the replacement 1: both must have the same "
              "length");
    ClickItem(IDC_REPLACEMENT_HEX);
    Keys({"End", "space"});
    Type("??");
    EXPECT_EQ(Text(IDC_REPLACEMENT_HEX), "31 ??");
    // The first Reemplazar finds the match, the second replaces it and finds the next.
    ClickItem(IDC_REPLACE_ONE);
    EXPECT_EQ(m_target.m_selected, (std::vector<long>{0}));
    EXPECT_EQ(m_target.m_nEdits, 0);
    ClickItem(IDC_REPLACE_ONE);
    EXPECT_EQ(m_target.m_selected, (std::vector<long>{0, 3}));
    EXPECT_EQ(m_target.m_nEdits, 1);
    EXPECT_EQ(m_target.m_file.GetByte(0), '1');
    EXPECT_EQ(m_target.m_file.GetByte(1), 'b');
    ClickItem(IDC_REPLACE_ALL);
    EXPECT_EQ(m_target.m_nEdits, 2);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1], "2 replacements");
    BYTE now[8];
    m_target.m_file.ReadSpan(0, 8, now);
    EXPECT_EQ(std::string(now, now + 8), std::string("1bx1bx1B"));
    // Nothing is left to find.
    ClickItem(IDC_REPLACE_ALL);
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[2], "Not found");
    dialog.DestroyWindow();
}

TEST_F(FindDialogsTest, AMatchSelectedBeforeIsReplacedFirst) {
    OpenFile({'a', 'b', 'x', 'a', 'b', 'x'});
    // As find all leaves it: the second match selected, the caret on its last byte.
    m_target.m_lAnchor = 3;
    m_target.m_lCaret = 4;
    CReplaceDialog dialog(m_target);
    Open(dialog, IDD_REPLACE);
    ClickItem(IDC_PATTERN_TEXT);
    Type("ab");
    ClickItem(IDC_REPLACEMENT_TEXT);
    Type("AB");
    ClickItem(IDC_REPLACE_ONE);
    EXPECT_EQ(m_target.m_nEdits, 1);
    EXPECT_EQ(m_target.m_file.GetByte(3), 'A');
    EXPECT_EQ(m_target.m_file.GetByte(0), 'a');
    // No match after it: said, and nothing selected.
    EXPECT_EQ(m_boxes, (std::vector<std::string>{"Not found"}));
    dialog.DestroyWindow();
}

TEST_F(FindDialogsTest, ReplaceRefusesReadOnly) {
    OpenFile({'a', 'b'});
    m_target.m_bReadOnly = TRUE;
    CReplaceDialog dialog(m_target);
    Open(dialog, IDD_REPLACE);
    ClickItem(IDC_PATTERN_TEXT);
    Type("a");
    ClickItem(IDC_REPLACEMENT_TEXT);
    Type("b");
    std::vector<std::string>& boxes = m_boxes;
    ClickItem(IDC_REPLACE_ALL);
    EXPECT_EQ(boxes, (std::vector<std::string>{"This is a read-only file"}));
    EXPECT_EQ(m_target.m_nEdits, 0);
    dialog.DestroyWindow();
}

}  // namespace

namespace {

// Escape while the scan runs (a key that waits in the queue when the search begins) stops it
// after its first step: what was found is kept, the progress says where it stopped, and
// Cancelar then closes the dialog.
TEST_F(FindDialogsTest, EscapeStopsTheScanAndKeepsWhatItFound) {
    const std::string path = m_dir.MakeSparseFile("sparse", 1L << 30);
    {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        const BYTE one = 1;
        for (long l : {10L, 20L, 1L << 29}) ASSERT_EQ(::pwrite(fd, &one, 1, l), 1);
        ::close(fd);
    }
    ASSERT_TRUE(m_target.m_file.Open(path.c_str(), CFile::modeRead));
    CFindAllDialog dialog(m_target);
    Open(dialog, IDD_FIND_ALL);
    ClickItem(IDC_PATTERN_HEX);
    Type("01");
    ::PostMessage(Item(IDC_PATTERN_HEX), WM_KEYDOWN, VK_ESCAPE, 0);
    ::SendMessage(m_hDialog, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(Text(IDC_FIND_ALL_COUNT), "2 matches");
    const std::string progress = Text(IDC_FIND_ALL_PROGRESS);
    EXPECT_EQ(progress.rfind("Stopped at ", 0), 0u) << progress;
    EXPECT_NE(progress.find(" of 1073741824 bytes"), std::string::npos) << progress;
    EXPECT_TRUE(::IsWindowVisible(m_hDialog));
    // With no scan running, Cancelar ends the dialog.
    ::SendMessage(m_hDialog, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(m_session.runUntilIdle());
    EXPECT_FALSE(::IsWindow(m_hDialog) && ::IsWindowVisible(m_hDialog));
    dialog.DestroyWindow();
}

// A replace all whose scan is stopped replaces nothing.
TEST_F(FindDialogsTest, AStoppedReplaceAllReplacesNothing) {
    const std::string path = m_dir.MakeSparseFile("sparse", 1L << 30);
    ASSERT_TRUE(m_target.m_file.Open(path.c_str(), CFile::modeRead));
    CReplaceDialog dialog(m_target);
    Open(dialog, IDD_REPLACE);
    ClickItem(IDC_PATTERN_HEX);
    Type("00");
    ClickItem(IDC_REPLACEMENT_HEX);
    Type("01");
    ::PostMessage(m_hDialog, WM_COMMAND, IDCANCEL, 0);
    ::SendMessage(m_hDialog, WM_COMMAND, IDC_REPLACE_ALL, 0);
    EXPECT_EQ(Text(IDC_REPLACE_PROGRESS), "Stopped: nothing was replaced");
    EXPECT_EQ(m_target.m_nEdits, 0);
    EXPECT_FALSE(m_target.m_file.HasChanges());
    dialog.DestroyWindow();
}

}  // namespace
