/*
 * Turns the text of a resource script into tokens, one for each call of next(). Blanks and
 * comments are skipped first, the token's line and column are noted, and its first character then
 * picks the number, name or string routine, or a single-character token. Reading goes through
 * peek(), and advance() keeps the position in step with line and column. The first error is stored
 * and returned by every later call, so a parser cannot read on past it.
 */
#include "platform/rc/resource_lexer.h"

// platform
#include "platform/kernel/strings.h"

namespace platform {

namespace {

bool isNameStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isNameChar(char c) {
    return isNameStart(c) || isDigit(c);
}

// The -1 also covers the '\0' that peek() gives at the end, which is what stops the digit loop
// there.
int hexValue(char c) {
    if (isDigit(c)) {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Length of the well-formed UTF-8 sequence at the start of s (no overlong forms, no
// surrogates, nothing above U+10FFFF), or 0.
size_t utf8Length(std::string_view s) {
    // The first byte is read without a check, so s must not be empty; lexString tests atEnd()
    // before it calls.
    auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    unsigned char lead = byte(0);
    size_t length = 0;
    uint32_t min = 0;
    uint32_t code = 0;
    // Leads 0xC0 and 0xC1 could start nothing but overlong forms, and those above 0xF4 would pass
    // U+10FFFF, so both groups fall through to 0.
    if (lead < 0x80) {
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, min = 0x80, code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, min = 0x800, code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, min = 0x10000, code = lead & 0x07;
    } else {
        return 0;
    }
    if (s.size() < length) {
        return 0;
    }
    for (size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) {
            return 0;
        }
        // Each byte adds six bits: for E2 82 AC the code goes 0x2, 0x82, 0x20AC, the euro sign.
        code = (code << 6) | (byte(i) & 0x3F);
    }
    // The lead byte alone cannot rule these out: E0 80 80 decodes to 0, below the minimum of
    // 0x800, and ED A0 80 to the surrogate 0xD800.
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return 0;
    }
    return length;
}

std::string shortened(std::string_view text) {
    constexpr size_t kShown = 24;
    if (text.size() <= kShown) {
        return std::string(text);
    }
    // The cut may fall a few bytes short of 24 so that a message never ends in half a character.
    const size_t cut = Utf8CutBefore(text.data(), text.size(), kShown);
    return std::string(text.substr(0, cut)) + "...";
}

}  // namespace

std::string Token::describe() const {
    switch (kind) {
        case TokenKind::End:
            return "the end of the script";
        case TokenKind::Name:
            return "'" + shortened(text) + "'";
        case TokenKind::Number:
            return "the number " + std::to_string(number);
        case TokenKind::String:
            return "the text \"" + shortened(text) + "\"";
        case TokenKind::Comma:
            return "','";
        case TokenKind::Bar:
            return "'|'";
        case TokenKind::LeftBrace:
            return "'{'";
        case TokenKind::RightBrace:
            return "'}'";
        case TokenKind::LeftParen:
            return "'('";
        case TokenKind::RightParen:
            return "')'";
        case TokenKind::Minus:
            return "'-'";
        case TokenKind::Hash:
            return "'#'";
        case TokenKind::Error:
            // An error token's text is already a whole message, so it is neither quoted nor
            // shortened.
            return text;
    }
    return {};
}

ResourceLexer::ResourceLexer(std::string_view text) : m_text(text) {
    // A UTF-8 byte-order mark is not part of the script.
    if (m_text.substr(0, 3) == "\xEF\xBB\xBF") {
        // Set directly, not through advance(), so the mark does not count as a column.
        m_pos = 3;
    }
}

char ResourceLexer::peek(size_t ahead) const {
    // A real zero byte looks the same as the end here; code that must tell them apart asks
    // atEnd().
    return m_pos + ahead < m_text.size() ? m_text[m_pos + ahead] : '\0';
}

// Requires a byte to be left, since m_text is indexed unchecked. Continuation bytes do not move
// the column, so it counts characters: the two bytes of é add one.
void ResourceLexer::advance() {
    char c = m_text[m_pos++];
    if (c == '\n') {
        ++m_line;
        m_column = 1;
    } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
        ++m_column;
    }
}

Token ResourceLexer::make(TokenKind kind) const {
    Token token;
    token.kind = kind;
    token.line = m_tokenLine;
    token.column = m_tokenColumn;
    return token;
}

// The error takes the position last noted in m_tokenLine and m_tokenColumn, which is the start of
// the token and not the place where reading stopped.
Token ResourceLexer::fail(std::string message) {
    m_error = make(TokenKind::Error);
    m_error.text = std::move(message);
    m_failed = true;
    return m_error;
}

bool ResourceLexer::skipSpace() {
    while (!atEnd()) {
        char c = peek();
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v') {
            advance();
        } else if (c == '/' && peek(1) == '/') {
            while (!atEnd() && peek() != '\n') {
                advance();
            }
        } else if (c == '/' && peek(1) == '*') {
            // Noted so that an unclosed comment is reported where it opens; next() overwrites both
            // once the blanks are behind it.
            m_tokenLine = m_line;
            m_tokenColumn = m_column;
            advance();
            advance();
            while (!(peek() == '*' && peek(1) == '/')) {
                if (atEnd()) {
                    fail("a comment opened here is never closed with */");
                    return false;
                }
                advance();
            }
            advance();
            advance();
        } else {
            break;
        }
    }
    return true;
}

Token ResourceLexer::next() {
    if (m_failed) {
        return m_error;
    }
    if (!skipSpace()) {
        return m_error;
    }
    // Taken after the skipping, so the position is that of the token and not of the blanks before
    // it.
    m_tokenLine = m_line;
    m_tokenColumn = m_column;
    if (atEnd()) {
        return make(TokenKind::End);
    }
    char c = peek();
    if (isDigit(c)) {
        return lexNumber();
    }
    if (isNameStart(c)) {
        return lexName();
    }
    if (c == '"') {
        return lexString();
    }
    TokenKind kind;
    switch (c) {
        case ',':
            kind = TokenKind::Comma;
            break;
        case '|':
            kind = TokenKind::Bar;
            break;
        case '{':
            kind = TokenKind::LeftBrace;
            break;
        case '}':
            kind = TokenKind::RightBrace;
            break;
        case '(':
            kind = TokenKind::LeftParen;
            break;
        case ')':
            kind = TokenKind::RightParen;
            break;
        case '-':
            kind = TokenKind::Minus;
            break;
        case '#':
            kind = TokenKind::Hash;
            break;
        default: {
            // Unsigned, so that bytes from 0x80 up give a valid index into kDigits: 0xE9 takes
            // entries 14 and 9.
            auto byte = static_cast<unsigned char>(c);
            if (byte >= 0x21 && byte < 0x7F) {
                return fail(std::string("unexpected character '") + c + "'");
            }
            char hex[8];
            static const char kDigits[] = "0123456789ABCDEF";
            hex[0] = '0', hex[1] = 'x', hex[2] = kDigits[byte >> 4], hex[3] = kDigits[byte & 15];
            hex[4] = '\0';
            return fail(std::string("unexpected byte ") + hex + " outside a quoted text");
        }
    }
    // Single-character tokens are consumed here; the longer ones have returned from their own
    // routines.
    advance();
    return make(kind);
}

Token ResourceLexer::lexNumber() {
    Token token = make(TokenKind::Number);
    uint64_t value = 0;
    bool tooBig = false;
    if (peek() == '0' && (peek(1) == 'x' || peek(1) == 'X')) {
        advance();
        advance();
        if (hexValue(peek()) < 0) {
            return fail("expected hexadecimal digits after 0x");
        }
        while (hexValue(peek()) >= 0) {
            value = value * 16 + static_cast<uint64_t>(hexValue(peek()));
            // The flag must stick, because a long run of digits can wrap the 64-bit value back
            // into range: 1 followed by sixteen hexadecimal zeros ends at 0, but was marked at the
            // eighth zero.
            tooBig = tooBig || value > 0xFFFFFFFFu;
            advance();
        }
    } else {
        while (isDigit(peek())) {
            value = value * 10 + static_cast<uint64_t>(peek() - '0');
            // 4294967295 still passes; 4294967296 sets the flag.
            tooBig = tooBig || value > 0xFFFFFFFFu;
            advance();
        }
    }
    // C-style suffixes are dropped in any mix and do not affect the value, so 10UL is 10.
    while (peek() == 'L' || peek() == 'l' || peek() == 'U' || peek() == 'u') {
        advance();
    }
    // Without this, 12abc would split into a number and a name. It comes before the size check, so
    // a number with both faults is called malformed.
    if (isNameChar(peek())) {
        return fail("malformed number: a letter or digit follows it");
    }
    if (tooBig) {
        return fail("number too large: at most 32 bits");
    }
    token.number = static_cast<uint32_t>(value);
    return token;
}

Token ResourceLexer::lexName() {
    Token token = make(TokenKind::Name);
    size_t start = m_pos;
    while (isNameChar(peek())) {
        advance();
    }
    // Names share the limit for strings, tested before anything is copied.
    if (m_pos - start > kMaxStringBytes) {
        return fail("name too long");
    }
    token.text.assign(m_text.substr(start, m_pos - start));
    return token;
}

Token ResourceLexer::lexString() {
    Token token = make(TokenKind::String);
    advance();  // the opening quote
    std::string& out = token.text;
    for (;;) {
        if (atEnd() || peek() == '\n') {
            return fail("a text opened here has no closing quote on its line");
        }
        char c = peek();
        if (c == '"') {
            advance();
            // A second quote right after the first continues the text, so "a""b" reads as a"b; any
            // other character ends it.
            if (peek() != '"') {
                break;
            }
            out += '"';  // "" stands for one quote, as in RC
            advance();
        } else if (c == '\\') {
            advance();
            // At the end of the script this is '\0', which lands in the default case, so the
            // advance() after the switch has a byte to take.
            char e = peek();
            switch (e) {
                case 'n':
                    out += '\n';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case '\\':
                    out += '\\';
                    break;
                case '"':
                    out += '"';
                    break;
                default:
                    return fail("unknown escape in a text; use \\n, \\t, \\r, \\\\ or \\\"");
            }
            advance();
        } else if (c == '\0') {
            // The end was ruled out at the top of the loop, so this zero is really in the script.
            return fail("a zero byte inside a text");
        } else {
            // Sequences are checked and copied whole, which keeps the token's text valid UTF-8.
            size_t length = utf8Length(m_text.substr(m_pos));
            if (length == 0) {
                return fail("a text that is not valid UTF-8");
            }
            out.append(m_text.substr(m_pos, length));
            for (size_t i = 0; i < length; ++i) {
                advance();
            }
        }
        // Tested after each character, so the text overshoots the limit by 4 bytes at most before
        // it is refused; exactly kMaxStringBytes is accepted.
        if (out.size() > kMaxStringBytes) {
            return fail("text too long: at most " + std::to_string(kMaxStringBytes) + " bytes");
        }
    }
    return token;
}

}  // namespace platform
