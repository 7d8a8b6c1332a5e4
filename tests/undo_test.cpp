// Taking edits back one at a time and doing them again, as a user does it: typing runs,
// pastes small and large, saves in between, new edits after an undo, Deshacer, another
// program changing the file, and the menu items' states along the way.

#include "tests/app_fixture.h"

// program
#include "store/state_dirs.h"

// std
#include <filesystem>
#include <functional>
#include <map>

// host
#include <utime.h>

namespace app_test {
namespace {

using Bytes = std::vector<uint8_t>;
using Changes = std::map<long, BYTE>;

constexpr long kLength = 4096;
const std::string kQuestion = "The changes will be immediately written to disk.";

Bytes PrivateBlock(const Bytes& bytes) {
    const uint32_t n = uint32_t(bytes.size());
    Bytes block = {uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16), uint8_t(n >> 24)};
    block.insert(block.end(), bytes.begin(), bytes.end());
    return block;
}

class UndoTest : public AppFixture {
protected:
    CDumpView& View() { return Doc(ActiveDocument())->m_view; }
    void Type(const std::string& text) {
        m_session->type(text);
        ASSERT_TRUE(Idle());
    }
    void Press(const std::string& chord) {
        m_session->press(chord);
        ASSERT_TRUE(Idle());
        // Alt was not pressed alone: its release must not leave the menu bar selected.
        EXPECT_NE(GetCapture(), m_hFrame) << chord << " left the menu bar in menu mode";
    }
    void Undo() { Press("Alt+Backspace"); }
    // Alt as a key of its own, held around Backspace, as a keyboard sends it.
    void UndoHoldingAlt() {
        m_session->keyDown("Alt");
        m_session->press("Backspace");
        m_session->keyUp("Alt");
        ASSERT_TRUE(Idle());
        EXPECT_NE(GetCapture(), m_hFrame) << "Alt's release opened the menu bar";
    }
    void Redo() { Press("Ctrl+y"); }
    // Time passes without a key.
    void Wait(int milliseconds) { m_session->host().advanceClock(milliseconds); }
    void Paste(const Bytes& bytes) {
        m_session->host().hostClipboard(
            {{"application/x-byteloom-binary-data", PrivateBlock(bytes)}});
        Press("Ctrl+v");
    }
    Changes Pending() {
        Changes changes;
        View().m_file.ForEachChange(0, kLength, [&](long o, BYTE b) { changes[o] = b; });
        return changes;
    }
    bool Grayed(UINT nID) {
        HMENU hMenu = GetMenu(m_hFrame);
        SendMessage(m_hFrame, WM_INITMENU, WPARAM(WORD(hMenu)), 0);
        return (GetMenuState(hMenu, nID, MF_BYCOMMAND) & MF_GRAYED) != 0;
    }
    // "CARET" or "CARET sel FIRST-LAST", in decimal.
    std::string Caret() {
        long lFirst, lLast;
        std::string s = std::to_string(View().m_caretOffset);
        if (View().GetSelection(&lFirst, &lLast))
            s += " sel " + std::to_string(lFirst) + "-" + std::to_string(lLast);
        return s;
    }
    BYTE OnDisk(long lOffset) { return ReadDisk(m_path, lOffset, 1)[0]; }
    static Changes Old(std::initializer_list<long> offsets) {
        Changes changes;
        for (long o : offsets) changes[o] = PatternByte(o);
        return changes;
    }

    std::string m_path;
};

// Each row acts from a fresh file of 4096 pattern bytes, caret on byte 0 of the hexadecimal
// pane, then checks the pending changes, the caret and selection, and the menu items.
TEST_F(UndoTest, StepsAreTakenBackAndDoneAgain) {
    struct Row {
        const char* name;
        std::function<void()> act;
        Changes pending;
        std::string caret;
        bool bUndo, bRedo;  // enabled afterwards
    };
    const Row rows[] = {
        {"a_typing_run_is_one_step",
         [this] {
             Type("414243");
             Undo();
         },
         {},
         "0 sel 0-2",
         false,
         true},
        {"redo_puts_it_back",
         [this] {
             Type("414243");
             Undo();
             Redo();
         },
         {{0, 0x41}, {1, 0x42}, {2, 0x43}},
         "0 sel 0-2",
         true,
         false},
        {"through_the_menu",
         [this] {
             Type("41");
             ASSERT_TRUE(Choose(IDM_EDIT_UNDO_LAST));
             ASSERT_TRUE(Choose(IDM_EDIT_REDO));
             ASSERT_TRUE(Choose(IDM_EDIT_UNDO_LAST));
         },
         {},
         "0",
         false,
         true},
        {"the_other_redo_keys",
         [this] {
             Type("41");
             Undo();
             Press("Alt+Shift+Backspace");
             Undo();
             Press("Ctrl+y");
         },
         {{0, 0x41}},
         "0",
         true,
         false},
        {"a_second_without_a_key_ends_the_run",
         [this] {
             Type("41");
             Wait(1000);
             Type("42");
             Undo();
         },
         {{0, 0x41}},
         "1",
         true,
         true},
        {"keys_closer_than_a_second_are_one_run",
         [this] {
             Type("41");
             Wait(900);
             Type("42");
             Undo();
         },
         {},
         "0 sel 0-1",
         false,
         true},
        {"moving_the_caret_ends_the_run",
         [this] {
             Type("41");
             Press("Down");
             Type("42");
             Undo();
         },
         {{0, 0x41}},
         "17",
         true,
         true},
        {"changing_the_pane_ends_the_run",
         [this] {
             Type("41");
             Press("Tab");
             Type("Z");
             Undo();
         },
         {{0, 0x41}},
         "1",
         true,
         true},
        {"the_same_digit_twice_over_one_byte",
         [this] {
             Press("Ctrl+End");  // the last byte's low digit: typing stays there
             Type("1234");
             Undo();
         },
         {},
         "4095",
         false,
         true},
        {"undo_of_everything_then_nothing_more",
         [this] {
             Type("41");
             Press("Down");
             Type("42");
             for (int i = 0; i < 3; ++i) UndoHoldingAlt();
         },
         {},
         "0",
         false,
         true},
        {"a_small_paste_is_one_step",
         [this] {
             Press("Down");
             Paste({1, 2, 3, 4, 5});
             Undo();
         },
         {},
         "16 sel 16-20",
         false,
         true},
        {"a_new_edit_drops_what_could_be_redone",
         [this] {
             Type("41");
             Press("Down");
             Type("42");
             Undo();  // caret on 17
             Type("43");
             Redo();  // nothing to redo: no change
         },
         {{0, 0x41}, {17, 0x43}},
         "18",
         true,
         false},
        {"undo_after_save_makes_the_old_bytes_pending",
         [this] {
             Type("4142");
             ASSERT_TRUE(Choose(IDM_FILE_SAVE));
             Undo();
         },
         Old({0, 1}), "0 sel 0-1", false, true},
        {"redo_after_that_leaves_nothing_pending",
         [this] {
             Type("4142");
             ASSERT_TRUE(Choose(IDM_FILE_SAVE));
             Undo();
             Redo();
         },
         {},
         "0 sel 0-1",
         true,
         false},
        {"deshacer_empties_the_history",
         [this] {
             Type("41");
             Press("Down");
             Type("42");
             Undo();
             Answer("y");
             ASSERT_TRUE(Choose(IDM_EDIT_UNDO));
         },
         {},
         "17",
         false,
         false},
        {"deshacer_answered_no_keeps_it",
         [this] {
             Type("41");
             Answer("n");
             ASSERT_TRUE(Choose(IDM_EDIT_UNDO));
         },
         {{0, 0x41}},
         "1",
         true,
         false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        m_path = m_dir.MakePatternFile(std::string(r.name) + ".bin", kLength);
        ASSERT_TRUE(Start({m_path}));
        EXPECT_TRUE(Grayed(IDM_EDIT_UNDO_LAST));
        EXPECT_TRUE(Grayed(IDM_EDIT_REDO));
        r.act();
        EXPECT_EQ(Pending(), r.pending);
        EXPECT_EQ(Caret(), r.caret);
        EXPECT_EQ(!Grayed(IDM_EDIT_UNDO_LAST), r.bUndo);
        EXPECT_EQ(!Grayed(IDM_EDIT_REDO), r.bRedo);
        EXPECT_TRUE(m_unexpected.empty());
        Stop();
    }
}

// A large paste goes straight to the disk as one step; taking it back and doing it again ask
// the same question and write the same way, its bytes kept in a spill file meanwhile, not in
// memory; the spill file goes with the window.
TEST_F(UndoTest, ALargePasteIsOneStepWrittenThrough) {
    const std::string cache = m_dir.Path() + "/cache";
    ::setenv("XDG_CACHE_HOME", cache.c_str(), 1);
    m_path = m_dir.MakePatternFile("large.bin", kLength);
    ASSERT_TRUE(Start({m_path}));
    Bytes block(1000);
    for (size_t i = 0; i < block.size(); ++i) block[i] = uint8_t(i * 3 + 1);
    Type("41");  // pending before the paste: saved by it
    Press("Down");
    Press("Home");
    m_boxes.clear();
    Paste(block);
    EXPECT_EQ(m_boxes, std::vector<std::string>{kQuestion});
    EXPECT_EQ(ReadDisk(m_path, 16, 1000), block);
    EXPECT_EQ(OnDisk(0), 0x41);
    EXPECT_TRUE(Pending().empty());
    EXPECT_LE(View().m_file.m_history.MemoryBytes(), 2 * 24u) << "the paste's bytes in memory";
    ASSERT_EQ(std::distance(std::filesystem::directory_iterator(cache + "/byteloom"),
                            std::filesystem::directory_iterator()),
              1);

    // Cancel changes nothing.
    m_boxes.clear();
    Answer("Escape");
    Undo();
    EXPECT_EQ(m_boxes, std::vector<std::string>{kQuestion});
    EXPECT_EQ(ReadDisk(m_path, 16, 1000), block);

    Type("99");  // a pending edit inside the pasted bytes, on top of the paste
    m_boxes.clear();
    Undo();  // the typing: no question
    Undo();  // the paste
    EXPECT_EQ(m_boxes, std::vector<std::string>{kQuestion});
    for (long o = 16; o < 1016; o += 37) EXPECT_EQ(OnDisk(o), PatternByte(o)) << o;
    EXPECT_TRUE(Pending().empty());
    EXPECT_EQ(Caret(), "16 sel 16-1015");

    m_boxes.clear();
    Redo();
    EXPECT_EQ(m_boxes, std::vector<std::string>{kQuestion});
    EXPECT_EQ(ReadDisk(m_path, 16, 1000), block);
    EXPECT_FALSE(Grayed(IDM_EDIT_REDO));

    Stop();
    EXPECT_TRUE(std::filesystem::is_empty(cache + "/byteloom")) << "the spill file stayed";
}

// Another program changing the file empties the history, and the notice says so.
TEST_F(UndoTest, AnOutsideChangeEmptiesTheHistory) {
    m_path = m_dir.MakePatternFile("outside.bin", kLength);
    ASSERT_TRUE(Start({m_path}));
    Type("41");
    Press("Down");
    Type("42");
    Undo();
    m_session->hostFocus(m_hFrame, false);
    ASSERT_TRUE(Idle());
    // Same length, other bytes and another time.
    {
        std::vector<BYTE> bytes(kLength, 0x77);
        m_dir.MakeFile("outside.bin", bytes);
        struct utimbuf times {
            1000000000, 1000000000
        };
        ASSERT_EQ(::utime(m_path.c_str(), &times), 0);
    }
    m_boxes.clear();
    m_session->hostFocus(m_hFrame, true);
    ASSERT_TRUE(Idle());
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0], "File " + m_path +
                              " has been changed by another program.\nThe bytes shown may "
                              "differ from those on disk; Archivo, Volver a cargar reads them "
                              "again.\nThe undo history was emptied.");
    EXPECT_TRUE(Grayed(IDM_EDIT_UNDO_LAST));
    EXPECT_TRUE(Grayed(IDM_EDIT_REDO));
    EXPECT_EQ(Pending(), (Changes{{0, 0x41}}));
}

}  // namespace
}  // namespace app_test
