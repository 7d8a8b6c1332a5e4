// The edit control as a user types into it: notifications and their order, ES_UPPERCASE,
// selection and its packing, the length limit, the clipboard keys, the mouse.

#include "platform/user/clipboard.h"
#include "platform/kernel/global_memory.h"
#include "platform/user/dialog_test_support.h"

// std
#include <cstring>

namespace platform::user::test {
namespace {

// Drives real edit controls in a modal dialog, built from the script below, with typed keys, mouse
// input and messages, and compares the text, selection and notifications that result. The dialog
// calls back in numbered steps. Step 1 prepares a field and queues input, and a later step reads
// the outcome once that input has been handled. The dialog is gone when runModal returns, so most
// tests copy what they need into locals before EndDialog and check it afterwards. Field 101
// scrolls, 301 also capitalises, and 401 is narrow and does not scroll.
const char* const kScript = R"(
300 DIALOG 10, 10, 200, 80
STYLE WS_POPUP | WS_CAPTION | DS_MODALFRAME
CAPTION "Edits"
FONT 8, "MS Sans Serif"
BEGIN
    EDITTEXT 101, 4, 4, 190, 12, ES_AUTOHSCROLL
    EDITTEXT 301, 4, 20, 190, 12, ES_AUTOHSCROLL | ES_UPPERCASE
    EDITTEXT 401, 4, 36, 30, 12
    DEFPUSHBUTTON "OK", IDOK, 4, 60, 40, 14
END
)";

class EditTest : public ::testing::Test, public DialogFixture {
protected:
    EditTest() : DialogFixture(kScript) {}

    // Runs the dialog: setup(dialog) once it is idle, then check(dialog) when the input setup
    // queued has been handled.
    void run(const std::function<void(HWND)>& setup, const std::function<void(HWND)>& check) {
        // Step 1 only queues input; nothing it typed has reached the control yet. The next step
        // checks and ends the dialog, so setup and check each run once.
        runModal(MAKEINTRESOURCE(300), makeOwner(), [&](int step, HWND dialog) {
            if (step == 1) {
                setup(dialog);
            } else {
                check(dialog);
                EndDialog(dialog, IDOK);
            }
        });
    }

    // Dark pixels drawn in a control's client area, from its backing store.
    int inkIn(HWND control) {
        // The caret's inverted pixels are not text.
        HideCaret(control);
        RECT rc;
        GetClientRect(control, &rc);
        int ink = 0;
        for (int y = 0; y < rc.bottom; ++y)
            for (int x = 0; x < rc.right; ++x) {
                COLORREF c = session.backingPixel(control, POINT{x, y});
                // A pixel counts as dark when its channels average below 128. Black sums to 0 and
                // counts, while mid grey (128, 128, 128) sums to exactly 384 and does not.
                if (GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 128)
                    ++ink;
            }
        // Hide and show calls on a caret are counted, so each HideCaret needs its own ShowCaret or
        // the caret stays invisible.
        ShowCaret(control);
        return ink;
    }

    // EM_GETSEL answers with both ends in one value: a selection from 1 to 3 comes back as
    // 0x00030001. The ends are byte offsets into the text.
    static std::pair<int, int> selectionOf(HWND edit) {
        LRESULT r = SendMessage(edit, EM_GETSEL, 0, 0);
        return {LOWORD(r), HIWORD(r)};
    }

    // Gives "<closed>" when the clipboard can't be opened, so a failed check can be told from a
    // clipboard without text, which gives an empty string.
    static std::string clipboardText() {
        std::string text;
        if (!OpenClipboard(HWND()))
            return "<closed>";
        if (HGLOBAL block = GetClipboardData(CF_TEXT)) {
            const char* p = static_cast<const char*>(GlobalLock(block));
            // The length is bounded by the block's size because a block may be larger than its
            // string, or end without a terminator. The clipboard owns the block, so it is unlocked
            // here but not freed.
            text = p ? std::string(p, strnlen(p, GlobalSize(block))) : "";
            GlobalUnlock(block);
        }
        CloseClipboard();
        return text;
    }
};

TEST_F(EditTest, TypingSendsUpdateBeforeTheTextShowsAndChangeAfter) {
    // A snapshot taken while the notification is being handled. Reading the field after typing
    // would show only its final state and hide the difference between the two codes.
    struct Seen {
        WORD code;
        std::string text;
        int ink;
    };
    std::vector<Seen> seen;
    HWND edit;
    handler = [&](HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<BOOL> {
        // The control's id is in the low word of wParam and the notification code in the high word
        // of lParam.
        if (message == WM_COMMAND && LOWORD(wParam) == 101 &&
            (HIWORD(lParam) == EN_UPDATE || HIWORD(lParam) == EN_CHANGE))
            seen.push_back(Seen{HIWORD(lParam), textOf(GetDlgItem(dialog, 101)),
                                inkIn(GetDlgItem(dialog, 101))});
        return std::nullopt;
    };
    run(
        [&](HWND dialog) {
            edit = GetDlgItem(dialog, 101);
            // Drops what the field sent before the typing, so that exactly two entries are
            // expected below.
            seen.clear();
            // No SetFocus is needed: 101 is the first field in the script and has the focus when
            // the dialog opens.
            session.type("W");
        },
        [&](HWND) {});
    // An ASSERT, because the lines below index both entries.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].code, EN_UPDATE);
    EXPECT_EQ(seen[0].text, "W");
    EXPECT_EQ(seen[0].ink, 0);  // not shown yet
    EXPECT_EQ(seen[1].code, EN_CHANGE);
    EXPECT_GT(seen[1].ink, 0);
}

TEST_F(EditTest, SetWindowTextNotifiesInsideTheCallEvenForTheSameText) {
    run(
        [&](HWND dialog) {
            HWND edit = GetDlgItem(dialog, 101);
            // The second pass writes the text the field already holds, and must still produce both
            // notifications.
            for (const char* text : {"xy", "xy"}) {
                notes.clear();
                SetWindowText(edit, text);
                // Checked straight after the call with no return to the message loop, so posted
                // notifications would not be there yet.
                EXPECT_EQ(codesOf(101), (std::vector<WORD>{EN_UPDATE, EN_CHANGE}));
            }
            // Text set by the program does not count as an edit by the user, and it leaves the
            // caret at the start.
            EXPECT_EQ(SendMessage(edit, EM_GETMODIFY, 0, 0), FALSE);
            EXPECT_EQ(selectionOf(edit), (std::pair<int, int>{0, 0}));
        },
        [](HWND) {});
}

TEST_F(EditTest, UppercaseFieldTurnsTypedLettersIntoCapitals) {
    std::string text;
    run(
        [&](HWND dialog) {
            SetFocus(GetDlgItem(dialog, 301));
            // The accented letter is two bytes in UTF-8, C3 A9, and its capital is C3 89. The
            // digit and the dash must pass through unchanged.
            session.type("ab1-\xC3\xA9");  // é
        },
        [&](HWND dialog) { text = textOf(GetDlgItem(dialog, 301)); });
    EXPECT_EQ(text, "AB1-\xC3\x89");  // É
}

TEST_F(EditTest, SelectionIsPackedStartLowEndHigh) {
    run(
        [&](HWND dialog) {
            HWND edit = GetDlgItem(dialog, 101);
            SetWindowText(edit, "hello");
            struct Case {
                const char* name;
                WORD start, end;
                std::pair<int, int> expected;
            };
            // Against "hello", reversed ends are sorted (4, 2 gives 2, 4), an end of 0xFFFF means
            // the text's end, 5, and ends beyond the text are pulled back to 5.
            const Case cases[] = {
                {"range", 1, 3, {1, 3}},        {"reversed", 4, 2, {2, 4}},
                {"caret", 2, 2, {2, 2}},        {"to-the-end", 0, 0xFFFF, {0, 5}},
                {"past-the-end", 7, 9, {5, 5}},
            };
            for (const Case& c : cases) {
                SCOPED_TRACE(c.name);
                // Both ends travel in lParam, start in the low word, and wParam stays 0.
                EXPECT_TRUE(SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(c.start, c.end)));
                EXPECT_EQ(selectionOf(edit), c.expected);
            }
            // Start -1 drops the selection and keeps the caret.
            SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(1, 4));
            // 0xFFFF is -1 in 16 bits. The selection 1 to 4 collapses to its end, 4, where the
            // caret was.
            SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(0xFFFF, 0));
            EXPECT_EQ(selectionOf(edit), (std::pair<int, int>{4, 4}));
            // Positions never split a character.
            SetWindowText(edit, "a\xC3\xA9z");
            // The accented letter fills bytes 1 and 2, so position 2 lies in its middle and moves
            // back to 1.
            SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(2, 2));
            EXPECT_EQ(selectionOf(edit), (std::pair<int, int>{1, 1}));
        },
        [](HWND) {});
}

TEST_F(EditTest, KeysMoveSelectAndDelete) {
    struct Case {
        const char* name;
        std::vector<std::string> keys;
        std::string text;
        std::pair<int, int> selection;
    };
    // Each case starts from "hello" with the caret at 5. In select-and-type, two Shift+Right
    // select "he", and J without Shift types a small j over it, leaving "jllo" with the caret at
    // 1.
    const std::vector<Case> cases = {
        {"shift-left-twice", {"Shift+Left", "Shift+Left"}, "hello", {3, 5}},
        {"home-shift-end", {"Home", "Shift+End"}, "hello", {0, 5}},
        {"backspace", {"Backspace"}, "hell", {4, 4}},
        {"home-delete", {"Home", "Delete"}, "ello", {0, 0}},
        {"select-and-type", {"Home", "Shift+Right", "Shift+Right", "J"}, "jllo", {1, 1}},
        {"ctrl-left", {"Ctrl+Left"}, "hello", {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text;
        std::pair<int, int> selection;
        size_t next = 0;
        runModal(MAKEINTRESOURCE(300), makeOwner(), [&](int step, HWND dialog) {
            HWND edit = GetDlgItem(dialog, 101);
            if (step == 1) {
                SetWindowText(edit, "hello");
                // Setting the text puts the caret at 0, so it is moved to the end explicitly. Step
                // 1 then goes on to press the first key.
                SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(5, 5));
            }
            // One key per step, so each is handled before the next is sent. With two keys, steps 1
            // and 2 press them and step 3 reads the result.
            if (next < c.keys.size()) {
                session.press(c.keys[next++]);
                return;
            }
            text = textOf(edit);
            selection = selectionOf(edit);
            EndDialog(dialog, IDOK);
        });
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(selection, c.selection);
    }
}

TEST_F(EditTest, AHandlerMayRewriteTheTextAndCaretInsideUpdate) {
    // As a hexadecimal field does: a third digit gets a separator in front of it.
    handler = [&](HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<BOOL> {
        if (message == WM_COMMAND && LOWORD(wParam) == 301 && HIWORD(lParam) == EN_UPDATE) {
            std::string t = textOf(GetDlgItem(dialog, 301));
            // The size test also ends the recursion. "414" becomes "41 4", and the nested
            // EN_UPDATE that this causes sees four characters and changes nothing.
            if (t.size() == 3 && t[2] != ' ') {
                t.insert(2, " ");
                SetDlgItemText(dialog, 301, t.c_str());
                // The rewrite has put the caret at 0. Without this, the next digit would go in
                // front of the text.
                SendDlgItemMessage(dialog, 301, EM_SETSEL, 0, MAKELPARAM(4, 4));
            }
        }
        return std::nullopt;
    };
    std::string text;
    std::pair<int, int> selection;
    std::vector<WORD> codes;
    run(
        [&](HWND dialog) {
            SetFocus(GetDlgItem(dialog, 301));
            session.type("414");
        },
        [&](HWND dialog) {
            text = textOf(GetDlgItem(dialog, 301));
            selection = selectionOf(GetDlgItem(dialog, 301));
        });
    EXPECT_EQ(text, "41 4");
    EXPECT_EQ(selection, (std::pair<int, int>{4, 4}));
    // The rewrite's own notifications come inside the outer EN_UPDATE, the outer EN_CHANGE last.
    std::vector<WORD> all;
    // Leaves out other notifications from the field, such as those for focus, which would disturb
    // the order compared below.
    for (WORD code : codesOf(301))
        if (code == EN_UPDATE || code == EN_CHANGE)
            all.push_back(code);
    // Guards the step back of four from the end. The first two digits add pairs of their own, so
    // only the last four entries belong to the third digit.
    ASSERT_GE(all.size(), 4u);
    EXPECT_EQ(std::vector<WORD>(all.end() - 4, all.end()),
              (std::vector<WORD>{EN_UPDATE, EN_UPDATE, EN_CHANGE, EN_CHANGE}));
}

TEST_F(EditTest, TheLimitCutsTypingAndPastingAndSaysSo) {
    std::string typed, pasted;
    size_t maxTextNotes = 0;
    runModal(MAKEINTRESOURCE(300), makeOwner(), [&](int step, HWND dialog) {
        HWND edit = GetDlgItem(dialog, 101);
        switch (step) {
            case 1:
                SendMessage(edit, EM_LIMITTEXT, 3, 0);
                // The limit of 3 lets "abc" in and refuses the d, which accounts for the single
                // EN_MAXTEXT.
                session.type("abcd");
                break;
            case 2:
                typed = textOf(edit);
                // Counted before the paste, which could add a notification of its own.
                maxTextNotes =
                    size_t(std::count(notes.begin(), notes.end(), Note{dialog, 101, EN_MAXTEXT}));
                // Selects the "c". Pasting over it frees one place under the limit, so only the x
                // of "xyz" fits and the text becomes "abx".
                SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(2, 3));
                if (OpenClipboard(HWND())) {
                    EmptyClipboard();
                    // Three letters and the terminator. Once SetClipboardData has taken the block
                    // it belongs to the clipboard, so the test does not free it.
                    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 4);
                    std::memcpy(GlobalLock(block), "xyz", 4);
                    GlobalUnlock(block);
                    SetClipboardData(CF_TEXT, block);
                    CloseClipboard();
                }
                session.press("Ctrl+V");
                break;
            default:
                pasted = textOf(edit);
                EndDialog(dialog, IDOK);
        }
    });
    EXPECT_EQ(typed, "abc");
    EXPECT_EQ(maxTextNotes, 1u);
    EXPECT_EQ(pasted, "abx");
}

TEST_F(EditTest, ClipboardKeysCopyCutAndPaste) {
    const std::vector<std::string> keys = {"Home",   "Shift+End",   "Ctrl+C",       "End",
                                           "Ctrl+V", "Shift+Home",  "Shift+Delete", "Shift+Insert",
                                           "Home",   "Shift+Right", "Ctrl+Insert",  "End",
                                           "Ctrl+V", "Ctrl+A",      "Ctrl+X"};
    std::vector<std::string> texts;
    std::vector<std::string> clips;
    size_t next = 0;
    runModal(MAKEINTRESOURCE(300), makeOwner(), [&](int step, HWND dialog) {
        HWND edit = GetDlgItem(dialog, 101);
        if (step == 1)
            SetWindowText(edit, "hello");
        else {
            // The first record is made in step 2, after keys[0], so texts[i] and clips[i] show the
            // state just after keys[i].
            texts.push_back(textOf(edit));
            clips.push_back(clipboardText());
        }
        if (next < keys.size())
            session.press(keys[next++]);
        else
            EndDialog(dialog, IDOK);
    });
    // Step 1 records nothing and the last step records without pressing a key, so the counts
    // match. The indexes below rely on that.
    ASSERT_EQ(texts.size(), keys.size());
    EXPECT_EQ(clips[2], "hello");       // Ctrl+C
    EXPECT_EQ(texts[4], "hellohello");  // Ctrl+V
    EXPECT_EQ(texts[6], "");            // Shift+Delete cuts
    EXPECT_EQ(clips[6], "hellohello");
    EXPECT_EQ(texts[7], "hellohello");  // Shift+Insert pastes
    EXPECT_EQ(clips[10], "h");          // Ctrl+Insert copies
    EXPECT_EQ(texts[12], "hellohelloh");
    EXPECT_EQ(texts[14], "");  // Ctrl+A, Ctrl+X
    EXPECT_EQ(clips[14], "hellohelloh");
}

TEST_F(EditTest, DraggingSelectsAndDoubleClickSelectsAWord) {
    std::pair<int, int> dragged, word;
    runModal(MAKEINTRESOURCE(300), makeOwner(), [&](int step, HWND dialog) {
        HWND edit = GetDlgItem(dialog, 101);
        RECT rc;
        GetClientRect(edit, &rc);
        const int y = rc.bottom / 2;
        switch (step) {
            case 1:
                SetWindowText(edit, "one two three");
                // Runs from just inside the left edge to just inside the right one. The text is
                // shorter than the field, so the far end lies beyond it and all 13 characters are
                // selected.
                session.drag(session.onScreen(edit, {1, y}),
                             session.onScreen(edit, {rc.right - 2, y}));
                break;
            case 2: {
                dragged = selectionOf(edit);
                // The middle of "two": measured with the field's font.
                HDC dc = GetDC(edit);
                HFONT old = SelectObject(dc, HFONT(WORD(SendMessage(edit, WM_GETFONT, 0, 0))));
                SIZE before{0, 0};
                // The width up to the "w" places the double click inside "two" whatever font is in
                // use. The word covers 4 to 7, without the space after it.
                GetTextExtentPoint(dc, "one tw", 6, &before);
                // The field's font must be out of the device context before that is released.
                SelectObject(dc, old);
                ReleaseDC(edit, dc);
                session.doubleClick(session.onScreen(edit, {2 + before.cx, y}));
                break;
            }
            default:
                word = selectionOf(edit);
                EndDialog(dialog, IDOK);
        }
    });
    EXPECT_EQ(dragged, (std::pair<int, int>{0, 13}));
    EXPECT_EQ(word, (std::pair<int, int>{4, 7}));
}

TEST_F(EditTest, WithoutAutoScrollTextStopsAtTheEdge) {
    std::string text;
    bool maxText = false;
    RECT area{};
    int width = 0;
    run(
        [&](HWND dialog) {
            SetFocus(GetDlgItem(dialog, 401));
            // Thirty wide letters are far more than a field of 30 dialog units can hold.
            session.type("MMMMMMMMMMMMMMMMMMMMMMMMMMMMMM");
        },
        [&](HWND dialog) {
            HWND edit = GetDlgItem(dialog, 401);
            text = textOf(edit);
            maxText = std::count(notes.begin(), notes.end(), Note{dialog, 401, EN_MAXTEXT}) > 0;
            // The rectangle the control lays its text out in, which is the width the accepted
            // letters must fit.
            SendMessage(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&area));
            HDC dc = GetDC(edit);
            HFONT old = SelectObject(dc, HFONT(WORD(SendMessage(edit, WM_GETFONT, 0, 0))));
            SIZE size{0, 0};
            GetTextExtentPoint(dc, text.c_str(), int(text.size()), &size);
            width = size.cx;
            SelectObject(dc, old);
            ReleaseDC(edit, dc);
        });
    EXPECT_LT(text.size(), 30u);
    // A field that refused every letter would pass the other length and width checks, so some text
    // must have been accepted.
    EXPECT_FALSE(text.empty());
    EXPECT_TRUE(maxText);
    EXPECT_LE(width, area.right - area.left);
}

TEST_F(EditTest, AutoScrollKeepsTheCaretInView) {
    // Starts outside the field, so the test fails if no caret position is delivered.
    POINT caret{-1, -1};
    RECT rc{};
    run([&](HWND dialog) { session.type(std::string(80, 'x')); },
        [&](HWND dialog) {
            HWND edit = GetDlgItem(dialog, 101);
            GetClientRect(edit, &rc);
            // The position is relative to the window that owns the caret, here field 101, which
            // has the focus. That makes it comparable with the client rectangle.
            GetCaretPos(&caret);
            EXPECT_EQ(textOf(edit).size(), 80u);
        });
    EXPECT_GE(caret.x, 0);
    EXPECT_LT(caret.x, rc.right);
}

}  // namespace
}  // namespace platform::user::test
