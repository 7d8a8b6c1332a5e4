// The search dialog on the headless screen, typed into key by key as a user does: the two
// fields kept in step, the hexadecimal field's corrections with their beeps and caret, the
// OK button's state, and what OK and Cancel leave in the program-wide state.

#include "search/search_dialog.h"

// program
#include "res/resource_ids.h"
#include "res/program_resources.h"
#include "search/hex_field.h"

// platform
#include "platform/testing/session.h"
#include "platform/user/clipboard.h"
#include "platform/kernel/global_memory.h"

// std
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

class SearchDialogTest : public ::testing::Test {
protected:
    SearchDialogTest() {
        EXPECT_TRUE(RegisterProgramResources(nullptr, 0));
        // The search state is program-wide and outlasts a test, so the fixture resets it each
        // time.
        g_searchLength = 0;
        std::memset(g_searchBytes, 0, sizeof g_searchBytes);
        g_bMatchCase = FALSE;
        g_bSearchDown = TRUE;
    }

    // Opens the dialog without a modal loop of its own, so that the test looks at it between
    // keystrokes; the session's loop delivers the keys.
    void Open(const std::vector<BYTE>& initial = {}) {
        // OnInitDialog copies the string from the globals, so they are filled before Create. The
        // two options are not reset here and stay as the last dialog left them.
        g_searchLength = short(initial.size());
        std::copy(initial.begin(), initial.end(), g_searchBytes);
        ASSERT_TRUE(m_dialog.Create(100));
        ASSERT_TRUE(m_session.runUntilIdle());
    }
    HWND Item(int nID) const { return ::GetDlgItem(m_dialog.GetSafeHwnd(), nID); }
    void ClickItem(int nID) {
        RECT rc;
        ::GetClientRect(Item(nID), &rc);
        // In an edit field this click puts the caret near the start of the text, so tests that
        // type at the end press End first.
        m_session.click(Item(nID), POINT{3, rc.bottom / 2});
        ASSERT_TRUE(m_session.runUntilIdle());
    }
    void Keys(const std::vector<std::string>& keys) {
        // Waiting for idle after each key lets the correction and the other field's update finish
        // before the next key arrives.
        for (const std::string& k : keys) {
            m_session.press(k);
            ASSERT_TRUE(m_session.runUntilIdle());
        }
    }
    std::string Text(int nID) const {
        char sz[2048] = "";
        ::GetWindowText(Item(nID), sz, sizeof sz);
        return sz;
    }
    long Caret(int nID) const { return LOWORD(::SendMessage(Item(nID), EM_GETSEL, 0, 0)); }
    // The dialog's working copy, not g_searchBytes, which the dialog writes only on OK.
    std::vector<BYTE> Bytes() const {
        return std::vector<BYTE>(m_dialog.m_bytes, m_dialog.m_bytes + m_dialog.m_nLength);
    }
    bool OkEnabled() const { return ::IsWindowEnabled(Item(IDOK)) != FALSE; }

    // Members are destroyed in reverse order, so the session declared first outlives the dialog
    // shown on its screen.
    platform::testing::Session m_session;
    CSearchDialog m_dialog;
};

TEST_F(SearchDialogTest, OpensEmptyWithOkDisabledAndOneCharacterEnablesIt) {
    Open();
    EXPECT_EQ(Text(IDC_FIND_TEXT), "");
    EXPECT_EQ(Text(IDC_FIND_HEX), "");
    EXPECT_FALSE(OkEnabled());
    Keys({"x"});
    EXPECT_TRUE(OkEnabled());
    EXPECT_EQ(Text(IDC_FIND_HEX), "78 ");
    Keys({"BackSpace"});
    EXPECT_FALSE(OkEnabled());
    EXPECT_EQ(Text(IDC_FIND_HEX), "");

    // The click moves the keyboard to the hexadecimal field, where a single digit already makes a
    // byte and enables OK.
    ClickItem(301);
    Keys({"7"});
    EXPECT_TRUE(OkEnabled());
    EXPECT_EQ(Text(IDC_FIND_TEXT), ".");  // the byte 0x07
}

TEST_F(SearchDialogTest, ShowsTheStringInBothForms) {
    Open({0x41, 0x00, 0x7F, 0x80});
    EXPECT_EQ(Text(IDC_FIND_TEXT), "A.\x7F.");
    EXPECT_EQ(Text(IDC_FIND_HEX), "41 00 7F 80 ");
    EXPECT_TRUE(OkEnabled());
}

// Each row types keys into the hexadecimal field after the initial string and checks the
// field, its caret, the beeps and the bytes.
struct HexCase {
    const char* name;
    std::vector<BYTE> initial;
    std::vector<std::string> keys;
    const char* szField;
    long lCaret;
    size_t nBeeps;
    std::vector<BYTE> bytes;
};

TEST_F(SearchDialogTest, TheHexFieldCorrectsWhatIsTypedKeyByKey) {
    // In the first row the third key makes "414", which is corrected to "41 4": the caret moves
    // from 3 to 4, and the lone digit counts as 04. In the row with g in the middle, the g typed
    // at offset 1 is taken out again, so the caret returns to 1.
    const HexCase cases[] = {
        {"a missing separator is put in", {}, {"4", "1", "4"}, "41 4", 4, 0, {0x41, 0x04}},
        {"pairs typed without spaces", {}, {"4", "1", "4", "2"}, "41 42", 5, 0, {0x41, 0x42}},
        {"a text ending in a separator", {}, {"4", "1", "space"}, "41 ", 3, 0, {0x41}},
        {"g is taken out with a beep", {0x41}, {"End", "g"}, "41 ", 3, 1, {0x41}},
        {"g in the middle keeps the caret",
         {0x41, 0x42},
         {"Home", "Right", "g"},
         "41 42 ",
         1,
         1,
         {0x41, 0x42}},
        {"a space for a digit goes silently", {}, {"4", "space"}, "4", 1, 0, {0x04}},
        {"a space for a separator stays", {}, {"4", "1", "space", "space"}, "41 ", 3, 0, {0x41}},
        {"small letters arrive as capitals", {}, {"a", "b"}, "AB", 2, 0, {0xAB}},
    };
    for (const HexCase& c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.initial);
        ClickItem(301);
        m_session.host().clearBeeps();
        Keys(c.keys);
        EXPECT_EQ(Text(IDC_FIND_HEX), c.szField);
        EXPECT_EQ(Caret(301), c.lCaret);
        EXPECT_EQ(m_session.beeps().size(), c.nBeeps);
        for (UINT b : m_session.beeps()) EXPECT_EQ(b, UINT(MB_ICONEXCLAMATION));
        EXPECT_EQ(Bytes(), c.bytes);
        // The expected text comes from the same conversion the dialog uses, so this checks that
        // the fields agree, not how a byte is shown.
        char szText[300];
        BytesToText(c.bytes.data(), int(c.bytes.size()), szText);
        EXPECT_EQ(Text(IDC_FIND_TEXT), szText);
        // The same dialog object is created again for the next row, so its window has to go first.
        m_dialog.DestroyWindow();
    }
}

TEST_F(SearchDialogTest, ClearingTheHexFieldEmptiesTheStringAndDisablesOk) {
    Open({0x41, 0x42});
    ClickItem(301);
    // The field starts as "41 42 ". The first BackSpace takes the final space, which is not put
    // back, the second leaves "41 4" and the third "41 ", whose one byte is the A in the text
    // field.
    Keys({"End", "BackSpace", "BackSpace", "BackSpace"});
    EXPECT_EQ(Text(IDC_FIND_HEX), "41 ");
    EXPECT_EQ(Text(IDC_FIND_TEXT), "A");
    Keys({"Ctrl+a", "BackSpace"});
    EXPECT_EQ(Text(IDC_FIND_HEX), "");
    EXPECT_EQ(Text(IDC_FIND_TEXT), "");
    EXPECT_EQ(m_dialog.m_nLength, 0);
    EXPECT_FALSE(OkEnabled());
}

TEST_F(SearchDialogTest, EditingTheTextFieldTakesItsCharactersAsTheyStand) {
    // Bytes shown as '.' become 0x2E once the text is edited.
    Open({0x41, 0x01});
    EXPECT_EQ(Text(IDC_FIND_TEXT), "A.");
    Keys({"End", "b"});
    EXPECT_EQ(Bytes(), (std::vector<BYTE>{0x41, 0x2E, 'b'}));
    EXPECT_EQ(Text(IDC_FIND_HEX), "41 2E 62 ");
    // Deleting the last character drops the last pair.
    Keys({"BackSpace"});
    EXPECT_EQ(Text(IDC_FIND_HEX), "41 2E ");
}

TEST_F(SearchDialogTest, A256ByteStringShowsWholeAndTheFirstEditKeeps255) {
    Open(std::vector<BYTE>(256, 'q'));
    EXPECT_EQ(Text(IDC_FIND_TEXT), std::string(256, 'q'));
    EXPECT_EQ(m_dialog.m_nLength, 256);
    // The x would make 257 characters, but the dialog reads back no more than 255 and a null, so
    // both the x and the last q are lost from the string.
    Keys({"End", "x"});
    EXPECT_EQ(m_dialog.m_nLength, 255);
    EXPECT_EQ(Bytes(), std::vector<BYTE>(255, 'q'));
}

TEST_F(SearchDialogTest, PastedHexTextIsCorrectedAndHeldTo256Bytes) {
    std::string sevens;
    // The form of 256 bytes at three characters each, 768 in all. The thousand pasted digits would
    // make 500 pairs, so the row shows that the surplus is cut without a beep.
    for (int i = 0; i < 256; ++i) sevens += "77 ";
    struct Row {
        const char* name;
        std::string pasted;
        std::string field;
        size_t nBeeps;
    } rows[] = {
        {"a thousand digits", std::string(1000, '7'), sevens, 0},
        {"spaces where digits belong", "1  1", "11", 0},
        {"letters past F", "4x1", "41", 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_TRUE(OpenClipboard(HWND()));
        EmptyClipboard();
        // One byte more than the text, for the null that ends CF_TEXT data.
        HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, DWORD(r.pasted.size() + 1));
        std::memcpy(GlobalLock(h), r.pasted.c_str(), r.pasted.size() + 1);
        GlobalUnlock(h);
        // From here on the clipboard owns the memory, so the test does not free it.
        SetClipboardData(CF_TEXT, h);
        CloseClipboard();

        Open();
        ClickItem(301);
        m_session.host().clearBeeps();
        Keys({"Ctrl+v"});
        EXPECT_EQ(Text(IDC_FIND_HEX), r.field);
        EXPECT_EQ(m_session.beeps().size(), r.nBeeps);
        // The bytes are worked out a second time from the expected field text. HexToBytes must
        // give the dialog's length and the same bytes, and the text field must show one character
        // for each.
        std::vector<BYTE> bytes(size_t(m_dialog.m_nLength));
        EXPECT_EQ(HexToBytes(r.field.c_str(), bytes.data()), m_dialog.m_nLength);
        EXPECT_EQ(Bytes(), bytes);
        EXPECT_EQ(Text(IDC_FIND_TEXT).size(), bytes.size());
        m_dialog.DestroyWindow();
    }
}

TEST_F(SearchDialogTest, OkWritesTheStateAndCancelKeepsIt) {
    // Cancel has to come first: Open resets the string but not the options, and the OK pass leaves
    // g_bMatchCase set and g_bSearchDown cleared, which the Cancel pass would then find instead of
    // the values it expects.
    for (bool bOk : {false, true}) {
        SCOPED_TRACE(bOk ? "OK" : "Cancel");
        Open({'a'});
        Keys({"End", "b"});
        ClickItem(102);  // "Mayusculas/minusculas"
        ClickItem(104);  // "&Arriba"
        ClickItem(bOk ? IDOK : IDCANCEL);
        if (bOk) {
            EXPECT_EQ(g_searchLength, 2);
            EXPECT_EQ(std::string(reinterpret_cast<char*>(g_searchBytes), 2), "ab");
            EXPECT_TRUE(g_bMatchCase);
            EXPECT_FALSE(g_bSearchDown);
        } else {
            EXPECT_EQ(g_searchLength, 1);
            EXPECT_EQ(g_searchBytes[0], 'a');
            EXPECT_FALSE(g_bMatchCase);
            EXPECT_TRUE(g_bSearchDown);
        }
        m_dialog.DestroyWindow();
    }
}

}  // namespace
