// Malformed scripts: each gives an error at the right line (and column) that says what was
// wrong, and no resources at all.

// platform
#include "platform/rc/resource_parser.h"
#include "platform/rc/resource_test_util.h"
// std
#include <string>
// gtest
#include <gtest/gtest.h>

namespace {

// The script is a std::string so that it can hold a zero byte. The expected line is always
// checked, so each case needs a real one.
struct Case {
    const char* name;
    std::string script;
    int line;
    int column;           // 0: not checked
    const char* message;  // a part of the message
};

// ASSERT_FALSE leaves only this helper, so the calling loop still runs its remaining cases;
// SCOPED_TRACE puts the case's name into each failure.
void expectError(const Case& c, const platform::testing::Files& files = {}) {
    SCOPED_TRACE(c.name);
    platform::ResourceScriptParse parse =
        platform::parseResourceScript(c.script, platform::testing::sourceOf(files));
    ASSERT_FALSE(parse.resources) << "parsed:\n" << c.script;
    EXPECT_EQ(parse.error.line, c.line) << parse.error.text();
    if (c.column != 0) {
        EXPECT_EQ(parse.error.column, c.column) << parse.error.text();
    }
    EXPECT_NE(parse.error.message.find(c.message), std::string::npos) << parse.error.text();
    // rfind() with position 0 can match only at the start, so this checks that text() begins with
    // the expected line.
    EXPECT_EQ(parse.error.text().rfind("line " + std::to_string(c.line) + ", column ", 0), 0u);
}

TEST(ResourceParserErrors, Lexical) {
    // Faults in a text or comment are expected where it opens, not where the script ends. The case
    // with "\xC3\xB1\xC3\xB1" holds two characters in four bytes, so the number after it is at
    // column 28; counting bytes would give 30. The zero-byte script passes its length, since
    // construction from a plain literal would stop at the zero.
    const Case cases[] = {
        {"unterminated text", "M MENU\nBEGIN\n  MENUITEM \"open, 1\nEND", 3, 12,
         "no closing quote"},
        {"unterminated comment", "// fine\n  /* never\nclosed", 2, 3, "never closed"},
        {"unknown escape", "M MENU BEGIN\nMENUITEM \"a\\qb\", 1 END", 2, 10, "unknown escape"},
        {"invalid UTF-8", "M MENU BEGIN\nMENUITEM \"caf\xE9\", 1 END", 2, 10, "not valid UTF-8"},
        {"overlong UTF-8", "M MENU BEGIN MENUITEM \"\xC0\xAF\", 1 END", 1, 0, "UTF-8"},
        {"zero byte in a text", std::string("M MENU BEGIN MENUITEM \"a\0b\", 1 END", 33), 1, 0,
         "zero byte"},
        {"text too long", "M MENU BEGIN MENUITEM \"" + std::string(5000, 'x') + "\", 1 END", 1, 0,
         "too long"},
        {"unexpected character", "M MENU BEGIN\n  @\nEND", 2, 3, "unexpected character '@'"},
        {"stray byte", "M MENU BEGIN \xC3\xB1 END", 1, 0, "unexpected byte 0xC3"},
        {"number too large", "M MENU BEGIN MENUITEM \"a\", 4294967296 END", 1, 0, "too large"},
        {"malformed number", "M MENU BEGIN MENUITEM \"a\", 12ab END", 1, 0, "malformed number"},
        {"0x without digits", "M MENU BEGIN MENUITEM \"a\", 0x END", 1, 0, "hexadecimal digits"},
        {"columns count characters", "M MENU BEGIN MENUITEM \"\xC3\xB1\xC3\xB1\" 1 END", 1, 28,
         "expected ','"},
        {"CR LF lines", "M MENU\r\nBEGIN\r\n MENUITEM 1\r\nEND", 3, 11, "the item's text"},
    };
    for (const Case& c : cases) {
        expectError(c);
    }
}

TEST(ResourceParserErrors, ScriptAndDefines) {
    // Names in expressions are matched by case, so ID is unknown although Id is defined, while the
    // resource names Main and MAIN clash. The 40 parentheses exceed kMaxExpressionDepth, and the
    // last script is one byte over its limit, so it is refused at 1, 1 before any token is read.
    const Case cases[] = {
        {"unknown resource type", "\n\nPic BITMAP \"a.bmp\"", 3, 5,
         "expected MENU, ACCELERATORS, DIALOG or ICON after the resource name \"Pic\""},
        {"no resource name", "\n, MENU", 2, 1, "a resource name or number"},
        {"resource number too large", "70000 MENU BEGIN END", 1, 1, "0 to 65535"},
        {"empty quoted name", "\"\" MENU BEGIN END", 1, 1, "1 to 255 bytes"},
        {"#undef", "#undef X", 1, 1, "only #define and #include"},
        {"#include of a missing file", "\n#include \"x.h\"", 2, 10, "\"x.h\" was not found"},
        {"#include without a name", "#include x.h", 1, 10, "a file name in double quotes"},
        {"#define without a value", "#define A\nM MENU BEGIN END", 1, 9, "a value for A"},
        {"#define with junk after it", "#define A 1 2", 1, 13, "the end of the line"},
        {"#define redefined", "#define A 1\n#define A 2", 2, 9, "already defined as 1"},
        {"#define of a built-in", "#define WS_CHILD 5", 1, 9, "built-in"},
        {"undefined name", "#define Id 3\nM MENU BEGIN MENUITEM \"a\", ID END", 2, 28,
         "unknown name 'ID'"},
        {"defined name too large for a resource", "#define BIG 70000\nBIG MENU BEGIN END", 2, 1,
         "0 to 65535"},
        {"duplicate menu, names ignore case", "Main MENU BEGIN END\n\nMAIN MENU BEGIN END", 3, 1,
         "a menu \"MAIN\" is already defined on line 1"},
        {"duplicate numbered dialog", "1 DIALOG 0,0,1,1 BEGIN END\n1 DIALOG 0,0,1,1 BEGIN END", 2,
         1, "a dialog 1 is already defined on line 1"},
        {"unclosed parenthesis", "M MENU BEGIN MENUITEM \"a\", (1 | 2 END", 1, 0, "')'"},
        {"expression too deep",
         "M MENU BEGIN MENUITEM \"a\", " + std::string(40, '(') + "1" + std::string(40, ')') +
             " END",
         1, 0, "nested too deeply"},
        {"script too large", std::string(platform::ResourceLimits::kMaxScriptBytes + 1, ' '), 1, 1,
         "larger than 4 MiB"},
    };
    for (const Case& c : cases) {
        expectError(c);
    }
}

// An included file names numbers and nothing else; its errors say where in it they are.
TEST(ResourceParserErrors, IncludedFiles) {
    // The file that nested.h names is not in this list. The case still expects "may not include",
    // because the parser tests the include depth before it asks for the file.
    const platform::testing::Files files = {
        {"menu.h", platform::testing::textFile("M MENU BEGIN END")},
        {"nested.h", platform::testing::textFile("#include \"ids.h\"")},
        {"clash.h", platform::testing::textFile("// ids\n#define A 2")},
        {"bad.h", platform::testing::textFile("#define A\n")},
    };
    const Case cases[] = {
        {"a resource in an included file", "#include \"menu.h\"", 1, 10,
         "in \"menu.h\", line 1, column 1: expected only #define lines"},
        {"an include inside an include", "#include \"nested.h\"", 1, 10, "may not include"},
        {"a name defined twice across files", "#define A 1\n#include \"clash.h\"", 2, 10,
         "line 2, column 9: A is already defined as 1"},
        {"a broken #define inside", "#include \"bad.h\"", 1, 10, "a value for A"},
    };
    for (const Case& c : cases) {
        expectError(c, files);
    }
}

TEST(ResourceParserErrors, Menus) {
    std::string deep = "M MENU BEGIN\n";
    for (int i = 0; i < 9; ++i) {
        deep += "POPUP \"p\" BEGIN\n";
    }
    const Case cases[] = {
        {"missing BEGIN", "M MENU\nMENUITEM \"a\", 1", 2, 1, "BEGIN or '{' to open the menu"},
        {"missing comma", "M MENU BEGIN\n  MENUITEM \"a\" 1\nEND", 2, 16,
         "',' after the item's text"},
        {"missing id", "M MENU BEGIN MENUITEM \"a\", END", 1, 28, "the item's command id"},
        {"id out of range", "M MENU BEGIN\nMENUITEM \"a\", 65536 END", 2, 15, "16 bits"},
        {"unknown option", "M MENU BEGIN MENUITEM \"a\", 1, BOLD END", 1, 31, "GRAYED, CHECKED"},
        {"unknown statement", "M MENU BEGIN\n\n  ITEM \"a\", 1\nEND", 3, 3,
         "MENUITEM, POPUP or END"},
        {"unclosed menu", "M MENU BEGIN\n  MENUITEM \"a\", 1\n", 3, 1,
         "MENUITEM, POPUP or END, found the end of the script"},
        {"popup without text", "M MENU BEGIN POPUP BEGIN END END", 1, 20, "the popup's text"},
        {"popups too deep", deep, 10, 11, "nested too deeply"},
    };
    for (const Case& c : cases) {
        expectError(c);
    }
}

TEST(ResourceParserErrors, Accelerators) {
    // Column 22 is where the key stands after "K ACCELERATORS BEGIN ". Options that do not go
    // together are reported there, while an unknown option is reported at its own place, such as
    // column 41 for CTRL. BEGIN as a key is an ordinary name to the parser, so it fails as an
    // unknown name and not as an unexpected token.
    const Case cases[] = {
        {"SHIFT on a character", "K ACCELERATORS BEGIN\n  \"a\", 1, SHIFT\nEND", 2, 3,
         "need a VIRTKEY entry"},
        {"control character as a virtual key", "K ACCELERATORS BEGIN \"^Z\", 1, VIRTKEY END", 1, 22,
         "not a virtual key"},
        {"bad control character", "K ACCELERATORS BEGIN \"^1\", 1 END", 1, 22, "after '^'"},
        {"text of two characters", "K ACCELERATORS BEGIN \"ab\", 1 END", 1, 22, "one character"},
        {"empty text", "K ACCELERATORS BEGIN \"\", 1 END", 1, 22, "one character"},
        {"punctuation as a virtual key", "K ACCELERATORS BEGIN \";\", 1, VIRTKEY END", 1, 22,
         "a letter or a digit"},
        {"VIRTKEY and ASCII", "K ACCELERATORS BEGIN 65, 1, VIRTKEY, ASCII END", 1, 22,
         "both VIRTKEY and ASCII"},
        {"unknown option", "K ACCELERATORS BEGIN VK_F3, 1, VIRTKEY, CTRL END", 1, 41,
         "VIRTKEY, ASCII, NOINVERT"},
        {"missing command", "K ACCELERATORS BEGIN\nVK_F3 END", 2, 7,
         "',' after the accelerator's key"},
        {"key out of range", "K ACCELERATORS BEGIN 65536, 1 END", 1, 22, "0 to 65535"},
        {"character outside 16 bits", "K ACCELERATORS BEGIN \"\xF0\x9F\x98\x80\", 1 END", 1, 22,
         "below U+10000"},
        {"not a key", "K ACCELERATORS BEGIN BEGIN END", 1, 22, "unknown name 'BEGIN'"},
    };
    for (const Case& c : cases) {
        expectError(c);
    }
}

TEST(ResourceParserErrors, Dialogs) {
    std::string crowded = "1 DIALOG 0, 0, 9, 9 BEGIN\n";
    for (int i = 0; i < 256; ++i) {
        crowded += "LTEXT \"x\", -1, 0, 0, 1, 1\n";
    }
    crowded += "END";
    const Case cases[] = {
        {"missing size", "1 DIALOG 0, 0, 9\nBEGIN END", 2, 1, "',' after the dialog's width"},
        {"negative size", "1 DIALOG 0, 0, -9, 9 BEGIN END", 1, 16, "cannot be negative"},
        {"coordinate out of range", "1 DIALOG 40000, 0, 9, 9 BEGIN END", 1, 10, "-32768 to 32767"},
        {"unknown statement", "1 DIALOG 0, 0, 9, 9\nTITLE \"x\"\nBEGIN END", 2, 1,
         "STYLE, CAPTION, FONT or BEGIN"},
        {"second caption", "1 DIALOG 0, 0, 9, 9\nCAPTION \"a\"\nCAPTION \"b\" BEGIN END", 3, 1,
         "a second CAPTION"},
        {"font without face", "1 DIALOG 0, 0, 9, 9 FONT 8 BEGIN END", 1, 28,
         "',' after the font's point size"},
        {"font of size 0", "1 DIALOG 0, 0, 9, 9 FONT 0, \"f\" BEGIN END", 1, 26, "1 to 32767"},
        {"unknown style name", "1 DIALOG 0, 0, 9, 9\nSTYLE WS_POPUP | WS_FANCY\nBEGIN END", 2, 18,
         "unknown name 'WS_FANCY'"},
        {"unknown control", "1 DIALOG 0, 0, 9, 9 BEGIN\n  SLIDER 1, 0, 0, 1, 1\nEND", 2, 3,
         "a control (CONTROL, LTEXT"},
        {"control missing height", "1 DIALOG 0, 0, 9, 9 BEGIN\n  LTEXT \"a\", 1, 0, 0, 1\nEND", 3,
         1, "',' after the control's width"},
        {"EDITTEXT has no text", "1 DIALOG 0, 0, 9, 9 BEGIN EDITTEXT \"a\", 1, 0, 0, 1, 1 END", 1,
         36, "the control's id"},
        {"CONTROL without class",
         "1 DIALOG 0, 0, 9, 9 BEGIN CONTROL \"a\", 1, 5, 0, 0, 0, 1, 1 END", 1, 43,
         "the control's class"},
        {"negative control size", "1 DIALOG 0, 0, 9, 9 BEGIN LTEXT \"a\", 1, 0, 0, -1, 1 END", 1,
         47, "cannot be negative"},
        {"too many controls", crowded, 257, 1, "at most 255"},
        {"unclosed dialog", "1 DIALOG 0, 0, 9, 9 BEGIN\nLTEXT \"a\", 1, 0, 0, 1, 1", 2, 0,
         "or END, found the end of the script"},
    };
    for (const Case& c : cases) {
        expectError(c);
    }
}

TEST(ResourceParserErrors, Icons) {
    platform::testing::Files files;
    files["good.png"] = platform::testing::pngOf(16, 16, 0xFF000000);
    // Only the width is over kMaxIconSize, so one side too large must be enough to refuse a
    // picture.
    files["big.png"] = platform::testing::pngOf(300, 20, 0xFF000000);
    files["text.png"] = {'h', 'e', 'l', 'l', 'o'};
    const std::vector<BYTE>& good = files["good.png"];
    // A PNG's end chunk has no data, so it is 12 bytes: length, type and checksum, 4 each.
    files["truncated.png"].assign(good.begin(), good.end() - 12);  // loses the end chunk
    // A copy, so that good.png stays intact for the cases that need a valid picture.
    std::vector<BYTE> corrupt = files["good.png"];
    // Flipping all bits changes the byte whatever its value was, so the case does not depend on
    // how the picture was compressed.
    corrupt[40] ^= 0xFF;  // inside the compressed pixels
    files["corrupt.png"] = corrupt;
    const Case cases[] = {
        {"missing file", "\nA ICON \"none.png\"", 2, 8, "\"none.png\" was not found"},
        {"not a PNG", "A ICON \"text.png\"", 1, 8, "is not a PNG image"},
        {"too large", "A ICON \"good.png\",\n  \"big.png\"", 2, 3, "300x20 pixels"},
        {"truncated", "A ICON \"truncated.png\"", 1, 8, "cannot be decoded"},
        {"corrupt", "A ICON \"corrupt.png\"", 1, 8, "cannot be decoded"},
        {"no file named", "A ICON BEGIN", 1, 8, "the file of the icon's picture"},
        {"trailing comma", "A ICON \"good.png\",", 1, 19, "the file of the icon's picture"},
        {"too many pictures",
         "A ICON \"good.png\", \"good.png\", \"good.png\", \"good.png\", \"good.png\", "
         "\"good.png\", \"good.png\", \"good.png\", \"good.png\"",
         1, 0, "at most 8"},
    };
    for (const Case& c : cases) {
        expectError(c, files);
    }
}

TEST(ResourceParserErrors, TooManyItems) {
    std::string script = "M MENU BEGIN\n";
    // The <= makes kMaxItems + 1 separators. At 19 bytes each they come to about 1.2 MB, well
    // under kMaxScriptBytes, so it is the item limit that is reached and not the size limit.
    for (size_t i = 0; i <= platform::ResourceLimits::kMaxItems; ++i) {
        script += "MENUITEM SEPARATOR\n";
    }
    script += "END\n";
    // Item n is on line n + 1, below the menu's header. The first item too many is number
    // kMaxItems + 1, hence line kMaxItems + 2.
    expectError(
        {"items", script, int(platform::ResourceLimits::kMaxItems) + 2, 1, "too many items"});
}

}  // namespace
