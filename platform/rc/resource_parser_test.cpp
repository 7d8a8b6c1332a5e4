// The resource script parser: each construct, the escapes of texts, names against numbers, and
// the lookups of the result.

// platform
#include "platform/rc/resource_parser.h"
#include "platform/rc/resource_test_util.h"
#include "platform/user/resource_constants.h"
#include "platform/user/user.h"
// gtest
#include <gtest/gtest.h>

namespace {

using platform::ResourceKey;
using platform::ResourceSet;
using platform::testing::parseOk;

// Runs short resource scripts through parseOk and compares the resulting ResourceSet, field by
// field, with values worked out by hand. A test parses into a local set, uses ASSERT on list sizes
// and lookup results before it indexes or dereferences them, and checks the details with EXPECT.
// Constructs with many spellings are driven by tables whose case name or statement is printed on
// failure. Scripts that include a header or name pictures get them from a map of file names to
// bytes passed to parseOk. The tests share no state, so their order does not matter.
TEST(ResourceParser, EmptyScriptsAndCommentsOnly) {
    // The last script starts with the bytes EF BB BF, which must be skipped and not taken for the
    // start of a resource name. The block comment before it spans a line break.
    for (const char* script : {"", "   \n\t\r\n", "// nothing\n/* still\n nothing */",
                               "\xEF\xBB\xBF// a byte-order mark first"}) {
        ResourceSet set = parseOk(script);
        EXPECT_TRUE(set.menus.empty() && set.accelTables.empty() && set.dialogs.empty() &&
                    set.icons.empty())
            << script;
    }
}

TEST(ResourceParser, MenuTreeWithOptionsAndBothBraceStyles) {
    // Braces enclose BEGIN and END, which enclose braces again, so either style must nest in the
    // other. The load option after the menu keyword is accepted and leaves nothing in the items.
    // The item "All" separates its options by commas and once by a blank, and both must work.
    ResourceSet set = parseOk(R"(
        Bar menu discardable
        {
            popup "&File"
            BEGIN
                MENUITEM "&Open", 100
                MENUITEM "Gray", 101, GRAYED
                MENUITEM "All", 102, CHECKED, INACTIVE MENUBREAK, MENUBARBREAK
                MenuItem Separator
                POPUP "More", HELP
                {
                    MENUITEM "Deep", 103
                    POPUP "Empty" BEGIN END
                }
            END
            MENUITEM "Top", 7
        }
    )");
    ASSERT_EQ(set.menus.size(), 1u);
    const auto& bar = set.menus[0].items;
    ASSERT_EQ(bar.size(), 2u);
    EXPECT_EQ(bar[0].text, "&File");
    // The cast gives the constant the type of flags, so the comparison cannot mix signed and
    // unsigned.
    EXPECT_EQ(bar[0].flags, UINT(MF_POPUP));
    EXPECT_EQ(bar[1].text, "Top");
    EXPECT_EQ(bar[1].id, 7);
    EXPECT_EQ(bar[1].flags, 0u);
    const auto& file = bar[0].children;
    // Open, Gray, All, the separator and More. Deep and Empty belong to More and must not be
    // counted here.
    ASSERT_EQ(file.size(), 5u);
    EXPECT_EQ(file[0].id, 100);
    EXPECT_EQ(file[1].flags, UINT(MF_GRAYED));
    // INACTIVE becomes MF_DISABLED, while GRAYED above becomes MF_GRAYED, so the two options stay
    // distinct.
    EXPECT_EQ(file[2].flags, UINT(MF_CHECKED | MF_DISABLED | MF_MENUBREAK | MF_MENUBARBREAK));
    EXPECT_EQ(file[3].flags, UINT(MF_SEPARATOR));
    EXPECT_TRUE(file[3].text.empty());
    EXPECT_EQ(file[4].flags, UINT(MF_POPUP | MF_HELP));
    ASSERT_EQ(file[4].children.size(), 2u);
    EXPECT_EQ(file[4].children[0].text, "Deep");
    // MF_POPUP is what tells an empty popup from a command, since neither has children.
    EXPECT_EQ(file[4].children[1].flags, UINT(MF_POPUP));
    EXPECT_TRUE(file[4].children[1].children.empty());
}

TEST(ResourceParser, TextEscapesAndUtf8) {
    struct Case {
        const char* name;
        const char* written;  // between the quotes
        const char* text;
    };
    // In the raw strings a backslash and the letter after it are two characters, as in a script
    // file; the expected texts hold the real tab, line feed or quote. The UTF-8 case mixes
    // sequences of two, three and four bytes.
    const Case cases[] = {
        {"tab before a shortcut", R"(&Copy\tCtrl+C)", "&Copy\tCtrl+C"},
        {"newline and return", R"(a\nb\rc)", "a\nb\rc"},
        {"backslash", R"(C:\\dir)", "C:\\dir"},
        {"escaped quote", R"(say \"hi\")", "say \"hi\""},
        {"doubled quote", R"(say ""hi"")", "say \"hi\""},
        {"trailing blanks kept", "guardar      ", "guardar      "},
        {"empty", "", ""},
        {"UTF-8 kept as is", "Configuraci\xC3\xB3n \xE2\x82\xAC \xF0\x9F\x98\x80",
         "Configuraci\xC3\xB3n \xE2\x82\xAC \xF0\x9F\x98\x80"},
        {"comment markers inside", "// not /* a comment */", "// not /* a comment */"},
    };
    for (const Case& c : cases) {
        // The case is spliced between the quotes of a one-item menu, so the empty case is parsed
        // as MENUITEM "", 1.
        ResourceSet set =
            parseOk(std::string("M MENU BEGIN MENUITEM \"") + c.written + "\", 1 END");
        ASSERT_EQ(set.menus.size(), 1u) << c.name;
        EXPECT_EQ(set.menus[0].items.at(0).text, c.text) << c.name;
    }
}

TEST(ResourceParser, NamesNumbersAndDefines) {
    // A define's value ends with its line, so NONE is -1 and the IDM_MAIN on the next line starts
    // a resource. Inside a menu no line break is needed: the id of "a" ends where MENUITEM follows
    // in place of another '|'.
    ResourceSet set = parseOk(R"(
        #define IDM_MAIN 5
        #define IDC_OPEN 0x10 | 1
        #define IDC_BOTH (IDC_OPEN | 0x100)
        #define NONE -1
        IDM_MAIN MENU BEGIN MENUITEM "a", IDC_OPEN MENUITEM "b", IDC_BOTH END
        "Main Menu" MENU BEGIN MENUITEM "c", NONE END
        Main MENU BEGIN END
        7 MENU BEGIN END
        IDM_MAIN ACCELERATORS BEGIN END
    )");
    ASSERT_EQ(set.menus.size(), 4u);
    const platform::MenuResource* byDefine = set.findMenu(ResourceKey::number(5));
    ASSERT_NE(byDefine, nullptr);
    // 0x10 | 1 is 0x11. IDC_BOTH builds on that earlier define: 0x11 | 0x100 is 0x111.
    EXPECT_EQ(byDefine->items[0].id, 0x11);
    EXPECT_EQ(byDefine->items[1].id, 0x111);
    const platform::MenuResource* quoted = set.findMenu(ResourceKey::name("main menu"));
    ASSERT_NE(quoted, nullptr);
    EXPECT_EQ(quoted->items[0].id, 0xFFFF);  // -1, as a Win16 template stores it
    // Names match without regard to case; numbers are not names.
    EXPECT_EQ(set.findMenu(ResourceKey::name("MAIN")), &set.menus[2]);
    // Comparing addresses shows that a lookup returns the element inside the set's own list, which
    // keeps script order: 5, "Main Menu", Main, 7.
    EXPECT_EQ(set.findMenu(ResourceKey::number(7)), &set.menus[3]);
    EXPECT_EQ(set.findMenu(ResourceKey::name("7")), nullptr);
    // The define turned the name into the number 5 when the menu was parsed, so the menu cannot be
    // found under the define's own name.
    EXPECT_EQ(set.findMenu(ResourceKey::name("IDM_MAIN")), nullptr);
    // Each kind of resource has its own names.
    EXPECT_NE(set.findAccelTable(ResourceKey::number(5)), nullptr);
    // The menu and the accelerator table numbered 5 must not answer a search for a dialog.
    EXPECT_EQ(set.findDialog(ResourceKey::number(5)), nullptr);
}

// A header of names shared with C++ code: its #define lines serve the script that includes it.
TEST(ResourceParser, IncludedDefines) {
    const platform::testing::Files files = {
        {"ids.h",
         platform::testing::textFile(
             "// Command numbers.\n#define IDM_OPEN 100\n#define IDM_BOTH (IDM_OPEN | 1)\n")}};
    // The script defines IDM_OPEN again with the value the header gave it, which must be accepted.
    // IDM_BOTH is computed in the header: 100 | 1 is 101.
    ResourceSet set = parseOk(R"(
        #include "ids.h"
        #define IDM_OPEN 100
        M MENU BEGIN MENUITEM "a", IDM_OPEN MENUITEM "b", IDM_BOTH END
    )",
                              files);
    ASSERT_EQ(set.menus.size(), 1u);
    EXPECT_EQ(set.menus[0].items[0].id, 100);
    EXPECT_EQ(set.menus[0].items[1].id, 101);
}

TEST(ResourceParser, KeysAsWin16CallsPassThem) {
    struct Case {
        const char* name;
        LPCSTR key;
        bool isNumber;
        WORD number;
        const char* text;
    };
    // MAKEINTRESOURCE carries the number in the pointer value itself, so such a key must not be
    // read as a string. 65535 is the largest value a WORD holds; 65536 does not fit, so that text
    // stays a name with its '#'.
    const Case cases[] = {
        {"MAKEINTRESOURCE", MAKEINTRESOURCE(100), true, 100, ""},
        {"# and digits", "#100", true, 100, ""},
        {"# and 65535", "#65535", true, 65535, ""},
        {"# too large stays a name", "#65536", false, 0, "#65536"},
        {"# with letters stays a name", "#1a", false, 0, "#1a"},
        {"plain name", "MainMenu", false, 0, "MainMenu"},
    };
    for (const Case& c : cases) {
        auto key = ResourceKey::fromWin16(c.key);
        ASSERT_TRUE(key) << c.name;
        EXPECT_EQ(key->isNumber(), c.isNumber) << c.name;
        // A name has no number to compare, so 0 stands in and matches the 0 in the table's rows
        // for names.
        EXPECT_EQ(key->isNumber() ? key->numberValue() : 0, c.number) << c.name;
        EXPECT_EQ(key->nameValue(), c.text) << c.name;
    }
    EXPECT_FALSE(ResourceKey::fromWin16(nullptr));
    EXPECT_FALSE(ResourceKey::fromWin16(""));
}

TEST(ResourceParser, AcceleratorEntries) {
    // Raw strings do not process \x escapes, so the entry with the bytes C3 B1 sits in an ordinary
    // literal between two raw ones. The compiler joins the three into one script.
    ResourceSet set = parseOk(R"(
        Keys ACCELERATORS
        BEGIN
            "^Z", 200, NOINVERT
            "^c", 201
            "a", 202
            "A", 203, ALT, VIRTKEY
            "q", 204, VIRTKEY, CONTROL, SHIFT
            "7", 205, virtkey
            VK_F3, 301, VIRTKEY, NOINVERT
            VK_INSERT, 302, VIRTKEY, CONTROL, SHIFT, ALT, NOINVERT
            0x70, 303, VIRTKEY
            65, 304
            65, 305, ASCII
        )"
                              "\"\xC3\xB1\", 306\n"
                              R"(
            "^", 307
        END
    )");
    ASSERT_EQ(set.accelTables.size(), 1u);
    struct Entry {
        BYTE flags;
        WORD key;
        WORD command;
    };
    // One row for each script entry, in the same order. '^' with a letter gives its place in the
    // alphabet in either case: ^Z is 26, ^c is 3. With VIRTKEY a letter becomes its capital, so
    // "q" is 'Q', because virtual-key codes of letters are the capitals. The bytes C3 B1 are the
    // character U+00F1, hence 0xF1. A '^' alone is that character, and ASCII adds no flag.
    const Entry expected[] = {
        {FNOINVERT, 26, 200},
        {0, 3, 201},
        {0, 'a', 202},
        {FVIRTKEY | FALT, 'A', 203},
        {FVIRTKEY | FCONTROL | FSHIFT, 'Q', 204},
        {FVIRTKEY, '7', 205},
        {FVIRTKEY | FNOINVERT, VK_F3, 301},
        {FVIRTKEY | FCONTROL | FSHIFT | FALT | FNOINVERT, VK_INSERT, 302},
        {FVIRTKEY, VK_F1, 303},
        {0, 65, 304},
        {0, 65, 305},
        {0, 0xF1, 306},
        {0, '^', 307},
    };
    const auto& entries = set.accelTables[0].entries;
    // Must be an ASSERT: the loop indexes expected by the size of entries and would run past its
    // end if the parser returned more.
    ASSERT_EQ(entries.size(), std::size(expected));
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].flags, expected[i].flags) << i;
        EXPECT_EQ(entries[i].key, expected[i].key) << i;
        EXPECT_EQ(entries[i].command, expected[i].command) << i;
    }
}

TEST(ResourceParser, DialogHeaderStatements) {
    ResourceSet set = parseOk(R"(
        10 DIALOG 1, 2, 30, 40 BEGIN END
        11 DIALOG -5, 6, 70, 80
        CAPTION "Title  "
        BEGIN END
        12 DIALOG PRELOAD 0, 0, 10, 10
        STYLE WS_CHILD | DS_SETFONT | 0x4
        FONT 8, "MS Sans Serif"
        BEGIN END
    )");
    ASSERT_EQ(set.dialogs.size(), 3u);
    const platform::DialogTemplate& plain = set.dialogs[0];
    // The style a dialog gets when its script has no STYLE statement.
    EXPECT_EQ(plain.style, DWORD(WS_POPUP | WS_BORDER | WS_SYSMENU));
    EXPECT_EQ(plain.x, 1);
    EXPECT_EQ(plain.y, 2);
    EXPECT_EQ(plain.cx, 30);
    EXPECT_EQ(plain.cy, 40);
    EXPECT_EQ(plain.pointSize, 0);
    EXPECT_TRUE(plain.caption.empty());
    const platform::DialogTemplate& captioned = set.dialogs[1];
    // CAPTION keeps the default style and adds WS_CAPTION to it.
    EXPECT_EQ(captioned.style, DWORD(WS_POPUP | WS_BORDER | WS_SYSMENU | WS_CAPTION));
    EXPECT_EQ(captioned.caption, "Title  ");
    EXPECT_EQ(captioned.x, -5);
    const platform::DialogTemplate& styled = set.dialogs[2];
    // STYLE replaces the default: WS_POPUP, WS_BORDER and WS_SYSMENU are gone. Names and plain
    // numbers may be mixed in one expression.
    EXPECT_EQ(styled.style, DWORD(WS_CHILD | DS_SETFONT | 0x4));
    EXPECT_EQ(styled.pointSize, 8);
    EXPECT_EQ(styled.faceName, "MS Sans Serif");
}

TEST(ResourceParser, ControlFormsAndTheirDefaultStyles) {
    // The two bits a control gets unless a NOT term removes them, as the last case does with
    // WS_VISIBLE.
    const DWORD child = WS_CHILD | WS_VISIBLE;
    struct Case {
        const char* statement;
        const char* className;
        const char* text;
        DWORD style;
    };
    // Styles in a statement are added to the defaults of its kind, and NOT takes a default away:
    // EDITTEXT with NOT WS_BORDER keeps WS_TABSTOP but loses the border. CONTROL puts class and
    // style before the rectangle, keeps the class name as written and accepts it without quotes.
    // An icon given by number is stored as the text "#7", the form that ResourceKey::fromWin16
    // reads back as a number.
    const Case cases[] = {
        {R"(LTEXT "t", 5, 1, 2, 3, 4)", "STATIC", "t", child | SS_LEFT | WS_GROUP},
        {R"(RTEXT "t", 5, 1, 2, 3, 4)", "STATIC", "t", child | SS_RIGHT | WS_GROUP},
        {R"(CTEXT "t", 5, 1, 2, 3, 4, SS_NOPREFIX)", "STATIC", "t",
         child | SS_CENTER | WS_GROUP | SS_NOPREFIX},
        {R"(EDITTEXT 5, 1, 2, 3, 4)", "EDIT", "", child | WS_BORDER | WS_TABSTOP},
        {R"(EDITTEXT 5, 1, 2, 3, 4, ES_UPPERCASE | NOT WS_BORDER)", "EDIT", "",
         child | WS_TABSTOP | ES_UPPERCASE},
        {R"(PUSHBUTTON "t", 5, 1, 2, 3, 4)", "BUTTON", "t", child | BS_PUSHBUTTON | WS_TABSTOP},
        {R"(DEFPUSHBUTTON "t", 5, 1, 2, 3, 4)", "BUTTON", "t",
         child | BS_DEFPUSHBUTTON | WS_TABSTOP},
        {R"(CHECKBOX "t", 5, 1, 2, 3, 4)", "BUTTON", "t", child | BS_CHECKBOX | WS_TABSTOP},
        {R"(AUTOCHECKBOX "t", 5, 1, 2, 3, 4)", "BUTTON", "t", child | BS_AUTOCHECKBOX | WS_TABSTOP},
        {R"(RADIOBUTTON "t", 5, 1, 2, 3, 4)", "BUTTON", "t", child | BS_RADIOBUTTON | WS_TABSTOP},
        {R"(AUTORADIOBUTTON "t", 5, 1, 2, 3, 4, NOT WS_TABSTOP)", "BUTTON", "t",
         child | BS_AUTORADIOBUTTON},
        {R"(GROUPBOX "t", 5, 1, 2, 3, 4)", "BUTTON", "t", child | BS_GROUPBOX},
        {R"(LISTBOX 5, 1, 2, 3, 4)", "LISTBOX", "", child | LBS_NOTIFY | WS_BORDER},
        {R"(LISTBOX 5, 1, 2, 3, 4, LBS_STANDARD)", "LISTBOX", "", child | LBS_STANDARD},
        {R"(COMBOBOX 5, 1, 2, 3, 4)", "COMBOBOX", "", child | CBS_SIMPLE | WS_TABSTOP},
        {R"(ICON "App", 5, 1, 2, 3, 4)", "STATIC", "App", child | SS_ICON},
        {R"(ICON 7, 5, 1, 2, 3, 4)", "STATIC", "#7", child | SS_ICON},
        {R"(CONTROL "t", 5, "button", BS_AUTOCHECKBOX | WS_TABSTOP, 1, 2, 3, 4)", "button", "t",
         child | BS_AUTOCHECKBOX | WS_TABSTOP},
        {R"(CONTROL "t", 5, EDIT, NOT WS_VISIBLE, 1, 2, 3, 4)", "EDIT", "t", WS_CHILD},
    };
    for (const Case& c : cases) {
        ResourceSet set =
            parseOk(std::string("1 DIALOG 0, 0, 9, 9 BEGIN\n") + c.statement + "\nEND");
        ASSERT_EQ(set.dialogs.size(), 1u) << c.statement;
        ASSERT_EQ(set.dialogs[0].controls.size(), 1u) << c.statement;
        const platform::DialogControl& control = set.dialogs[0].controls[0];
        EXPECT_EQ(control.className, c.className) << c.statement;
        EXPECT_EQ(control.text, c.text) << c.statement;
        EXPECT_EQ(control.style, c.style) << c.statement;
        // The id and the four coordinates are the same in each case and differ from one another,
        // so a swapped pair shows up.
        EXPECT_EQ(control.id, 5) << c.statement;
        EXPECT_EQ(control.x, 1) << c.statement;
        EXPECT_EQ(control.y, 2) << c.statement;
        EXPECT_EQ(control.cx, 3) << c.statement;
        EXPECT_EQ(control.cy, 4) << c.statement;
    }
}

TEST(ResourceParser, IconControlWithoutSize) {
    // END directly after y must end the statement, leaving width and height 0. The id -1 is stored
    // in 16 bits as 0xFFFF.
    ResourceSet set = parseOk("1 DIALOG 0, 0, 9, 9 BEGIN ICON \"App\", -1, 10, 12 END");
    const platform::DialogControl& icon = set.dialogs.at(0).controls.at(0);
    EXPECT_EQ(icon.id, 0xFFFF);
    EXPECT_EQ(icon.x, 10);
    EXPECT_EQ(icon.y, 12);
    EXPECT_EQ(icon.cx, 0);
    EXPECT_EQ(icon.cy, 0);
}

TEST(ResourceParser, IconsDecodeEveryPicture) {
    platform::testing::Files files;
    files["a32.png"] = platform::testing::pngOf(32, 32, 0xFF102030);
    files["a16.png"] = platform::testing::pngOf(16, 16, 0x80402010);
    // Width and height differ, so a decoder that swaps them fails the checks at the end.
    files["wide.png"] = platform::testing::pngOf(24, 20, 0xFFFFFFFF);
    ResourceSet set = parseOk(R"(
        App ICON "a32.png", "a16.png"
        1 ICON "wide.png"
    )",
                              files);
    ASSERT_EQ(set.icons.size(), 2u);
    const platform::IconResource* app = set.findIcon(ResourceKey::name("app"));
    ASSERT_NE(app, nullptr);
    ASSERT_EQ(app->images.size(), 2u);
    EXPECT_EQ(app->images[0].file, "a32.png");
    // The file's bytes are kept unchanged beside the decoded pixels.
    EXPECT_EQ(app->images[0].png, files["a32.png"]);
    EXPECT_EQ(app->images[0].width, 32);
    EXPECT_EQ(app->images[0].height, 32);
    ASSERT_EQ(app->images[0].pixels.size(), 32u * 32u);
    EXPECT_EQ(app->images[0].pixels[5], 0xFF102030u);
    ASSERT_EQ(app->images[1].pixels.size(), 16u * 16u);
    EXPECT_EQ(app->images[1].pixels[0], 0x80402010u);  // premultiplied, as drawn
    EXPECT_EQ(app->imageFor(32).width, 32);
    // 20 is 4 away from 16 and 12 away from 32. In the next check 24 is 8 away from both, which
    // makes the tie. A size beyond the largest picture, such as 64, gets the largest.
    EXPECT_EQ(app->imageFor(20).width, 16);
    EXPECT_EQ(app->imageFor(24).width, 32);  // a tie takes the larger
    EXPECT_EQ(app->imageFor(64).width, 32);
    const platform::IconResource* wide = set.findIcon(ResourceKey::number(1));
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide->images.at(0).width, 24);
    EXPECT_EQ(wide->images.at(0).height, 20);
}

TEST(ResourceParser, KeywordsIgnoreCase) {
    // The keywords are in lower case, and the caption, font and begin of the dialog share a line,
    // so statements must end by their grammar and not by a line break.
    ResourceSet set = parseOk(R"(
        m menu begin popup "p" { menuitem "a", 3 menuitem separator } end
        k accelerators { "x", 3, virtkey, noinvert }
        d dialog 0, 0, 1, 1 caption "c" font 8, "f" begin ltext "l", 1, 0, 0, 1, 1 end
    )");
    ASSERT_EQ(set.menus.size(), 1u);
    // The separator counts as a child like the command before it.
    EXPECT_EQ(set.menus[0].items.at(0).children.size(), 2u);
    EXPECT_EQ(set.accelTables.at(0).entries.at(0).flags, FVIRTKEY | FNOINVERT);
    EXPECT_EQ(set.dialogs.at(0).controls.size(), 1u);
}

}  // namespace
