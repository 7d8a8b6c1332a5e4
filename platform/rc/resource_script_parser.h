#pragma once
// The recursive-descent parser behind parseResourceScript, shared by the files that handle its
// statements (resource_parser.cpp: the script, expressions, menus and accelerators;
// resource_parser_dialog.cpp: dialogs; resource_parser_icon.cpp: icons). Each step returns false
// once an error is recorded; the first error is the one reported.

// platform
#include "platform/rc/resource_lexer.h"
#include "platform/rc/resource_parser.h"
// std
#include <cstdint>
#include <string>
#include <unordered_map>

namespace platform {

class ScriptParser {
public:
    ScriptParser(std::string_view text, const ResourceFileSource& files);

    bool parseScript();
    ResourceSet& resources() { return m_set; }
    const ResourceScriptError& error() const { return m_error; }

private:
    // Tokens
    void advance();
    bool isKeyword(const char* word) const;
    bool isBegin() const;
    bool isEnd() const;
    bool fail(std::string message);          // at the current token
    bool expected(const std::string& what);  // "expected <what>, found <token>"
    bool failAt(const Token& token, std::string message);
    bool expectComma(const char* after);
    bool expectBegin(const char* what);
    bool expectString(std::string& out, const char* what);
    bool countItem();

    // Statements
    bool directive();
    bool include(const Token& hash);
    bool resourceName(ResourceKey& key);
    bool skipLoadOptions();
    bool menu(const ResourceKey& key, const Token& at);
    bool menuItems(std::vector<MenuItem>& items, int depth);
    bool menuItemOptions(UINT& flags);
    bool accelerators(const ResourceKey& key, const Token& at);
    bool accelEntry(AccelEntry& entry);
    bool accelOptions(const Token& at, BYTE& flags);
    // The key of an entry written as text: "^Z" for a control character, or one character.
    bool accelTextKey(const Token& at, const std::string& text, bool virtKey, int64_t& code);
    bool dialog(const ResourceKey& key, const Token& at);
    bool control(DialogControl& control);
    bool controlRect(DialogControl& control);
    bool icon(const ResourceKey& key, const Token& at);
    bool iconImage(const Token& at, std::string file, IconImage& image);

    // Values. An expression is terms joined by '|'; a term is a number, a defined or built-in
    // name, '-' term, or a parenthesised expression.
    bool expression(int64_t& value, const char* what, int depth = 0);
    bool term(int64_t& value, const char* what, int depth);
    bool wordValue(WORD& value, const char* what);  // -32768..65535, as 16 bits
    bool coordinate(int& value, const char* what);  // -32768..32767
    // A style: base with the expression's bits added and its NOT terms removed.
    bool style(DWORD base, DWORD& value, const char* what);
    // Duplicates of one kind are an error naming the first one's line.
    template <class Resource>
    bool checkUnique(const std::vector<Resource>& list, const std::vector<int>& lines,
                     const ResourceKey& key, const Token& at, const char* kind);

    ResourceLexer m_lexer;
    const ResourceFileSource& m_files;
    Token m_token;
    int m_expressionLine = 0;  // nonzero: a #define's value, which ends with its line
    std::unordered_map<std::string, int64_t> m_defines;
    // The line of each resource, in the order of m_set's lists, for duplicates.
    std::vector<int> m_menuLines;
    std::vector<int> m_accelLines;
    std::vector<int> m_dialogLines;
    std::vector<int> m_iconLines;
    size_t m_items = 0;
    int m_includeDepth = 0;
    bool m_failed = false;
    ResourceScriptError m_error;
    ResourceSet m_set;
};

template <class Resource>
bool ScriptParser::checkUnique(const std::vector<Resource>& list, const std::vector<int>& lines,
                               const ResourceKey& key, const Token& at, const char* kind) {
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].key.matches(key)) {
            return failAt(at, std::string("a ") + kind + " " + key.describe() +
                                  " is already defined on line " + std::to_string(lines[i]));
        }
    }
    return true;
}

}  // namespace platform
