// Matching key messages against accelerator entries: the program's own table, modifiers held
// exactly, characters against virtual keys.

// platform
#include "platform/user/detail/accel_table.h"
#include "platform/user/menu.h"
// gtest
#include <gtest/gtest.h>

namespace {

using platform::AccelEntry;
using platform::user::AccelKey;
using platform::user::matchAccelerator;

// The editor's table: three characters, five virtual keys.
const std::vector<AccelEntry> kTable = {
    {FNOINVERT, 26, 200},
    {FNOINVERT, 3, 201},
    {FNOINVERT, 22, 202},
    {FVIRTKEY | FCONTROL | FNOINVERT, VK_INSERT, 201},
    {FVIRTKEY | FSHIFT | FNOINVERT, VK_INSERT, 202},
    {FVIRTKEY | FNOINVERT, VK_F3, 301},
    {FVIRTKEY | FSHIFT, VK_F4, 801},
    {FVIRTKEY | FSHIFT, VK_F5, 800},
    {FVIRTKEY | FALT, 'X', 105},
    {FALT, 'q', 106},
};

// Each row sends one message through the whole table, so a wrong entry that matches first shows up
// as its command. The key's fields are message, code, shift, control and alt: {WM_KEYDOWN,
// VK_INSERT, false, true} is Ctrl+Insert and gives 201, and with shift held as well neither Insert
// entry fits.
TEST(AccelMatch, TableOfKeys) {
    struct Case {
        const char* name;
        AccelKey key;
        int command;  // -1: no match
    };
    // Character entries do not ask about Control: code 3 gives 201 with it held, though the entry
    // has no FCONTROL. Alt does count for them, as the two 'q' rows show. For virtual keys the
    // modifiers must be exactly the flagged ones.
    const Case cases[] = {
        {"ctrl-z-as-character", {WM_CHAR, 26}, 200},
        {"ctrl-c-as-character", {WM_CHAR, 3, false, true}, 201},
        {"plain-z-is-not-ctrl-z", {WM_CHAR, 'z'}, -1},
        {"character-entry-ignores-keydown-of-same-code", {WM_KEYDOWN, 26, false, true}, -1},
        {"ctrl-insert", {WM_KEYDOWN, VK_INSERT, false, true}, 201},
        {"shift-insert", {WM_KEYDOWN, VK_INSERT, true}, 202},
        {"insert-alone", {WM_KEYDOWN, VK_INSERT}, -1},
        {"ctrl-shift-insert-is-neither", {WM_KEYDOWN, VK_INSERT, true, true}, -1},
        {"f3", {WM_KEYDOWN, VK_F3}, 301},
        {"shift-f3-has-no-entry", {WM_KEYDOWN, VK_F3, true}, -1},
        {"ctrl-f3-has-no-entry", {WM_KEYDOWN, VK_F3, false, true}, -1},
        {"shift-f4", {WM_KEYDOWN, VK_F4, true}, 801},
        {"f4-without-shift", {WM_KEYDOWN, VK_F4}, -1},
        {"alt-shift-f4-is-not-shift-f4", {WM_SYSKEYDOWN, VK_F4, true, false, true}, -1},
        {"shift-f5", {WM_KEYDOWN, VK_F5, true}, 800},
        {"alt-x-as-syskeydown", {WM_SYSKEYDOWN, 'X', false, false, true}, 105},
        {"x-without-alt", {WM_KEYDOWN, 'X'}, -1},
        {"alt-q-character-through-syschar", {WM_SYSCHAR, 'q', false, false, true}, 106},
        {"q-character-without-alt", {WM_CHAR, 'q'}, -1},
        {"key-up-never-matches", {WM_KEYUP, VK_F3}, -1},
        {"virtual-key-does-not-match-char-message", {WM_CHAR, VK_F3}, -1},
    };
    for (const Case& c : cases) {
        auto e = matchAccelerator(kTable, c.key);
        // The command is widened to int so that -1 cannot be mistaken for a real command number.
        EXPECT_EQ(e ? int(e->command) : -1, c.command) << c.name;
    }
}

TEST(AccelMatch, BadHandlesAndMessagesTranslateNothing) {
    MSG msg{};
    msg.message = WM_CHAR;
    msg.wParam = 26;
    // TranslateAccelerator tests the table, the message pointer and the window before it reads the
    // message, so the null pointer in the second call is not followed.
    EXPECT_EQ(TranslateAccelerator(HWND(), HACCEL(), &msg), 0);
    EXPECT_EQ(TranslateAccelerator(HWND(), HACCEL(WORD(0x7777)), nullptr), 0);
    // An unknown name and a null name both give the null handle, which is what a caller has to
    // test for.
    EXPECT_EQ(LoadAccelerators(HINSTANCE(), "NoSuchTable"), HACCEL());
    EXPECT_EQ(LoadAccelerators(HINSTANCE(), nullptr), HACCEL());
}

}  // namespace
