// Dialogs as a user drives them: the keyboard (Tab, arrows in a group, Enter, Escape, mnemonics),
// modal runs with their owner, templates in dialog units, modeless dialogs.

#include "platform/user/dialog_test_support.h"

namespace platform::user::test {
namespace {

// A dialog like the program's find dialog: two labelled fields, a check box, a radio group,
// and the OK and Cancel buttons.
const char* const kScript = R"(
100 DIALOG 50, 82, 221, 106
STYLE DS_MODALFRAME | WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU
CAPTION "Find"
FONT 8, "MS Sans Serif"
BEGIN
    LTEXT "&Texto", -1, 5, 6, 23, 8
    EDITTEXT 101, 32, 4, 184, 12, ES_AUTOHSCROLL
    LTEXT "&Hex:", -1, 5, 28, 23, 8
    EDITTEXT 301, 32, 26, 184, 12, ES_AUTOHSCROLL | ES_UPPERCASE
    AUTOCHECKBOX "Mayusculas/minusculas", 102, 5, 54, 89, 10, WS_GROUP
    GROUPBOX "Direccion", -1, 102, 46, 85, 30, WS_GROUP
    AUTORADIOBUTTON "&Arriba", 104, 107, 57, 29, 10, WS_GROUP
    AUTORADIOBUTTON "a&bajo", 105, 142, 57, 38, 10, NOT WS_TABSTOP
    DEFPUSHBUTTON "Aceptar", IDOK, 62, 86, 40, 14, WS_GROUP
    PUSHBUTTON "Cancelar", IDCANCEL, 118, 86, 40, 14
END

200 DIALOG 90, 55, 108, 80
STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU
CAPTION "Options"
BEGIN
    GROUPBOX "modo", -1, 5, 8, 91, 40
    AUTORADIOBUTTON "Hexadecimal", 301, 11, 20, 74, 10, WS_GROUP
    AUTORADIOBUTTON "Decimal", 302, 11, 33, 74, 10, NOT WS_TABSTOP
    DEFPUSHBUTTON "Aceptar", IDOK, 9, 60, 40, 14, WS_GROUP
    PUSHBUTTON "Cancelar", IDCANCEL, 58, 60, 40, 14
END
)";

// Each test gets a fresh object, so the session, the notes and the handler start anew and the
// script is registered again.
class DialogTest : public ::testing::Test, public DialogFixture {
protected:
    DialogTest() : DialogFixture(kScript) {}

    // The radio group starts on "Arriba", as the find dialog's initialisation does.
    void checkFirstRadioOnInit() {
        handler = [](HWND dialog, UINT message, WPARAM, LPARAM) -> std::optional<BOOL> {
            if (message == WM_INITDIALOG)
                CheckRadioButton(dialog, 104, 105, 104);
            // No answer, so the recording procedure goes on to return TRUE for WM_INITDIALOG and
            // the dialog sets the initial focus itself.
            return std::nullopt;
        };
    }
};

// The focus is recorded before each key is pressed, so the first entry is where the dialog put it
// on opening. A key pressed in one step takes effect by the next.
TEST_F(DialogTest, TabAndShiftTabVisitTheTabStopsInOrderAndWrap) {
    checkFirstRadioOnInit();
    std::vector<int> visited;
    int result = runModal(MAKEINTRESOURCE(100), makeOwner(), [&](int step, HWND dialog) {
        visited.push_back(idOf(GetFocus()));
        if (step <= 6)
            session.press("Tab");
        else if (step == 7)
            session.press("Shift+Tab");
        else
            EndDialog(dialog, 7);
    });
    EXPECT_EQ(result, 7);
    // Six Tabs lead from 101 through the stops and back to 101; Shift+Tab then wraps backwards to
    // IDCANCEL. 105 is missing because the template takes WS_TABSTOP from it.
    EXPECT_EQ(visited, (std::vector<int>{101, 301, 102, 104, IDOK, IDCANCEL, 101, IDCANCEL}));
}

TEST_F(DialogTest, ArrowsMoveTheFocusAndTheCheckInsideARadioGroup) {
    checkFirstRadioOnInit();
    // 9 is no check state, so the expectations cannot pass if the second step never runs.
    UINT first = 9, second = 9;
    int focus = 0;
    runModal(MAKEINTRESOURCE(100), makeOwner(), [&](int step, HWND dialog) {
        if (step == 1) {
            SetFocus(GetDlgItem(dialog, 104));
            // Cleared after the focus is set, so that codesOf(105) holds only what the arrow key
            // caused.
            notes.clear();
            // Only queued here; the dialog's loop handles it after this step returns, which is why
            // the result is read in the next one.
            session.press("Right");
        } else {
            first = IsDlgButtonChecked(dialog, 104);
            second = IsDlgButtonChecked(dialog, 105);
            focus = idOf(GetFocus());
            EndDialog(dialog, IDCANCEL);
        }
    });
    EXPECT_EQ(focus, 105);
    EXPECT_EQ(first, 0u);
    EXPECT_EQ(second, 1u);
    // Exactly one click notification: moving by arrow tells the dialog about the new choice once.
    EXPECT_EQ(codesOf(105), std::vector<WORD>{BN_CLICKED});
}

TEST_F(DialogTest, AClickOnARadioButtonInsideAGroupBoxReachesTheButton) {
    checkFirstRadioOnInit();
    UINT second = 9;
    runModal(MAKEINTRESOURCE(100), makeOwner(), [&](int step, HWND dialog) {
        if (step == 1) {
            // The group box lies over the buttons in the Z order; they show through it, and
            // it lets clicks through to them.
            RECT rc;
            GetClientRect(GetDlgItem(dialog, 105), &rc);
            // Counts the pixels in the text colour over the whole button, which shows that its
            // label and mark were not painted over.
            int nDark = 0;
            for (int x = 0; x < rc.right; ++x)
                for (int y = 0; y < rc.bottom; ++y)
                    nDark += session.pixel(GetDlgItem(dialog, 105), POINT{x, y}) ==
                             GetSysColor(COLOR_WINDOWTEXT);
            EXPECT_GT(nDark, 10) << "the radio button is hidden";
            // The press is hit-tested when the loop takes it from the queue, so the check is read
            // one step later.
            session.click(GetDlgItem(dialog, 105), POINT{3, rc.bottom / 2});
        } else {
            second = IsDlgButtonChecked(dialog, 105);
            EndDialog(dialog, IDCANCEL);
        }
    });
    EXPECT_EQ(second, 1u);
}

TEST_F(DialogTest, EnterPressesTheDefaultButtonAndEscapeCancels) {
    struct Case {
        const char* name;
        const char* keys;
        int expected;
    };
    // From 101, four Tabs reach IDOK and five reach IDCANCEL. Enter there must press the focused
    // Cancel, not the template's default button.
    const Case cases[] = {
        {"enter-in-field", "Enter", IDOK},
        {"escape", "Escape", IDCANCEL},
        {"enter-on-cancel", "Tab Tab Tab Tab Tab Enter", IDCANCEL},
        {"space-on-ok", "Tab Tab Tab Tab Space", IDOK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        checkFirstRadioOnInit();
        // One chord is pressed per idle. A dialog still open after the last chord returns -3,
        // which matches none of the expected values.
        EXPECT_EQ(runModalKeys(MAKEINTRESOURCE(100), makeOwner(), c.keys), c.expected);
    }
}

TEST_F(DialogTest, EnterDoesNothingWhileTheDefaultButtonIsDisabled) {
    handler = [](HWND dialog, UINT message, WPARAM, LPARAM) -> std::optional<BOOL> {
        if (message == WM_INITDIALOG)
            EnableWindow(GetDlgItem(dialog, IDOK), FALSE);
        return std::nullopt;
    };
    // Queued before the dialog exists. A key gets its window only when it is retrieved, so the
    // dialog's own loop takes this one, and it has been used up by the first idle.
    session.press("Enter");
    bool endedByEnter = true;
    int result = runModal(MAKEINTRESOURCE(100), makeOwner(), [&](int, HWND dialog) {
        // Reached only if the loop went idle, that is, if Enter did not end the run.
        endedByEnter = false;
        EndDialog(dialog, 42);
    });
    EXPECT_FALSE(endedByEnter);
    EXPECT_EQ(result, 42);
    // The disabled button must not send a click notification either.
    EXPECT_TRUE(codesOf(IDOK).empty());
}

TEST_F(DialogTest, MnemonicsMoveToTheLabelledFieldOrPressTheButton) {
    checkFirstRadioOnInit();
    std::string typedInText;
    int afterAltH = 0, afterB = 0;
    UINT bajoChecked = 0;
    runModal(MAKEINTRESOURCE(100), makeOwner(), [&](int step, HWND dialog) {
        switch (step) {
            case 1:
                // In an edit field a plain letter is text; Alt+letter is the mnemonic.
                session.type("b");
                // The mnemonic belongs to the "&Hex:" label, which takes no focus itself; the
                // focus goes to the field after it, 301.
                session.press("Alt+H");
                break;
            case 2:
                afterAltH = idOf(GetFocus());
                typedInText = textOf(GetDlgItem(dialog, 101));
                SetFocus(GetDlgItem(dialog, 102));  // a check box does not want characters
                // The same letter that was text in the edit field now acts as the mnemonic of
                // "a&bajo", which both focuses and checks 105.
                session.type("b");
                break;
            default:
                afterB = idOf(GetFocus());
                bajoChecked = IsDlgButtonChecked(dialog, 105);
                EndDialog(dialog, IDCANCEL);
        }
    });
    EXPECT_EQ(typedInText, "b");
    EXPECT_EQ(afterAltH, 301);
    EXPECT_EQ(afterB, 105);
    EXPECT_EQ(bajoChecked, 1u);
}

// If the close command did nothing, the loop would go idle a second time and the result would be
// 99.
TEST_F(DialogTest, TheCloseCommandCancels) {
    int result = runModal(MAKEINTRESOURCE(100), makeOwner(), [&](int step, HWND dialog) {
        if (step == 1)
            PostMessage(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
        else
            EndDialog(dialog, 99);
    });
    EXPECT_EQ(result, IDCANCEL);
}

TEST_F(DialogTest, AModalRunDisablesItsOwnerAndShowsAsATransientDialog) {
    HWND owner = makeOwner();
    BOOL enabledDuring = TRUE;
    SurfaceDesc desc;
    bool shown = false;
    runModal(MAKEINTRESOURCE(100), owner, [&](int, HWND dialog) {
        enabledDuring = IsWindowEnabled(owner);
        // Copied while the dialog is still up, because the surface is looked up through its
        // window. Without a surface, shown stays false and the test fails.
        if (const auto* s = session.host().surface(surfaceOf(dialog))) {
            desc = s->desc;
            shown = s->shown;
        }
        EndDialog(dialog, IDOK);
    });
    EXPECT_FALSE(enabledDuring);
    // The run must enable the owner again before it returns.
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_TRUE(shown);
    EXPECT_EQ(desc.kind, SurfaceKind::Dialog);
    EXPECT_EQ(desc.owner, surfaceOf(owner));
    EXPECT_EQ(desc.title, "Find");
}

// A message box a modal dialog shows, owned by the dialog's disabled owner, hands the
// activation back to the dialog when it closes, not to the owner that takes no input.
TEST_F(DialogTest, ABoxOverADisabledOwnerGivesTheActivationBackToTheDialog) {
    HWND owner = makeOwner();
    HWND activeAfter = HWND(), theDialog = HWND();
    runModal(MAKEINTRESOURCE(100), owner, [&](int step, HWND dialog) {
        if (step == 1) {
            theDialog = dialog;
            // The box's own modal loop is idle as well: the first idle there answers it.
            session.press("Enter");
            // Returns only once the box's nested loop has taken the queued Enter, so the next line
            // sees the activation the closing box left behind.
            MessageBox(owner, "text", "caption", MB_OK);
            activeAfter = GetActiveWindow();
            // The dialog stays up until the next idle, so the activation is read while it can
            // still hold it.
            return;
        }
        EndDialog(dialog, IDOK);
    });
    EXPECT_EQ(activeAfter, theDialog);
}

// A global, because the hook is a plain function pointer and cannot capture a local of the test.
HWND g_mainWindow;
HWND mainWindow() {
    return g_mainWindow;
}

TEST_F(DialogTest, WithoutAParentTheMainWindowIsTheOwner) {
    g_mainWindow = makeOwner();
    SetModalOwnerHook(&mainWindow);
    BOOL enabledDuring = TRUE;
    HWND ownerOfDialog;
    // A dialog whose template is not WS_VISIBLE still shows when run modally.
    BOOL visible = FALSE;
    // The null parent is what makes the run ask the hook for an owner.
    runModal(MAKEINTRESOURCE(200), HWND(), [&](int, HWND dialog) {
        enabledDuring = IsWindowEnabled(g_mainWindow);
        ownerOfDialog = GetWindow(dialog, GW_OWNER);
        visible = IsWindowVisible(dialog);
        EndDialog(dialog, IDOK);
    });
    // Taken off again so that later tests do not get a window of this session as their owner.
    SetModalOwnerHook(nullptr);
    EXPECT_FALSE(enabledDuring);
    EXPECT_TRUE(IsWindowEnabled(g_mainWindow));
    EXPECT_EQ(ownerOfDialog, g_mainWindow);
    EXPECT_TRUE(visible);
}

TEST_F(DialogTest, ControlsArePlacedInDialogUnitsOfTheTemplateFont) {
    runModal(MAKEINTRESOURCE(100), makeOwner(), [&](int, HWND dialog) {
        HWND edit = GetDlgItem(dialog, 301);
        HFONT font = HFONT(WORD(SendMessage(edit, WM_GETFONT, 0, 0)));
        // A failed ASSERT leaves only this lambda, not the test; the dialog then stays open until
        // the idle limit in runModal ends it.
        ASSERT_TRUE(font);
        HDC dc = GetDC(dialog);
        // The metrics and the text extent below are those of the font selected in the DC, so the
        // control's font must be in place first.
        HFONT old = SelectObject(dc, font);
        TEXTMETRIC tm{};
        GetTextMetrics(dc, &tm);
        // A proportional face's unit is half the average width of the 52 letters (rounded),
        // so that labels set in it fit the controls the template gives them.
        SIZE letters{};
        GetTextExtentPoint(dc, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52,
                           &letters);
        // The width divided by 26 is twice the average letter, and adding 1 before halving rounds
        // it: 338 / 26 is 13, which gives 7, not 6. The average character width is the lower
        // bound.
        const int cx = std::max(int(tm.tmAveCharWidth), int((letters.cx / 26 + 1) / 2));
        SelectObject(dc, old);
        ReleaseDC(dialog, dc);

        RECT rc;
        GetWindowRect(edit, &rc);
        // The control's rectangle is in screen coordinates; taking off the client origin makes it
        // relative to the dialog, as the template's positions are.
        POINT origin{0, 0};
        ClientToScreen(dialog, &origin);
        // A horizontal unit is a quarter of cx, a vertical one an eighth of the font height. With
        // cx 6 and height 13, the left edge is 32 * 6 / 4 = 48 and the top 26 * 13 / 8 = 42,
        // rounded down.
        EXPECT_EQ(rc.left - origin.x, 32 * cx / 4);
        EXPECT_EQ(rc.top - origin.y, 26 * tm.tmHeight / 8);
        EXPECT_EQ(rc.right - rc.left, 184 * cx / 4);
        EXPECT_EQ(rc.bottom - rc.top, 12 * tm.tmHeight / 8);

        RECT client;
        GetClientRect(dialog, &client);
        // The template's 221 by 106 units are the client area; caption and frame come on top of
        // that.
        EXPECT_EQ(client.right, 221 * cx / 4);
        EXPECT_EQ(client.bottom, 106 * tm.tmHeight / 8);

        // The same control as edges instead of sizes: 32 + 184 = 216 and 26 + 12 = 38.
        RECT units{32, 26, 216, 38};
        MapDialogRect(dialog, &units);
        EXPECT_EQ(units.left, rc.left - origin.x);
        EXPECT_EQ(units.top, rc.top - origin.y);
        // Widths agree exactly because 32, 184 and 216 are multiples of 4. Heights need not: with
        // a font height of 15 the edges give 71 - 48 = 23, but 12 units give 22.
        EXPECT_EQ(units.right - units.left, rc.right - rc.left);
        EndDialog(dialog, IDOK);
    });
}

TEST_F(DialogTest, InitDialogReturningFalseKeepsTheFocusItChose) {
    handler = [](HWND dialog, UINT message, WPARAM, LPARAM) -> std::optional<BOOL> {
        if (message == WM_INITDIALOG) {
            SetFocus(GetDlgItem(dialog, 301));
            // An optional holding FALSE is still an answer, so the recording procedure returns it
            // instead of its usual TRUE. With TRUE the focus would go to the first tab stop, 101.
            return FALSE;
        }
        return std::nullopt;
    };
    int focus = 0;
    runModal(MAKEINTRESOURCE(100), makeOwner(), [&](int, HWND dialog) {
        focus = idOf(GetFocus());
        EndDialog(dialog, IDOK);
    });
    EXPECT_EQ(focus, 301);
}

TEST_F(DialogTest, ItemFunctionsReadAndWriteControls) {
    runModal(MAKEINTRESOURCE(100), makeOwner(), [&](int, HWND dialog) {
        // The last argument makes the value signed, so the field gets "-42" and the read below
        // must use the same flag.
        SetDlgItemInt(dialog, 101, UINT(-42), TRUE);
        BOOL ok = FALSE;
        EXPECT_EQ(int(GetDlgItemInt(dialog, 101, &ok, TRUE)), -42);
        EXPECT_TRUE(ok);
        SetDlgItemText(dialog, 101, "12x");
        GetDlgItemInt(dialog, 101, &ok, TRUE);
        // Digits followed by other text do not count as a number.
        EXPECT_FALSE(ok);

        // Bounded by the buffer, counting the terminator.
        SetDlgItemText(dialog, 101, "abcdef");
        char small[4] = "zzz";
        // Four bytes hold three characters and the terminator, and the result leaves the
        // terminator out.
        EXPECT_EQ(GetDlgItemText(dialog, 101, small, sizeof small), 3);
        EXPECT_STREQ(small, "abc");

        CheckRadioButton(dialog, 104, 105, 105);
        EXPECT_EQ(IsDlgButtonChecked(dialog, 104), 0u);
        EXPECT_EQ(IsDlgButtonChecked(dialog, 105), 1u);
        CheckDlgButton(dialog, 102, BST_CHECKED);
        EXPECT_EQ(SendDlgItemMessage(dialog, 102, BM_GETCHECK, 0, 0), BST_CHECKED);
        // The group runs from WS_GROUP on 104 up to the next WS_GROUP on IDOK, so the item after
        // 105 wraps to 104.
        EXPECT_EQ(GetNextDlgGroupItem(dialog, GetDlgItem(dialog, 105), FALSE),
                  GetDlgItem(dialog, 104));
        // TRUE asks for the previous stop; from the first one, 101, that wraps to the last.
        EXPECT_EQ(GetNextDlgTabItem(dialog, GetDlgItem(dialog, 101), TRUE),
                  GetDlgItem(dialog, IDCANCEL));
        EndDialog(dialog, IDOK);
    });
}

TEST_F(DialogTest, TheDefaultButtonFollowsTheFocus) {
    DWORD okStyle = 0, cancelStyle = 0, okAfter = 0;
    runModal(MAKEINTRESOURCE(100), makeOwner(), [&](int step, HWND dialog) {
        HWND ok = GetDlgItem(dialog, IDOK);
        HWND cancel = GetDlgItem(dialog, IDCANCEL);
        if (step == 1) {
            SetFocus(cancel);
            // The low four bits hold the button type. It is read straight after SetFocus, without
            // going idle, so the change has to happen within that call.
            okStyle = DWORD(GetWindowLong(ok, GWL_STYLE)) & 0x0F;
            cancelStyle = DWORD(GetWindowLong(cancel, GWL_STYLE)) & 0x0F;
            // An edit field is no push button, so the default goes back to the template's OK
            // button.
            SetFocus(GetDlgItem(dialog, 101));
            okAfter = DWORD(GetWindowLong(ok, GWL_STYLE)) & 0x0F;
            EndDialog(dialog, IDOK);
        }
    });
    EXPECT_EQ(okStyle, DWORD(BS_PUSHBUTTON));
    EXPECT_EQ(cancelStyle, DWORD(BS_DEFPUSHBUTTON));
    EXPECT_EQ(okAfter, DWORD(BS_DEFPUSHBUTTON));
}

TEST_F(DialogTest, AModelessDialogTakesTheKeyboardThroughIsDialogMessage) {
    HWND owner = makeOwner();
    HWND dialog =
        CreateDialogParam(GetAppInstance(), MAKEINTRESOURCE(100), owner, recordingProc, 0);
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(IsWindowVisible(dialog));
    EXPECT_TRUE(IsWindowEnabled(owner));  // a modeless dialog leaves its owner alone
    // Stands in for a program's own message loop and runs until the queue is empty. A message
    // IsDialogMessage has handled must not be dispatched as well, or it would be acted on twice.
    auto pump = [&] {
        MSG msg;
        while (PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE))
            if (!IsDialogMessage(dialog, &msg)) {
                TranslateMessage(&msg);
                DispatchMessage(&msg);
            }
    };
    pump();
    EXPECT_EQ(idOf(GetFocus()), 101);
    session.press("Tab");
    pump();
    EXPECT_EQ(idOf(GetFocus()), 301);
    session.press("Escape");
    pump();
    // Escape arrives as a click of Cancel, on which the recording procedure calls EndDialog.
    EXPECT_EQ(codesOf(IDCANCEL), std::vector<WORD>{BN_CLICKED});
    // EndDialog only hides a modeless dialog.
    EXPECT_FALSE(IsWindowVisible(dialog));
    EXPECT_TRUE(IsWindow(dialog));
    // The window still exists after EndDialog, so the creator has to destroy it.
    DestroyWindow(dialog);
}

// The modal call reports failure as -1, the modeless one as a null window; a missing number and a
// missing name are both tried.
TEST_F(DialogTest, AMissingTemplateFails) {
    EXPECT_EQ(DialogBox(GetAppInstance(), MAKEINTRESOURCE(4242), HWND(), recordingProc), -1);
    EXPECT_FALSE(CreateDialog(GetAppInstance(), "NoSuchDialog", HWND(), recordingProc));
}

}  // namespace
}  // namespace platform::user::test
