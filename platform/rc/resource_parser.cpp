/*
 * Reads a resource script by recursive descent with one token of lookahead and fills a
 * ResourceSet. parseResourceScript makes a ScriptParser, whose constructor loads the first token,
 * and parseScript picks a method by the keyword after each resource name. A parsing method starts
 * with m_token on the first token of its construct and, on success, leaves it just past the last.
 * On failure it returns false with the fault stored by failAt, and callers pass that false up. An
 * included file gets a nested parser, which borrows the #define names and item count and gives
 * them back.
 */
#include "platform/rc/resource_parser.h"

// platform
#include "platform/rc/resource_script_parser.h"
#include "platform/rc/resource_symbols.h"
#include "platform/user/resource_constants.h"
#include "platform/user/user.h"
// std
#include <exception>
#include <new>

namespace platform {

namespace {

// Folds only the text, so word must be given in upper case: "Begin" matches "BEGIN", but nothing
// with a letter matches "begin". Only ASCII letters fold, whatever the locale.
bool sameWord(std::string_view text, const char* word) {
    std::string_view w(word);
    if (text.size() != w.size()) {
        return false;
    }
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
        if (c != w[i]) {
            return false;
        }
    }
    return true;
}

// Accepted after a resource's type in any number and order, and dropped: nothing of them reaches
// the ResourceSet.
constexpr const char* kLoadOptions[] = {"PRELOAD", "LOADONCALL", "MOVEABLE",   "FIXED",
                                        "PURE",    "IMPURE",     "DISCARDABLE"};

}  // namespace

std::string ResourceScriptError::text() const {
    return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + message;
}

// Loads the lookahead, since the other methods look at m_token without reading first. A lexical
// fault in that first token is not reported here but by the first method that rejects it.
ScriptParser::ScriptParser(std::string_view text, const ResourceFileSource& files)
    : m_lexer(text), m_files(files) {
    advance();
}

// Overwrites the lookahead, so a caller that still needs the token, for its text or for an error's
// position, must copy it first.
void ScriptParser::advance() {
    m_token = m_lexer.next();
}

// The kind is tested first, so the quoted text "BEGIN" is never taken for the keyword.
bool ScriptParser::isKeyword(const char* word) const {
    return m_token.kind == TokenKind::Name && sameWord(m_token.text, word);
}

// Either opener goes with either closer: a block opened with '{' may end with END.
bool ScriptParser::isBegin() const {
    return m_token.kind == TokenKind::LeftBrace || isKeyword("BEGIN");
}

bool ScriptParser::isEnd() const {
    return m_token.kind == TokenKind::RightBrace || isKeyword("END");
}

// Keeps only the first fault, so a later report while the calls unwind cannot replace it. The
// result is false in every case, which lets callers write "return failAt(...)".
bool ScriptParser::failAt(const Token& token, std::string message) {
    if (!m_failed) {
        m_failed = true;
        m_error.line = token.line;
        m_error.column = token.column;
        // A lexical fault explains itself better than what the grammar wanted there.
        m_error.message = token.kind == TokenKind::Error ? token.text : std::move(message);
    }
    return false;
}

bool ScriptParser::fail(std::string message) {
    return failAt(m_token, std::move(message));
}

// When the lookahead is an Error token, failAt puts the lexer's own message in place of this one.
bool ScriptParser::expected(const std::string& what) {
    return fail("expected " + what + ", found " + m_token.describe());
}

bool ScriptParser::expectComma(const char* after) {
    if (m_token.kind != TokenKind::Comma) {
        return expected(std::string("',' after ") + after);
    }
    advance();
    return true;
}

bool ScriptParser::expectBegin(const char* what) {
    if (!isBegin()) {
        return expected(std::string("BEGIN or '{' to open ") + what);
    }
    advance();
    return true;
}

bool ScriptParser::expectString(std::string& out, const char* what) {
    if (m_token.kind != TokenKind::String) {
        return expected(std::string(what) + " in double quotes");
    }
    // The text can be moved out because advance() replaces the whole token right after.
    out = std::move(m_token.text);
    advance();
    return true;
}

// Counts before it compares, so exactly kMaxItems items pass and the next one fails. The count
// runs over the whole script, included files too.
bool ScriptParser::countItem() {
    if (++m_items > ResourceLimits::kMaxItems) {
        return fail("too many items: at most " + std::to_string(ResourceLimits::kMaxItems) +
                    " menu items, accelerator entries, controls and names in one script");
    }
    return true;
}

bool ScriptParser::parseScript() {
    while (m_token.kind != TokenKind::End) {
        if (m_token.kind == TokenKind::Hash) {
            if (!directive()) {
                return false;
            }
            continue;
        }
        // Copied before resourceName() moves on, so that a duplicate or surplus resource is
        // reported at its name and not at its body.
        Token at = m_token;
        ResourceKey key;
        if (!resourceName(key)) {
            return false;
        }
        // Checked before the body is read: with kMaxResources resources stored, the next name
        // already fails.
        size_t count = m_set.menus.size() + m_set.accelTables.size() + m_set.dialogs.size() +
                       m_set.icons.size();
        if (count >= ResourceLimits::kMaxResources) {
            return failAt(
                at, "too many resources: at most " + std::to_string(ResourceLimits::kMaxResources));
        }
        bool ok;
        if (isKeyword("MENU")) {
            advance();
            // skipLoadOptions() cannot fail; the && only puts it before the body.
            ok = skipLoadOptions() && menu(key, at);
        } else if (isKeyword("ACCELERATORS")) {
            advance();
            ok = skipLoadOptions() && accelerators(key, at);
        } else if (isKeyword("DIALOG")) {
            advance();
            ok = skipLoadOptions() && dialog(key, at);
        } else if (isKeyword("ICON")) {
            advance();
            ok = skipLoadOptions() && icon(key, at);
        } else {
            ok = expected("MENU, ACCELERATORS, DIALOG or ICON after the resource name " +
                          key.describe());
        }
        if (!ok) {
            return false;
        }
    }
    return !m_failed;
}

// The lexer gives no token for a line's end, so a directive is kept to one line by comparing each
// token's line with that of the '#'. Unlike the other keywords, "define" and "include" must be in
// lower case.
bool ScriptParser::directive() {
    Token hash = m_token;
    advance();
    if (m_token.kind == TokenKind::Name && m_token.line == hash.line && m_token.text == "include") {
        return include(hash);
    }
    if (m_token.kind != TokenKind::Name || m_token.line != hash.line || m_token.text != "define") {
        return failAt(hash, "only #define and #include are understood after '#'");
    }
    advance();
    if (m_token.kind != TokenKind::Name || m_token.line != hash.line) {
        return expected("a name after #define");
    }
    Token name = m_token;
    advance();
    // Reported at the name, because the lookahead may already belong to the next line: for
    // "#define A" followed by "M MENU" the error points at A, not at M.
    if (m_token.kind == TokenKind::End || m_token.line != hash.line) {
        return failAt(name, "expected a value for " + name.text + " on the line of its #define");
    }
    if (!countItem()) {
        return false;
    }
    int64_t value = 0;
    // Makes expression() and term() stop at the end of this line, so a '|' that opens the next
    // line is not taken into the value.
    m_expressionLine = hash.line;
    bool ok = expression(value, "the value of a #define");
    // Put back before ok is tested. Lines count from 1, so 0 means no limit, and expressions
    // inside resources may again run over several lines.
    m_expressionLine = 0;
    if (!ok) {
        return false;
    }
    if (m_token.kind != TokenKind::End && m_token.line == hash.line) {
        return expected("the end of the line after the value of " + name.text);
    }
    // Repeating a built-in name with its own value is accepted but not stored; term() finds such a
    // name through builtinSymbol().
    if (auto builtin = builtinSymbol(name.text)) {
        if (static_cast<int64_t>(*builtin) != value) {
            return failAt(
                name, name.text + " is a built-in name with the value " + std::to_string(*builtin));
        }
        return true;
    }
    // emplace() leaves an existing entry alone, so the old value is still there to compare.
    // "#define A 1" twice is fine, which lets one file be included twice; "#define A 2" after it
    // fails.
    auto [it, inserted] = m_defines.emplace(name.text, value);
    if (!inserted && it->second != value) {
        return failAt(name, name.text + " is already defined as " + std::to_string(it->second));
    }
    return true;
}

// An included file holds names for numbers, shared with the program's code: only #define
// lines and comments, read with the script's own rules. It may not include another.
bool ScriptParser::include(const Token& hash) {
    advance();
    if (m_token.kind != TokenKind::String || m_token.line != hash.line) {
        return expected("a file name in double quotes after #include");
    }
    // Kept for its text and because every later fault of the include is reported at this position.
    Token name = m_token;
    advance();
    if (m_token.kind != TokenKind::End && m_token.line == hash.line) {
        return expected("the end of the line after the #include's file name");
    }
    // Tested before the file is asked for, so a nested #include fails the same way whether or not
    // its file exists.
    if (m_includeDepth > 0) {
        return failAt(name, "an included file may not include another");
    }
    std::optional<std::vector<BYTE>> bytes;
    // An empty source counts as one that finds nothing; calling an empty std::function would
    // throw.
    if (m_files) {
        bytes = m_files(name.text);
    }
    if (!bytes) {
        return failAt(name, "the included file \"" + name.text + "\" was not found");
    }
    // Only a view: bytes must stay alive and unchanged as long as inner reads from it.
    std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    ScriptParser inner(text, m_files);
    // Setting these after construction is early enough, because the constructor only reads a token
    // and looks up no names.
    inner.m_includeDepth = m_includeDepth + 1;
    // Moved, not copied, so this parser has no usable defines until they are moved back below.
    // Inner sees the earlier names, so a file can build on them or clash with them.
    inner.m_defines = std::move(m_defines);
    inner.m_items = m_items;
    while (!inner.m_failed && inner.m_token.kind != TokenKind::End) {
        if (inner.m_token.kind != TokenKind::Hash) {
            inner.expected("only #define lines");
            break;
        }
        // The result can be ignored: a failed directive sets m_failed, which ends the loop.
        inner.directive();
    }
    m_defines = std::move(inner.m_defines);
    m_items = inner.m_items;
    if (inner.m_failed) {
        return failAt(name, "in \"" + name.text + "\", " + inner.m_error.text());
    }
    return true;
}

// An unquoted name that is already defined becomes its number; otherwise it stands for itself.
// After "#define MAIN 5", MAIN MENU is menu 5, while "MAIN" MENU in quotes is still named by its
// text. The #define must come before the resource.
bool ScriptParser::resourceName(ResourceKey& key) {
    switch (m_token.kind) {
        case TokenKind::Number:
            if (m_token.number > 0xFFFF) {
                return fail("a resource number must be from 0 to 65535");
            }
            key = ResourceKey::number(static_cast<WORD>(m_token.number));
            break;
        case TokenKind::Name: {
            auto it = m_defines.find(m_token.text);
            if (it != m_defines.end()) {
                // A define can hold a negative or a 32-bit value, so the range is tested before
                // the cast to WORD could cut it down.
                if (it->second < 0 || it->second > 0xFFFF) {
                    return fail("a resource number must be from 0 to 65535; " + m_token.text +
                                " is " + std::to_string(it->second));
                }
                key = ResourceKey::number(static_cast<WORD>(it->second));
            } else {
                if (m_token.text.size() > ResourceLimits::kMaxNameBytes) {
                    return fail("resource name too long");
                }
                key = ResourceKey::name(m_token.text);
            }
            break;
        }
        case TokenKind::String:
            if (m_token.text.empty() || m_token.text.size() > ResourceLimits::kMaxNameBytes) {
                return fail("a resource name in quotes must have 1 to 255 bytes");
            }
            key = ResourceKey::name(m_token.text);
            break;
        default:
            return expected("a resource name or number, or #define");
    }
    advance();
    return true;
}

bool ScriptParser::skipLoadOptions() {
    for (;;) {
        bool known = false;
        for (const char* option : kLoadOptions) {
            known = known || isKeyword(option);
        }
        if (!known) {
            return true;
        }
        advance();
    }
}

// Expressions ---------------------------------------------------------------------------------

bool ScriptParser::expression(int64_t& value, const char* what, int depth) {
    if (!term(value, what, depth)) {
        return false;
    }
    // Outside a #define a '|' on any line continues the expression.
    while (m_token.kind == TokenKind::Bar &&
           (m_expressionLine == 0 || m_token.line == m_expressionLine)) {
        advance();
        int64_t more = 0;
        if (!term(more, what, depth)) {
            return false;
        }
        // Joining works on 32 bits and gives an unsigned result: plain -1 stays -1, but -1 | 0 is
        // 4294967295.
        value = static_cast<int64_t>(static_cast<uint32_t>(value) | static_cast<uint32_t>(more));
    }
    return true;
}

// Each minus sign and each parenthesis adds one to depth, which bounds the recursion: 32 nested
// parentheses pass and the 33rd fails. The test comes first, before any token is taken.
bool ScriptParser::term(int64_t& value, const char* what, int depth) {
    if (depth > ResourceLimits::kMaxExpressionDepth) {
        return fail("expression nested too deeply");
    }
    if (m_expressionLine != 0 && m_token.line != m_expressionLine) {
        return expected(what);
    }
    switch (m_token.kind) {
        case TokenKind::Number:
            // A number is at most 4294967295, so the 64-bit value can be negated below without
            // overflow.
            value = m_token.number;
            advance();
            return true;
        case TokenKind::Minus:
            advance();
            if (!term(value, what, depth + 1)) {
                return false;
            }
            value = -value;
            return true;
        case TokenKind::LeftParen:
            advance();
            if (!expression(value, what, depth + 1)) {
                return false;
            }
            if (m_token.kind != TokenKind::RightParen) {
                return expected("')'");
            }
            advance();
            return true;
        case TokenKind::Name: {
            auto it = m_defines.find(m_token.text);
            if (it != m_defines.end()) {
                value = it->second;
            } else if (auto builtin = builtinSymbol(m_token.text)) {
                value = *builtin;
            } else {
                return fail("unknown name '" + m_token.text + "' in " + what);
            }
            advance();
            return true;
        }
        default:
            return expected(what);
    }
}

// Accepts the signed and the unsigned reading of 16 bits. The low 16 bits are kept, so -1 and
// 65535 both give 0xFFFF.
bool ScriptParser::wordValue(WORD& value, const char* what) {
    // The expression will move the lookahead on, and a range error should point at its start.
    Token at = m_token;
    int64_t v = 0;
    if (!expression(v, what)) {
        return false;
    }
    if (v < -32768 || v > 65535) {
        return failAt(at, std::string(what) + " must fit in 16 bits (-32768 to 65535), not " +
                              std::to_string(v));
    }
    value = static_cast<WORD>(v & 0xFFFF);
    return true;
}

// Signed only, unlike wordValue(): 65535 is refused here and does not turn into -1.
bool ScriptParser::coordinate(int& value, const char* what) {
    Token at = m_token;
    int64_t v = 0;
    if (!expression(v, what)) {
        return false;
    }
    if (v < -32768 || v > 32767) {
        return failAt(
            at, std::string(what) + " must be from -32768 to 32767, not " + std::to_string(v));
    }
    value = static_cast<int>(v);
    return true;
}

// Reads the '|' list itself, calling term() and not expression(), so that each part can have its
// own NOT. "NOT (1 | 2)" removes both bits, but a NOT inside parentheses is looked up as an
// ordinary name.
bool ScriptParser::style(DWORD base, DWORD& value, const char* what) {
    DWORD add = 0;
    DWORD remove = 0;
    for (;;) {
        bool negate = isKeyword("NOT");
        if (negate) {
            advance();
        }
        Token at = m_token;
        int64_t v = 0;
        if (!term(v, what, 0)) {
            return false;
        }
        // Negative values down to INT32_MIN are taken as bit patterns: -1 stands for all 32 bits.
        if (v < INT32_MIN || v > static_cast<int64_t>(UINT32_MAX)) {
            return failAt(at, std::string(what) + " must fit in 32 bits");
        }
        (negate ? remove : add) |= static_cast<DWORD>(v);
        if (m_token.kind != TokenKind::Bar) {
            break;
        }
        advance();
    }
    // Removal comes last, so NOT wins over both the base and the added bits, wherever it is
    // written. With base 3, "4 | NOT 1" gives (3 | 4) & ~1 = 6.
    value = (base | add) & ~remove;
    return true;
}

// Menus ---------------------------------------------------------------------------------------

bool ScriptParser::menu(const ResourceKey& key, const Token& at) {
    // Done before the body is read, so a duplicate is reported even when its body is malformed.
    if (!checkUnique(m_set.menus, m_menuLines, key, at, "menu")) {
        return false;
    }
    MenuResource menu;
    menu.key = key;
    if (!expectBegin("the menu") || !menuItems(menu.items, 0)) {
        return false;
    }
    // The two vectors grow together: m_menuLines[i] is the line of menus[i]. Adding to one without
    // the other would break that pairing.
    m_set.menus.push_back(std::move(menu));
    m_menuLines.push_back(at.line);
    return true;
}

// Reads items up to the closing END and consumes it, for a menu and, by recursion, for each popup.
// An empty block gives an empty list.
bool ScriptParser::menuItems(std::vector<MenuItem>& items, int depth) {
    for (;;) {
        if (isEnd()) {
            advance();
            return true;
        }
        if (!countItem()) {
            return false;
        }
        MenuItem item;
        if (isKeyword("MENUITEM")) {
            advance();
            if (isKeyword("SEPARATOR")) {
                // A separator takes neither text, id nor options, so the next token must start a
                // new item or end the block.
                item.flags = MF_SEPARATOR;
                advance();
            } else if (!expectString(item.text, "the item's text or SEPARATOR after MENUITEM") ||
                       !expectComma("the item's text") ||
                       !wordValue(item.id, "the item's command id") ||
                       !menuItemOptions(item.flags)) {
                return false;
            }
        } else if (isKeyword("POPUP")) {
            advance();
            item.flags = MF_POPUP;
            if (!expectString(item.text, "the popup's text after POPUP") ||
                !menuItemOptions(item.flags)) {
                return false;
            }
            // Items of the menu itself have depth 0, so a popup there is level 1 and the ninth
            // nested one fails. Testing before the recursion keeps the stack bounded.
            if (depth + 1 > ResourceLimits::kMaxMenuDepth) {
                return fail("popups nested too deeply: at most " +
                            std::to_string(ResourceLimits::kMaxMenuDepth) + " levels");
            }
            if (!expectBegin("the popup's items") || !menuItems(item.children, depth + 1)) {
                return false;
            }
        } else {
            return expected("MENUITEM, POPUP or END");
        }
        items.push_back(std::move(item));
    }
}

// Commas between options may be left out, but a comma must be followed by an option. Flags are
// added to what is there, so a popup keeps its MF_POPUP.
bool ScriptParser::menuItemOptions(UINT& flags) {
    static const struct {
        const char* word;
        UINT flag;
    } kOptions[] = {{"GRAYED", MF_GRAYED},       {"CHECKED", MF_CHECKED},
                    {"INACTIVE", MF_DISABLED},   {"MENUBARBREAK", MF_MENUBARBREAK},
                    {"MENUBREAK", MF_MENUBREAK}, {"HELP", MF_HELP}};
    for (;;) {
        bool comma = m_token.kind == TokenKind::Comma;
        if (comma) {
            advance();
        }
        bool found = false;
        for (const auto& option : kOptions) {
            if (isKeyword(option.word)) {
                flags |= option.flag;
                found = true;
            }
        }
        // The token is consumed once, after the whole table was compared; advancing inside the
        // loop could match a second word in the same pass.
        if (found) {
            advance();
        } else if (comma) {
            return expected("GRAYED, CHECKED, INACTIVE, MENUBREAK, MENUBARBREAK or HELP");
        } else {
            return true;
        }
    }
}

// Accelerators --------------------------------------------------------------------------------

bool ScriptParser::accelerators(const ResourceKey& key, const Token& at) {
    if (!checkUnique(m_set.accelTables, m_accelLines, key, at, "accelerator table")) {
        return false;
    }
    AccelTableResource table;
    table.key = key;
    if (!expectBegin("the accelerator table")) {
        return false;
    }
    // END is tested before an entry is counted, so it costs no item, and an empty table is
    // accepted.
    while (!isEnd()) {
        AccelEntry entry;
        if (!countItem() || !accelEntry(entry)) {
            return false;
        }
        table.entries.push_back(entry);
    }
    advance();
    m_set.accelTables.push_back(std::move(table));
    m_accelLines.push_back(at.line);
    return true;
}

// What a quoted key means depends on options that come after the command id, so its text is held
// back until the flags are known: "a", 1 gives code 97, but "a", 1, VIRTKEY gives 65.
bool ScriptParser::accelEntry(AccelEntry& entry) {
    Token at = m_token;
    std::string text;
    int64_t code = 0;
    bool isText = m_token.kind == TokenKind::String;
    if (isText) {
        text = m_token.text;
        advance();
    } else if (m_token.kind == TokenKind::Name || m_token.kind == TokenKind::Number ||
               m_token.kind == TokenKind::LeftParen) {
        if (!expression(code, "the key of an accelerator")) {
            return false;
        }
    } else {
        return expected("an accelerator's key (\"^Z\", \"a\", a VK_ name or a number) or END");
    }
    if (!expectComma("the accelerator's key") ||
        !wordValue(entry.command, "the accelerator's command id")) {
        return false;
    }
    BYTE flags = 0;
    if (!accelOptions(at, flags)) {
        return false;
    }
    if (isText) {
        if (!accelTextKey(at, text, (flags & FVIRTKEY) != 0, code)) {
            return false;
        }
    } else if (code < 0 || code > 0xFFFF) {
        return failAt(at, "an accelerator's key must be from 0 to 65535");
    }
    entry.flags = flags;
    entry.key = static_cast<WORD>(code);
    return true;
}

// Here each option needs its comma. Conflicts between options are reported at the entry's key,
// passed as at, since no single option is at fault.
bool ScriptParser::accelOptions(const Token& at, BYTE& flags) {
    static const struct {
        const char* word;
        BYTE flag;
    } kOptions[] = {{"VIRTKEY", FVIRTKEY}, {"NOINVERT", FNOINVERT}, {"SHIFT", FSHIFT},
                    {"CONTROL", FCONTROL}, {"ALT", FALT},           {"ASCII", 0}};
    bool ascii = false;
    while (m_token.kind == TokenKind::Comma) {
        advance();
        bool found = false;
        for (const auto& option : kOptions) {
            if (isKeyword(option.word)) {
                flags |= option.flag;
                // ASCII adds no bit, so flags cannot show that it was written. This relies on
                // ASCII being the only table row whose flag is 0.
                ascii = ascii || option.flag == 0;
                found = true;
            }
        }
        if (!found) {
            return expected("VIRTKEY, ASCII, NOINVERT, SHIFT, CONTROL or ALT");
        }
        advance();
    }
    bool virtKey = (flags & FVIRTKEY) != 0;
    if (virtKey && ascii) {
        return failAt(at, "an accelerator cannot be both VIRTKEY and ASCII");
    }
    if (!virtKey && (flags & (FSHIFT | FCONTROL | FALT))) {
        return failAt(at,
                      "SHIFT, CONTROL and ALT need a VIRTKEY entry; a character entry "
                      "matches the character typed (\"^Z\" for Ctrl+Z)");
    }
    return true;
}

bool ScriptParser::accelTextKey(const Token& at, const std::string& text, bool virtKey,
                                int64_t& code) {
    // Only '^' with one more byte is a control character; a lone "^" goes on below as the
    // character 94.
    if (text.size() == 2 && text[0] == '^') {
        char c = text[1];
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
        if (c < '@' || c > '_') {
            return failAt(at, "after '^' comes a letter (or one of @[\\]^_) in \"" + text + "\"");
        }
        if (virtKey) {
            return failAt(at, "a control character such as \"" + text +
                                  "\" is not a virtual key; write the letter with VIRTKEY, "
                                  "CONTROL");
        }
        // '@' to '_' map to 0 to 31: "^Z" is 90 - 64 = 26.
        code = c - '@';
        return true;
    }
    // One character, which the lexer has already checked as UTF-8.
    auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    // The first byte tells how long a UTF-8 character is. A text with more bytes than that holds
    // more than one character.
    size_t length = text.empty()     ? 0
                    : byte(0) < 0x80 ? 1
                    : byte(0) < 0xE0 ? 2
                    : byte(0) < 0xF0 ? 3
                                     : 4;
    if (text.empty() || text.size() != length) {
        return failAt(at,
                      "an accelerator's text must be one character, or '^' and a "
                      "letter, not \"" +
                          text + "\"");
    }
    // Joins the payload bits: the bytes C3 B1 give (3 << 6) | 0x31 = 0xF1. Four-byte characters
    // all lie above the limit, so 0x10000 just stands for too large.
    uint32_t cp = length == 1   ? byte(0)
                  : length == 2 ? ((byte(0) & 0x1Fu) << 6) | (byte(1) & 0x3Fu)
                  : length == 3
                      ? ((byte(0) & 0x0Fu) << 12) | ((byte(1) & 0x3Fu) << 6) | (byte(2) & 0x3Fu)
                      : 0x10000;
    if (cp > 0xFFFF) {
        return failAt(at, "an accelerator's character must be below U+10000");
    }
    if (virtKey) {
        // Virtual-key codes of letters and digits equal their upper-case ASCII codes, so "a" and
        // "A" name the same key.
        if (cp >= 'a' && cp <= 'z') {
            cp = cp - 'a' + 'A';
        }
        if (!((cp >= 'A' && cp <= 'Z') || (cp >= '0' && cp <= '9'))) {
            return failAt(at,
                          "a VIRTKEY entry's text must be a letter or a digit; use "
                          "a VK_ name for other keys");
        }
    }
    code = cp;
    return true;
}

// The script as a whole -----------------------------------------------------------------------

ResourceScriptParse parseResourceScript(std::string_view text, const ResourceFileSource& files) {
    ResourceScriptParse result;
    if (text.size() > ResourceLimits::kMaxScriptBytes) {
        result.error = {1, 1, "the script is larger than 4 MiB"};
        return result;
    }
    // The constructor is inside the try too, because reading the first token can already allocate.
    try {
        ScriptParser parser(text, files);
        if (parser.parseScript()) {
            result.resources = std::move(parser.resources());
        } else {
            result.error = parser.error();
        }
    } catch (const std::bad_alloc&) {
        result.resources.reset();
        result.error = {0, 0, "not enough memory to read the script"};
    } catch (const std::exception& e) {
        // Only a file source can throw here; nothing of a half-read script is kept.
        result.resources.reset();
        result.error = {0, 0, std::string("reading the script failed: ") + e.what()};
    }
    return result;
}

}  // namespace platform
