// Menus as data: building, changing and reading items, states by command and by position,
// handles that fail cleanly, and the label conventions.

// platform
#include "platform/user/detail/menu_model.h"
#include "platform/user/menu.h"
// gtest
#include <gtest/gtest.h>

namespace {

using platform::user::itemsForKey;
using platform::user::splitLabel;

// File (popup 0): Open 100, separator, Recent (popup: One 110, Two 111), Exit 105.
// Edit (popup 1): Undo 200.  Help 900 on the bar itself.
struct SampleMenu {
    HMENU bar = CreateMenu();
    HMENU file = CreatePopupMenu();
    HMENU recent = CreatePopupMenu();
    HMENU edit = CreatePopupMenu();
    SampleMenu() {
        AppendMenu(recent, MF_STRING, 110, "One");
        AppendMenu(recent, MF_STRING, 111, "Two");
        AppendMenu(file, MF_STRING, 100, "&Open\tCtrl+O");
        AppendMenu(file, MF_SEPARATOR, 0, nullptr);
        AppendMenu(file, MF_POPUP, WORD(recent), "&Recent");
        AppendMenu(file, MF_STRING, 105, "E&xit");
        AppendMenu(edit, MF_STRING, 200, "&Undo");
        AppendMenu(bar, MF_POPUP, WORD(file), "&File");
        AppendMenu(bar, MF_POPUP, WORD(edit), "&Edit");
        AppendMenu(bar, MF_STRING, 900, "&Help");
    }
    ~SampleMenu() { DestroyMenu(bar); }
};

std::string textOf(HMENU menu, UINT item, UINT flags) {
    char buf[64];
    int n = GetMenuString(menu, item, buf, sizeof buf, flags);
    return std::string(buf, size_t(n));
}

TEST(MenuData, StructureReadsBack) {
    SampleMenu m;
    EXPECT_EQ(GetMenuItemCount(m.bar), 3);
    EXPECT_EQ(GetSubMenu(m.bar, 0), m.file);
    EXPECT_EQ(GetSubMenu(m.bar, 2), HMENU());
    EXPECT_EQ(GetSubMenu(m.bar, 7), HMENU());
    EXPECT_EQ(GetMenuItemID(m.file, 0), 100u);
    EXPECT_EQ(GetMenuItemID(m.file, 1), 0u);        // separator
    EXPECT_EQ(GetMenuItemID(m.file, 2), UINT(-1));  // popup
    EXPECT_EQ(GetMenuItemID(m.file, 9), UINT(-1));
    EXPECT_EQ(textOf(m.file, 100, MF_BYCOMMAND), "&Open\tCtrl+O");
    EXPECT_EQ(textOf(m.bar, 111, MF_BYCOMMAND), "Two");  // found inside nested popups
    EXPECT_EQ(textOf(m.bar, 1, MF_BYPOSITION), "&Edit");
    EXPECT_EQ(GetMenuState(m.file, 2, MF_BYPOSITION), UINT(MAKEWORD(MF_POPUP, 2)));
    EXPECT_EQ(GetMenuState(m.bar, 4242, MF_BYCOMMAND), UINT(-1));
}

TEST(MenuData, GetMenuStringIsBounded) {
    HMENU m = CreatePopupMenu();
    AppendMenu(m, MF_STRING, 1, "abcdef");
    AppendMenu(m, MF_STRING, 2, "\xC3\xB1\xC3\xB1");  // two two-byte characters
    char buf[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(GetMenuString(m, 1, buf, 4, MF_BYCOMMAND), 3);
    EXPECT_STREQ(buf, "abc");
    // Cut at a character boundary, never inside one.
    EXPECT_EQ(GetMenuString(m, 2, buf, 4, MF_BYCOMMAND), 2);
    EXPECT_STREQ(buf, "\xC3\xB1");
    EXPECT_EQ(GetMenuString(m, 3, buf, 4, MF_BYCOMMAND), 0);
    DestroyMenu(m);
}

TEST(MenuData, EnableAndCheckReturnThePreviousState) {
    SampleMenu m;
    struct Case {
        const char* name;
        HMENU SampleMenu::*menu;
        UINT item;
        UINT how;
        int expectPrevious;
        UINT expectState;
    };
    // Applied in order to the same menu.
    const Case cases[] = {
        {"gray-by-command-in-nested-popup", &SampleMenu::bar, 111, MF_BYCOMMAND | MF_GRAYED, 0,
         MF_GRAYED},
        {"disable-same-item", &SampleMenu::bar, 111, MF_BYCOMMAND | MF_DISABLED, MF_GRAYED,
         MF_DISABLED},
        {"enable-clears-both", &SampleMenu::bar, 111, MF_BYCOMMAND | MF_ENABLED, MF_DISABLED, 0},
        {"gray-by-position", &SampleMenu::file, 3, MF_BYPOSITION | MF_GRAYED, 0, MF_GRAYED},
        {"gray-popup-title", &SampleMenu::bar, 0, MF_BYPOSITION | MF_GRAYED | MF_DISABLED, 0,
         MF_POPUP | MF_GRAYED | MF_DISABLED},
    };
    for (const Case& c : cases) {
        HMENU target = m.*c.menu;
        EXPECT_EQ(EnableMenuItem(target, c.item, c.how), c.expectPrevious) << c.name;
        EXPECT_EQ(GetMenuState(target, c.item, c.how & MF_BYPOSITION) & 0xFF, c.expectState)
            << c.name;
    }
    EXPECT_EQ(CheckMenuItem(m.bar, 200, MF_BYCOMMAND | MF_CHECKED), 0);
    EXPECT_EQ(CheckMenuItem(m.bar, 200, MF_BYCOMMAND | MF_UNCHECKED), MF_CHECKED);
    EXPECT_EQ(CheckMenuItem(m.edit, 0, MF_BYPOSITION | MF_CHECKED), 0);
    EXPECT_EQ(GetMenuState(m.edit, 200, MF_BYCOMMAND), UINT(MF_CHECKED));
    // Checking leaves the enabled state alone and the other way round.
    EnableMenuItem(m.edit, 200, MF_GRAYED);
    EXPECT_EQ(GetMenuState(m.edit, 200, MF_BYCOMMAND), UINT(MF_CHECKED | MF_GRAYED));
    // No such item: -1, and nothing else changes.
    EXPECT_EQ(EnableMenuItem(m.bar, 4242, MF_GRAYED), -1);
    EXPECT_EQ(CheckMenuItem(m.bar, 4242, MF_CHECKED), -1);
    EXPECT_EQ(EnableMenuItem(m.file, 17, MF_BYPOSITION | MF_GRAYED), -1);
}

TEST(MenuData, InsertModifyDeleteRemove) {
    SampleMenu m;
    // Before a command found in a popup: the item goes into that popup.
    ASSERT_TRUE(InsertMenu(m.bar, 105, MF_BYCOMMAND, 104, "Print"));
    EXPECT_EQ(GetMenuItemID(m.file, 3), 104u);
    EXPECT_EQ(GetMenuItemID(m.file, 4), 105u);
    ASSERT_TRUE(InsertMenu(m.file, UINT(-1), MF_BYPOSITION, 106, "Last"));
    EXPECT_EQ(GetMenuItemID(m.file, GetMenuItemCount(m.file) - 1), 106u);
    ASSERT_TRUE(InsertMenu(m.file, 0, MF_BYPOSITION | MF_GRAYED, 99, "First"));
    EXPECT_EQ(GetMenuState(m.file, 0, MF_BYPOSITION), UINT(MF_GRAYED));
    EXPECT_FALSE(InsertMenu(m.bar, 4242, MF_BYCOMMAND, 1, "nowhere"));

    // Changing a popup into a command destroys the popup it opened.
    HMENU recent = m.recent;
    ASSERT_TRUE(ModifyMenu(m.file, 3, MF_BYPOSITION | MF_STRING, 120, "Recent files"));
    EXPECT_FALSE(IsMenu(recent));
    EXPECT_EQ(GetMenuItemID(m.file, 3), 120u);
    EXPECT_EQ(textOf(m.file, 120, MF_BYCOMMAND), "Recent files");
    ASSERT_TRUE(ModifyMenu(m.bar, 900, MF_BYCOMMAND | MF_CHECKED, 901, "About"));
    EXPECT_EQ(GetMenuState(m.bar, 901, MF_BYCOMMAND), UINT(MF_CHECKED));

    // RemoveMenu hands a popup back; DeleteMenu destroys it.
    ASSERT_TRUE(RemoveMenu(m.bar, 1, MF_BYPOSITION));
    EXPECT_TRUE(IsMenu(m.edit));
    EXPECT_EQ(GetMenuItemCount(m.bar), 2);
    ASSERT_TRUE(AppendMenu(m.bar, MF_POPUP, WORD(m.edit), "&Edit"));
    ASSERT_TRUE(DeleteMenu(m.bar, 2, MF_BYPOSITION));
    EXPECT_FALSE(IsMenu(m.edit));
    ASSERT_TRUE(DeleteMenu(m.bar, 100, MF_BYCOMMAND));
    EXPECT_EQ(GetMenuState(m.bar, 100, MF_BYCOMMAND), UINT(-1));
    EXPECT_FALSE(DeleteMenu(m.bar, 100, MF_BYCOMMAND));
}

TEST(MenuData, BadInputFailsCleanly) {
    HMENU a = CreatePopupMenu();
    HMENU b = CreatePopupMenu();
    ASSERT_TRUE(AppendMenu(a, MF_POPUP, WORD(b), "b"));
    // A menu may not end up inside itself.
    EXPECT_FALSE(AppendMenu(b, MF_POPUP, WORD(a), "a"));
    EXPECT_FALSE(AppendMenu(a, MF_POPUP, WORD(a), "self"));
    // Unsupported kinds and popups that do not exist.
    EXPECT_FALSE(AppendMenu(a, MF_BITMAP, 1, nullptr));
    EXPECT_FALSE(AppendMenu(a, MF_POPUP, 0xFFF0, "ghost"));
    ASSERT_TRUE(DestroyMenu(a));
    // Destroying the outer menu took the inner one with it; both handles fail from now on.
    EXPECT_FALSE(IsMenu(b));
    EXPECT_FALSE(DestroyMenu(a));
    EXPECT_EQ(GetMenuItemCount(a), -1);
    EXPECT_FALSE(AppendMenu(a, MF_STRING, 1, "late"));
    EXPECT_EQ(EnableMenuItem(a, 0, MF_BYPOSITION), -1);
    EXPECT_EQ(GetSubMenu(HMENU(), 0), HMENU());
    // A fresh menu does not get a destroyed one's handle back at once.
    HMENU c = CreateMenu();
    EXPECT_NE(c, a);
    EXPECT_NE(c, b);
    DestroyMenu(c);
}

TEST(MenuLabels, MnemonicsShortcutsAndKeys) {
    struct Case {
        const char* name;
        const char* text;
        const char* label;
        const char* shortcut;
        char32_t mnemonic;  // 0 for none
        size_t at;
    };
    const Case cases[] = {
        {"plain", "Salir", "Salir", "", 0, 0},
        {"first-letter", "&abrir..", "abrir..", "", U'a', 0},
        {"inner-capital-folds", "Alinear &Iconos", "Alinear Iconos", "", U'i', 8},
        {"shortcut", "&Deshacer \tCtrl+Z", "Deshacer ", "Ctrl+Z", U'd', 0},
        {"doubled-ampersand", "Save && &quit", "Save & quit", "", U'q', 7},
        {"trailing-ampersand", "odd&", "odd", "", 0, 0},
        {"non-ascii", "&\xC3\x91o", "\xC3\x91o", "", U'\u00F1', 0},
    };
    for (const Case& c : cases) {
        auto p = splitLabel(c.text);
        EXPECT_EQ(p.label, c.label) << c.name;
        EXPECT_EQ(p.shortcut, c.shortcut) << c.name;
        EXPECT_EQ(p.mnemonic.value_or(0), c.mnemonic) << c.name;
        if (c.mnemonic) {
            EXPECT_EQ(p.mnemonicAt, c.at) << c.name;
        }
    }

    platform::user::Menu bar;
    for (const char* t : {"&Archivo", "&Editar", "Opciones", "&Ayuda", "Otro"})
        bar.items.push_back(platform::user::MenuEntry{t, 0, 1, HMENU()});
    EXPECT_EQ(itemsForKey(bar, U'e'), std::vector<int>{1});
    EXPECT_EQ(itemsForKey(bar, U'A'), (std::vector<int>{0, 3}));
    // Without a marked match, items that have no mnemonic answer to their first letter.
    EXPECT_EQ(itemsForKey(bar, U'o'), (std::vector<int>{2, 4}));
    EXPECT_TRUE(itemsForKey(bar, U'z').empty());
}

}  // namespace
