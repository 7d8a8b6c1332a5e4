// Message boxes answered by keys and clicks, laid out around their text, with their owner.

#include "platform/user/dialog_test_support.h"

namespace platform::user::test {
namespace {

// Runs MessageBox itself and answers each box from inside its modal loop, since the call does not
// return while the box is open. The show helper installs an idle handler that numbers its calls as
// steps and passes them to the test's lambda, which presses keys, clicks, measures or ends the
// box. The tests check the identifier returned, the geometry, the state of the owner, the beep and
// the label's text. A result of -2 or -3 marks a box that was not answered as planned.
class MessageBoxTest : public ::testing::Test, public DialogFixture {
protected:
    // Shows a box; answer(step, box) acts on it each time its loop is idle.
    int show(HWND owner, const char* text, UINT style,
             const std::function<void(int, HWND)>& answer) {
        // Captured by reference, which works because the handler is used only while this call is
        // running.
        int count = 0;
        setModalIdleHandler([&](HWND box) {
            // Steps 1 to 20 go to the test; the next one records a failure and ends the box, so a
            // wrong answer cannot hang the run.
            if (++count > 20) {
                ADD_FAILURE() << "the message box did not end";
                EndDialog(box, -2);
                return;
            }
            answer(count, box);
        });
        int r = MessageBox(owner, text, "Caption", style);
        // The handler refers to this call's locals, so it must be removed before they go out of
        // scope.
        setModalIdleHandler(nullptr);
        return r;
    }
    int answerWithKeys(UINT style, std::vector<std::string> keys) {
        return show(HWND(), "Question", style, [&](int step, HWND box) {
            // One key is sent per idle step, so the box settles between keys. Steps count from 1:
            // {"Tab", "Enter"} sends Tab on step 1 and Enter on step 2, and a box still open on
            // step 3 ends with -3.
            if (size_t(step) <= keys.size())
                session.press(keys[size_t(step) - 1]);
            else
                EndDialog(box, -3);
        });
    }
    // Compares the whole text, ampersand included, and gives a null handle if no child has it.
    static HWND buttonWithText(HWND box, const std::string& text) {
        for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
            if (textOf(c) == text)
                return c;
        return HWND();
    }
};

TEST_F(MessageBoxTest, KeysAnswerAsTheButtonsSay) {
    struct Case {
        const char* name;
        UINT style;
        std::vector<std::string> keys;
        int expected;
    };
    // Escape answers a box with only OK by IDOK, but does nothing to Yes and No, so that case
    // needs a second key. In the Tab case the focus moves from OK to Cancel before Enter presses
    // it.
    const std::vector<Case> cases = {
        {"ok-enter", MB_OK, {"Enter"}, IDOK},
        {"ok-escape", MB_OK | MB_ICONEXCLAMATION, {"Escape"}, IDOK},
        {"okcancel-escape", MB_OKCANCEL, {"Escape"}, IDCANCEL},
        {"okcancel-tab-enter", MB_OKCANCEL, {"Tab", "Enter"}, IDCANCEL},
        {"yesno-n", MB_YESNO | MB_ICONQUESTION, {"n"}, IDNO},
        {"yesno-alt-y", MB_YESNO, {"Alt+Y"}, IDYES},
        {"yesno-escape-does-nothing", MB_YESNO, {"Escape", "y"}, IDYES},
        {"yesnocancel-default-2", MB_YESNOCANCEL | MB_DEFBUTTON2, {"Enter"}, IDNO},
        {"yesnocancel-escape", MB_YESNOCANCEL, {"Escape"}, IDCANCEL},
        {"abort-retry-ignore-i", MB_ABORTRETRYIGNORE, {"i"}, IDIGNORE},
        {"retrycancel-enter", MB_RETRYCANCEL, {"Enter"}, IDRETRY},
    };
    for (const Case& c : cases) {
        // Names the failing case, as the expectation below is shared by all of them.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(answerWithKeys(c.style, c.keys), c.expected);
    }
}

TEST_F(MessageBoxTest, ClickingAButtonAnswersWithIt) {
    for (auto [text, id] :
         {std::pair{"&Yes", IDYES}, std::pair{"&No", IDNO}, std::pair{"Cancel", IDCANCEL}}) {
        // clang does not yet let a lambda capture a structured binding.
        const char* label = text;
        SCOPED_TRACE(label);
        int r = show(HWND(), "Save?", MB_YESNOCANCEL | MB_ICONQUESTION, [&](int step, HWND box) {
            // One click should be enough. A box still open at step 2 ends with -3, which equals
            // none of the expected identifiers.
            if (step == 1)
                session.click(buttonWithText(box, label), POINT{5, 5});
            else
                EndDialog(box, -3);
        });
        EXPECT_EQ(r, id);
    }
}

TEST_F(MessageBoxTest, TheBoxFitsItsLinesAndTheOwnerIsDisabledMeanwhile) {
    HWND owner = makeOwner(100, 100, 600, 500);
    // The rectangle, the caption and the owner's state are read inside the handler, because the
    // box is gone once show returns.
    auto measure = [&](const char* text, UINT style, BOOL* ownerEnabled) {
        RECT rc{};
        std::string caption;
        show(owner, text, style, [&](int, HWND box) {
            GetWindowRect(box, &rc);
            caption = textOf(box);
            if (ownerEnabled)
                *ownerEnabled = IsWindowEnabled(owner);
            EndDialog(box, IDOK);
        });
        EXPECT_EQ(caption, "Caption");
        return rc;
    };
    // Starts as TRUE so that the check fails if the handler never runs.
    BOOL enabledDuring = TRUE;
    RECT one = measure("File error:", MB_OK, &enabledDuring);
    RECT three = measure("File error:\n/tmp/x.bin\nThe disk is full", MB_OK, nullptr);
    RECT wide = measure("A much longer line of text that needs a wider box than the others", MB_OK,
                        nullptr);
    EXPECT_FALSE(enabledDuring);
    // The owner must be usable again after the last box has closed.
    EXPECT_TRUE(IsWindowEnabled(owner));
    // Both boxes have the same frame and buttons, so the difference comes from the extra lines
    // alone.
    const int lineGrowth = (three.bottom - three.top) - (one.bottom - one.top);
    EXPECT_GT(lineGrowth, 0);
    EXPECT_GT(wide.right - wide.left, one.right - one.left);
    // Centred on the owner.
    RECT o;
    GetWindowRect(owner, &o);
    // One pixel of slack covers the halves lost to integer division, both in placing the box and
    // in finding the centres here.
    EXPECT_NEAR((one.left + one.right) / 2, (o.left + o.right) / 2, 1);
    EXPECT_NEAR((one.top + one.bottom) / 2, (o.top + o.bottom) / 2, 1);
}

// Whatever the text, every button and the whole text lie inside the box's client area, and the
// box is no larger than the screen (text taller than the screen loses its last lines).
TEST_F(MessageBoxTest, NothingIsCutAtAnyTextLength) {
    // Has no space to wrap at, so breakLongWords must cut it into many lines.
    const std::string path(5000, 'p');
    struct Row {
        const char* name;
        std::string text;
        UINT style;
    } rows[] = {
        {"one word", "Not found", MB_ICONINFORMATION},
        {"three lines", "File error:\n/tmp/x.bin\nThe file not found", MB_ICONEXCLAMATION},
        {"no icon", "File error:\n/tmp/x.bin\nThe file not found", MB_OK},
        {"three buttons", "File x has been changed.\nSave changes to disk?",
         MB_ICONQUESTION | MB_YESNOCANCEL},
        {"a path wider than the screen", "File error:\n/" + path + "\nThe disk is full",
         MB_ICONEXCLAMATION},
        {"a long sentence",
         std::string(60, 'w') + " " + std::string(300, 'x') + " " + std::string(40, 'y'),
         MB_OKCANCEL},
    };
    // Without an owner the box is centred on the screen, so its edges are checked against the
    // screen's.
    const SIZE screen = session.host().screenSize();
    for (const Row& row : rows) {
        show(HWND(), row.text.c_str(), row.style, [&](int, HWND box) {
            RECT wr, client;
            GetWindowRect(box, &wr);
            GetClientRect(box, &client);
            EXPECT_LE(wr.right - wr.left, screen.cx) << row.name;
            EXPECT_GE(wr.left, 0) << row.name;
            EXPECT_LE(wr.right, screen.cx) << row.name;
            EXPECT_GE(wr.top, 0) << row.name;
            EXPECT_LE(wr.bottom, screen.cy) << row.name;
            int buttons = 0;
            for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
                RECT rc;
                GetWindowRect(c, &rc);
                // Children report screen coordinates; both corners are converted so they can be
                // held against the client area.
                POINT tl{rc.left, rc.top}, br{rc.right, rc.bottom};
                ScreenToClient(box, &tl);
                ScreenToClient(box, &br);
                EXPECT_TRUE(tl.x >= 0 && tl.y >= 0 && br.x <= client.right && br.y <= client.bottom)
                    << row.name << ": \"" << textOf(c).substr(0, 20) << "\" at (" << tl.x << ", "
                    << tl.y << ")-(" << br.x << ", " << br.y << ") in a client area of "
                    << client.right << " x " << client.bottom;
                char cls[16] = "";
                GetClassName(c, cls, sizeof cls);
                // The comparison adds 1 for a button and 0 for the label.
                buttons += std::string(cls) == "BUTTON";
            }
            EXPECT_GT(buttons, 0) << row.name;
            // The path's characters are all shown, in lines, and the cause line after them.
            HWND label = GetWindow(box, GW_CHILD);
            // One extra character leaves room for the terminator, and resizing to the count
            // returned drops it again.
            std::string shown(size_t(GetWindowTextLength(label)) + 1, '\0');
            shown.resize(size_t(GetWindowText(label, shown.data(), int(shown.size()))));
            // Line breaks are removed from both texts because the box adds its own: "abc\nd" shown
            // for "ab\ncd" still counts as equal, while a lost or reordered character does not.
            std::string joined;
            for (char ch : shown)
                if (ch != '\n')
                    joined += ch;
            std::string want;
            for (char ch : row.text)
                if (ch != '\n')
                    want += ch;
            EXPECT_EQ(joined, want) << row.name;
            // Everything is checked on the first step, so the box ends at once.
            EndDialog(box, IDOK);
        });
    }
}

TEST_F(MessageBoxTest, WorksWithoutAnyWindowAndBeepsWithItsIcon) {
    // Clears beeps left by earlier boxes, so the first one recorded belongs to this box.
    session.host().clearBeeps();
    EXPECT_EQ(answerWithKeys(MB_ICONEXCLAMATION, {"Enter"}), IDOK);
    ASSERT_FALSE(session.beeps().empty());
    // MessageBeep receives only the icon bits of the style, which here are the whole style.
    EXPECT_EQ(session.beeps().front(), UINT(MB_ICONEXCLAMATION));
}

TEST_F(MessageBoxTest, TheTextIsShownAsGivenWithItsAmpersands) {
    std::string shown;
    show(HWND(), "R&D.bin\nline two", MB_OK, [&](int, HWND box) {
        // The label is found by the identifier 0xFFFF that layOut gives it, so the test does not
        // depend on the order of the children.
        for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
            if (GetDlgCtrlID(c) == 0xFFFF)
                shown = textOf(c);
        EndDialog(box, IDOK);
    });
    EXPECT_EQ(shown, "R&D.bin\nline two");
}

}  // namespace
}  // namespace platform::user::test
