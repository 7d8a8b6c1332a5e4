// Valores (F2) as a user works it: the window following the active document's caret and
// selection, what it shows at the file's end and with no file, edits through its cells, and
// its place and state kept in the settings file.

#include "tests/app_fixture.h"

// program
#include "shell/values_window.h"

// std
#include <cstring>

namespace app_test {
namespace {

constexpr const char* kCaption = "Valores";
constexpr int kLE = 0, kBE = 1;

class ValuesTest : public AppFixture {
protected:
    HWND Open(const std::vector<BYTE>& bytes, BOOL bReadOnly = FALSE) {
        std::string path = m_dir.MakeFile("f" + std::to_string(m_nFiles++), bytes);
        m_lastPath = path;
        g_pMainFrame->OpenDocument(path.c_str(), bReadOnly);
        EXPECT_TRUE(Idle());
        return ActiveDocument();
    }
    CDumpView& View() { return Doc(ActiveDocument())->m_view; }
    void Press(const std::string& chord) {
        m_session->press(chord);
        ASSERT_TRUE(Idle());
    }
    bool Shown() const { return g_pValuesWindow && g_pValuesWindow->IsWindowVisible(); }
    bool Ticked() {
        HMENU hMenu = GetMenu(m_hFrame);
        SendMessage(m_hFrame, WM_INITMENU, WPARAM(WORD(hMenu)), 0);
        return (GetMenuState(hMenu, 810, MF_BYCOMMAND) & MF_CHECKED) != 0;
    }
    std::string Cell(ValueType type, int nColumn) const {
        return g_pValuesWindow->CellText(int(type), nColumn);
    }
    // Double-clicks the cell, which opens its edit field, types the text and presses Enter.
    // The window becomes active then, which the user expects.
    void Edit(ValueType type, int nColumn, const std::string& text) {
        OnDialog(kCaption, [](HWND) {});
        CRect rc = g_pValuesWindow->CellRect(int(type), nColumn);
        m_session->doubleClick(m_session->onScreen(g_pValuesWindow->GetSafeHwnd(),
                                                   {rc.left + 4, rc.top + rc.Height() / 2}));
        ASSERT_TRUE(Idle());
        m_session->type(text);
        m_session->press("Enter");
        ASSERT_TRUE(Idle());
    }
    std::vector<BYTE> Pending(long lOffset, long n) {
        std::vector<BYTE> bytes;
        for (long i = 0; i < n; ++i) bytes.push_back(View().m_file.GetByte(lOffset + i));
        return bytes;
    }

    int m_nFiles = 0;
    std::string m_lastPath;
};

TEST_F(ValuesTest, F2ShowsAndHidesItWithATickAndANoteWhileNoFileIsOpen) {
    ASSERT_TRUE(Start());
    Press("F2");
    ASSERT_TRUE(Shown());
    EXPECT_EQ(g_pValuesWindow->Offset(), -1);
    EXPECT_EQ(g_pValuesWindow->Header(), "No file is open.");
    EXPECT_EQ(Cell(ValueType::kInt32, kLE), "");
    // Shown without taking the activation: the frame keeps the keyboard.
    EXPECT_EQ(GetActiveWindow(), m_hFrame);

    Open({1, 2, 3, 4});
    // Made before the display font existed, the window is laid out again in it.
    EXPECT_EQ(g_pValuesWindow->CellRect(4, 1).left, (1 + 12 + 25) * g_cxChar);
    EXPECT_EQ(g_pValuesWindow->CellRect(4, 1).top, (2 + 4) * g_cyChar);
    EXPECT_TRUE(platform::testing::screenIsFullRepaint(*m_session));
    EXPECT_TRUE(Ticked());
    EXPECT_EQ(g_pValuesWindow->Offset(), 0);
    EXPECT_EQ(Cell(ValueType::kUInt32, kLE), "67305985");
    Press("F2");
    EXPECT_FALSE(Shown());
    EXPECT_FALSE(Ticked());
    Press("F2");
    EXPECT_TRUE(Shown());

    // The last document going leaves the note again.
    ASSERT_TRUE(Choose(102));
    EXPECT_EQ(g_pValuesWindow->Offset(), -1);
    EXPECT_TRUE(m_unexpected.empty());
}

TEST_F(ValuesTest, FollowsTheCaretAndTheSelectionsFirstByteUpToTheFilesEnd) {
    ASSERT_TRUE(Start());
    Open({0xFE, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x80, 0x3F, 0x41});
    Press("F2");
    EXPECT_EQ(Cell(ValueType::kInt32, kLE), "-2");
    EXPECT_EQ(Cell(ValueType::kInt32, kBE), "-16777217");
    EXPECT_EQ(Cell(ValueType::kInt8, kLE), "-2");
    EXPECT_EQ(Cell(ValueType::kInt8, kBE), "");
    EXPECT_EQ(Cell(ValueType::kUInt64, kLE), "4575657225703391230");

    Press("Right");
    Press("Right");  // the caret on byte 1
    EXPECT_EQ(g_pValuesWindow->Offset(), 1);
    // From byte 1, eight bytes reach the file's last byte exactly.
    EXPECT_EQ(Cell(ValueType::kUInt64, kBE), "18446742974206328641");
    // The cells drawn as the caret moved are what a paint of the whole window draws.
    EXPECT_TRUE(platform::testing::screenIsFullRepaint(*m_session));
    Press("Ctrl+End");
    EXPECT_EQ(g_pValuesWindow->Offset(), 8);
    EXPECT_EQ(Cell(ValueType::kChar, kLE), "'A'");
    // Every width past the file's end shows the dash, in both orders.
    for (ValueType type : {ValueType::kInt16, ValueType::kFloat32, ValueType::kUnixTime64})
        for (int c : {kLE, kBE}) EXPECT_EQ(Cell(type, c), kNoValue) << ValueName(type);

    // A selection made backwards shows its first byte, where the caret is; one made
    // forwards shows its first byte, away from the caret.
    Press("Tab");
    Press("Shift+Left");
    Press("Shift+Left");
    Press("Shift+Left");
    EXPECT_EQ(View().m_caretOffset, 5);
    EXPECT_EQ(g_pValuesWindow->Offset(), 5);
    EXPECT_EQ(g_pValuesWindow->Header(),
              "Offset 00000005 (hexadecimal), the selection's first byte");
    EXPECT_EQ(Cell(ValueType::kFloat32, kBE), "1.1777635e-38");
    EXPECT_EQ(Cell(ValueType::kInt64, kLE), kNoValue);
    Press("Ctrl+Home");
    Press("Shift+Ctrl+End");
    EXPECT_EQ(g_pValuesWindow->Offset(), 0);
    EXPECT_EQ(View().m_caretOffset, 8);
    EXPECT_EQ(Cell(ValueType::kFloat32, kLE), "-nan(0x7FFFFE)");
}

TEST_F(ValuesTest, ADashBesideAValueKeepsTheColumns) {
    ASSERT_TRUE(Start());
    // DOS time: at 0 little-endian 1980-01-01 and big-endian none; at 1 the other way round.
    Open({0x00, 0x00, 0x21, 0x00, 0x21, 0x00});
    Press("F2");
    EXPECT_EQ(Cell(ValueType::kDosDateTime, kBE), kNoValue);
    Press("Tab");
    Press("Right");
    EXPECT_EQ(Cell(ValueType::kDosDateTime, kLE), kNoValue);
    EXPECT_EQ(Cell(ValueType::kDosDateTime, kBE), "1980-01-01 00:01:02");
    EXPECT_TRUE(platform::testing::screenIsFullRepaint(*m_session));
}

TEST_F(ValuesTest, FollowsBytesThatChangeUnderTheCaretAndTheActiveDocument) {
    ASSERT_TRUE(Start());
    HWND hFirst = Open({0x10, 0x20});
    Press("F2");
    EXPECT_EQ(Cell(ValueType::kUInt8, kLE), "16");
    // Undo throws the typed byte away without moving the caret.
    m_session->type("7");
    ASSERT_TRUE(Idle());
    EXPECT_EQ(Cell(ValueType::kUInt8, kLE), "112");
    Answer("Enter");
    ASSERT_TRUE(Choose(200, true));
    EXPECT_EQ(Cell(ValueType::kUInt8, kLE), "16");

    Open({0x99});
    EXPECT_EQ(Cell(ValueType::kUInt8, kLE), "153");
    SendMessage(Client(), WM_MDIACTIVATE, WPARAM(WORD(hFirst)), 0);
    ASSERT_TRUE(Idle());
    EXPECT_EQ(Cell(ValueType::kUInt8, kLE), "16");
}

TEST_F(ValuesTest, ItsOffsetFollowsTheRadixChosenInTheOptions) {
    ASSERT_TRUE(Start());
    Open(std::vector<BYTE>(0x40, 0));
    Press("F2");
    Press("Ctrl+End");
    EXPECT_EQ(g_pValuesWindow->Header(), "Offset 0000003F (hexadecimal)");
    OnDialog("Byteloom opciones", [this](HWND) {
        m_session->press("Down");
        m_session->press("Enter");
    });
    ASSERT_TRUE(Choose(400));
    EXPECT_EQ(g_pValuesWindow->Header(), "Offset 00000063 (decimal)");
    EXPECT_TRUE(m_unexpected.empty());
}

TEST_F(ValuesTest, AnEditWritesTheRowsBytesInItsOrderAsPendingChanges) {
    ASSERT_TRUE(Start());
    Open(std::vector<BYTE>(16, 0));
    Press("F2");
    struct Case {
        const char* name;
        ValueType type;
        int nColumn;
        const char* text;
        std::vector<BYTE> bytes;
    } cases[] = {
        {"int32 LE -2", ValueType::kInt32, kLE, "-2", {0xFE, 0xFF, 0xFF, 0xFF}},
        {"int32 BE -2", ValueType::kInt32, kBE, "-2", {0xFF, 0xFF, 0xFF, 0xFE}},
        {"uint16 BE", ValueType::kUInt16, kBE, "0x1234", {0x12, 0x34, 0xFF, 0xFE}},
        {"float64 LE",
         ValueType::kFloat64,
         kLE,
         "0.1",
         {0x9A, 0x99, 0x99, 0x99, 0x99, 0x99, 0xB9, 0x3F}},
        {"char", ValueType::kChar, kLE, "z", {'z', 0x99}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Edit(c.type, c.nColumn, c.text);
        EXPECT_FALSE(g_pValuesWindow->Editing());
        EXPECT_EQ(Pending(0, long(c.bytes.size())), c.bytes);
        EXPECT_EQ(Cell(c.type, c.nColumn), DecodeValue(c.type, c.bytes.data(), c.nColumn == kLE));
    }
    EXPECT_EQ(ReadDisk(m_lastPath, 0, 4), std::vector<BYTE>(4, 0));
    // Escape gives the keyboard back to the document.
    Press("Escape");
    EXPECT_EQ(GetFocus(), View().GetSafeHwnd());
    ASSERT_TRUE(Choose(101));
    EXPECT_EQ(ReadDisk(m_lastPath, 0, 2), (std::vector<BYTE>{'z', 0x99}));
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(ValuesTest, AnEditIsOneStepThatUndoTakesBackWhole) {
    ASSERT_TRUE(Start());
    Open(std::vector<BYTE>(16, 0x11));
    Press("F2");
    Edit(ValueType::kInt64, kBE, "-2");
    EXPECT_EQ(Pending(0, 8), (std::vector<BYTE>{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE}));
    Press("Escape");
    // "Deshacer ultimo cambio": every byte of the value comes back in one step, and the
    // inspector shows the old value again.
    Press("Alt+Backspace");
    EXPECT_EQ(Pending(0, 8), std::vector<BYTE>(8, 0x11));
    EXPECT_FALSE(View().m_file.HasChanges());
    EXPECT_EQ(Cell(ValueType::kInt64, kBE), "1229782938247303441");
    Press("Ctrl+y");
    EXPECT_EQ(Cell(ValueType::kInt64, kBE), "-2");
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(ValuesTest, ABadValueBeepsAndKeepsTheFieldOpenSayingWhatTheRowAccepts) {
    ASSERT_TRUE(Start());
    Open({1, 2, 3, 4});
    Press("F2");
    Edit(ValueType::kInt16, kLE, "40000");
    EXPECT_TRUE(g_pValuesWindow->Editing());
    EXPECT_EQ(m_session->beeps(), std::vector<UINT>{MB_ICONEXCLAMATION});
    EXPECT_EQ(g_pValuesWindow->Note(), ValueAccepts(ValueType::kInt16));
    EXPECT_EQ(Pending(0, 4), (std::vector<BYTE>{1, 2, 3, 4}));
    // The text is selected: what is typed next replaces it.
    m_session->type("-3");
    Press("Enter");
    EXPECT_FALSE(g_pValuesWindow->Editing());
    EXPECT_EQ(g_pValuesWindow->Note(), "");
    EXPECT_EQ(Pending(0, 4), (std::vector<BYTE>{0xFD, 0xFF, 3, 4}));
    // Escape leaves a field without writing.
    Edit(ValueType::kUInt8, kLE, "");
    EXPECT_FALSE(g_pValuesWindow->Editing());
    EXPECT_EQ(Pending(0, 1), (std::vector<BYTE>{0xFD}));
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(ValuesTest, AReadOnlyFileRefusesAnEditAndAWidthPastTheEndHasNone) {
    ASSERT_TRUE(Start());
    Open({1, 2, 3}, TRUE);
    m_boxes.clear();
    Press("F2");
    Edit(ValueType::kUInt8, kLE, "9");
    EXPECT_EQ(m_boxes, std::vector<std::string>{"This is a read-only file"});
    EXPECT_FALSE(g_pValuesWindow->Editing());
    EXPECT_EQ(Pending(0, 1), (std::vector<BYTE>{1}));

    Open({1, 2, 3});
    m_boxes.clear();
    Edit(ValueType::kInt32, kLE, "5");
    EXPECT_FALSE(g_pValuesWindow->Editing());
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_EQ(Pending(0, 3), (std::vector<BYTE>{1, 2, 3}));
}

TEST_F(ValuesTest, ItsPlaceAndWhetherItWasShownAreKeptInTheSettings) {
    ASSERT_TRUE(Start());
    Press("F2");
    g_pValuesWindow->SetWindowPos(nullptr, 123, 145, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ASSERT_TRUE(Choose(105));
    EXPECT_EQ(Setting("Values"), "1");
    EXPECT_EQ(Setting("ValuesWindow"), "123 145");
    Stop();

    ASSERT_TRUE(Start());
    ASSERT_TRUE(Shown());
    EXPECT_EQ(g_pValuesWindow->Place().x, 123);
    EXPECT_EQ(g_pValuesWindow->Place().y, 145);
    Press("F2");
    ASSERT_TRUE(Choose(105));
    EXPECT_EQ(Setting("Values"), "0");
    Stop();
    ASSERT_TRUE(Start());
    EXPECT_FALSE(Shown());
}

}  // namespace
}  // namespace app_test
