#pragma once
// A profile file held as its bytes, with Win16's reading rules: "[section]" lines open
// sections, "key=value" lines inside them hold values, ";" lines are comments. Names match
// without regard to ASCII case and with blanks around them dropped; the first matching section
// is the one that counts, and within it the first matching key. Values lose their surrounding
// blanks. Edits change only the lines they concern; everything else stays byte for byte.

// std
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class ProfileText {
public:
    explicit ProfileText(std::string bytes = {});

    const std::string& bytes() const { return m_bytes; }

    std::optional<std::string_view> value(std::string_view section, std::string_view key) const;
    // Names as written, each once, in file order.
    std::vector<std::string_view> sections() const;
    std::vector<std::string_view> keys(std::string_view section) const;

    // False, with nothing changed, when the names or the value cannot be written as one line
    // that reads back the same: line breaks anywhere, '=' in a key, ']' in a section name, an
    // empty key, a key that would read as a section or comment.
    bool setValue(std::string_view section, std::string_view key, std::string_view value);
    // Removing what is not there succeeds and changes nothing.
    void removeKey(std::string_view section, std::string_view key);
    void removeSection(std::string_view section);

private:
    enum class Kind { Other, Section, Key };
    struct Line {
        size_t begin;  // first byte of the line
        size_t end;    // end of its text, before CR LF or LF
        size_t next;   // first byte of the following line
        Kind kind;
        size_t afterEquals;  // of a key line
        std::string_view name;
        std::string_view value;
    };

    void parse();
    // Index of the first header of the section, or m_lines.size().
    size_t findSection(std::string_view section) const;
    // One past the last line of the section whose header is at index header.
    size_t sectionEnd(size_t header) const;
    std::string_view lineBreak() const;
    void replace(size_t begin, size_t end, std::string_view text);

    std::string m_bytes;
    std::vector<Line> m_lines;
};

}  // namespace platform
