#pragma once
// The tokens of a resource script: names, numbers, quoted texts and punctuation, with comments
// and blanks skipped. Lines and columns count from 1; a column counts characters, not bytes.

// std
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

enum class TokenKind {
    End,
    Name,
    Number,
    String,
    Comma,
    Bar,
    LeftBrace,
    RightBrace,
    LeftParen,
    RightParen,
    Minus,
    Hash,
    Error,  // text holds what is wrong
};

struct Token {
    TokenKind kind = TokenKind::End;
    int line = 1;
    int column = 1;
    std::string text;     // a name's spelling, a string's decoded UTF-8, or an error
    uint32_t number = 0;  // a number's value

    // For messages: 'BEGIN', "text", the number 12, ',' or the end of the script.
    std::string describe() const;
};

class ResourceLexer {
public:
    static constexpr size_t kMaxStringBytes = 4096;

    explicit ResourceLexer(std::string_view text);

    // After an Error token, every further call returns the same error.
    Token next();

private:
    bool atEnd() const { return m_pos >= m_text.size(); }
    char peek(size_t ahead = 0) const;
    void advance();
    // Skips blanks and comments; false with m_error set for an unterminated comment.
    bool skipSpace();
    Token make(TokenKind kind) const;
    Token fail(std::string message);
    Token lexNumber();
    Token lexName();
    Token lexString();

    std::string_view m_text;
    size_t m_pos = 0;
    int m_line = 1;
    int m_column = 1;
    int m_tokenLine = 1;
    int m_tokenColumn = 1;
    bool m_failed = false;
    Token m_error;
};

}  // namespace platform
