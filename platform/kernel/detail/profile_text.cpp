/*
 * Reads and edits settings text made of [section] headers and key=value lines. Parsing splits the
 * bytes into lines that record their offsets, and lookups walk those lines. Edits splice the bytes
 * at the recorded offsets and parse again, so everything outside the splice, comments and odd
 * spacing included, stays byte for byte. Names match without regard to ASCII case, and where a
 * section or key occurs twice the first one is read.
 */
#include "platform/kernel/detail/profile_text.h"

// std
#include <algorithm>
#include <string>
#include <unordered_set>

namespace platform {

namespace {

// A stray CR (one not before LF) counts as a blank, so it never ends up inside a value.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// The result is a view into the same characters, which parse relies on to work out offsets.
std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && isBlank(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

// Bytes outside A to Z stay as they are, so the result does not depend on the locale and UTF-8
// sequences are left intact.
char foldAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
}

// The name as sameName compares it.
std::string folded(std::string_view name) {
    std::string out(name);
    for (char& c : out) {
        c = foldAscii(c);
    }
    return out;
}

// Must agree with folded, or the lists of names would treat duplicates differently from the
// lookups.
bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (foldAscii(a[i]) != foldAscii(b[i])) {
            return false;
        }
    }
    return true;
}

bool hasLineBreak(std::string_view s) {
    return s.find_first_of("\r\n") != std::string_view::npos;
}

// A ']' would end the name early: "a]b" would read back as "a". An empty name is allowed.
bool writableSection(std::string_view section) {
    return !hasLineBreak(section) && section.find(']') == std::string_view::npos;
}

// Refuses what parse would read as something else: an '=' would split the key early, and a leading
// '[' or ';' would make the line a header or a comment.
bool writableKey(std::string_view key) {
    return !key.empty() && !hasLineBreak(key) && key.find('=') == std::string_view::npos &&
           key.front() != '[' && key.front() != ';';
}

}  // namespace

ProfileText::ProfileText(std::string bytes) : m_bytes(std::move(bytes)) {
    parse();
}

void ProfileText::parse() {
    m_lines.clear();
    std::string_view all(m_bytes);
    // Every call reads a whole file: one allocation per parse, not one per doubling.
    m_lines.reserve(static_cast<size_t>(std::count(all.begin(), all.end(), '\n')) + 1);
    size_t begin = 0;
    while (begin < all.size()) {
        size_t lf = all.find('\n', begin);
        size_t next = lf == std::string_view::npos ? all.size() : lf + 1;
        size_t end = lf == std::string_view::npos ? all.size() : lf;
        // end stops before the line break and next lies after it: for "k=1" with CR LF at offset
        // 0, end is 3 and next is 5.
        if (end > begin && all[end - 1] == '\r') {
            --end;
        }
        Line line{begin, end, next, Kind::Other, 0, {}, {}};
        std::string_view text = trim(all.substr(begin, end - begin));
        if (!text.empty() && text.front() == '[') {
            // Text after the ']' is ignored; a '[' with no ']' leaves the line as Other.
            size_t close = text.find(']');
            if (close != std::string_view::npos) {
                line.kind = Kind::Section;
                line.name = trim(text.substr(1, close - 1));
            }
        } else if (!text.empty() && text.front() != ';') {
            size_t eq = text.find('=');
            // Only the first '=' splits, so "a=b=c" has the value "b=c". A line with nothing
            // before the '=' stays Other.
            if (eq != std::string_view::npos && !trim(text.substr(0, eq)).empty()) {
                line.kind = Kind::Key;
                // An offset into the whole text, not into the trimmed line. For "  a = 1" starting
                // at 10, the trimmed text starts at 12 and its '=' is at 2, which gives 15.
                line.afterEquals = static_cast<size_t>(text.data() - all.data()) + eq + 1;
                line.name = trim(text.substr(0, eq));
                line.value = trim(text.substr(eq + 1));
            }
        }
        m_lines.push_back(line);
        begin = next;
    }
}

// Returns the index of the first matching header, or m_lines.size() when there is none; callers
// must test for that before using it.
size_t ProfileText::findSection(std::string_view section) const {
    section = trim(section);
    for (size_t i = 0; i < m_lines.size(); ++i) {
        if (m_lines[i].kind == Kind::Section && sameName(m_lines[i].name, section)) {
            return i;
        }
    }
    return m_lines.size();
}

// The index one past the section's last line, either the next header or m_lines.size().
size_t ProfileText::sectionEnd(size_t header) const {
    size_t i = header + 1;
    while (i < m_lines.size() && m_lines[i].kind != Kind::Section) {
        ++i;
    }
    return i;
}

std::optional<std::string_view> ProfileText::value(std::string_view section,
                                                   std::string_view key) const {
    key = trim(key);
    size_t header = findSection(section);
    if (header == m_lines.size()) {
        return std::nullopt;
    }
    for (size_t i = header + 1, end = sectionEnd(header); i < end; ++i) {
        if (m_lines[i].kind == Kind::Key && sameName(m_lines[i].name, key)) {
            return m_lines[i].value;
        }
    }
    return std::nullopt;
}

std::vector<std::string_view> ProfileText::sections() const {
    std::vector<std::string_view> names;
    std::unordered_set<std::string> seen;
    for (const Line& line : m_lines) {
        // insert reports whether the folded name is new, so the first spelling is kept, in file
        // order.
        if (line.kind == Kind::Section && seen.insert(folded(line.name)).second) {
            names.push_back(line.name);
        }
    }
    return names;
}

std::vector<std::string_view> ProfileText::keys(std::string_view section) const {
    std::vector<std::string_view> names;
    size_t header = findSection(section);
    if (header == m_lines.size()) {
        return names;
    }
    // A set of the names met, not a search of the list: a hostile file may hold many.
    std::unordered_set<std::string> seen;
    for (size_t i = header + 1, end = sectionEnd(header); i < end; ++i) {
        if (m_lines[i].kind != Kind::Key) {
            continue;
        }
        if (seen.insert(folded(m_lines[i].name)).second) {
            names.push_back(m_lines[i].name);
        }
    }
    return names;
}

// The first line feed decides for the whole file; text without one gets a plain LF.
std::string_view ProfileText::lineBreak() const {
    size_t lf = m_bytes.find('\n');
    return lf != std::string::npos && lf > 0 && m_bytes[lf - 1] == '\r' ? "\r\n" : "\n";
}

void ProfileText::replace(size_t begin, size_t end, std::string_view text) {
    m_bytes.replace(begin, end - begin, text);
    // Offsets and line indexes taken before this call no longer hold after it.
    parse();
}

// Changes the first matching key, or adds one to the section, or adds the section at the end of
// the text. False means a name or value that would not fit on its line, and then nothing has
// changed.
bool ProfileText::setValue(std::string_view section, std::string_view key, std::string_view value) {
    section = trim(section);
    key = trim(key);
    if (!writableSection(section) || !writableKey(key) || hasLineBreak(value)) {
        return false;
    }
    size_t header = findSection(section);
    std::string entry;
    entry.append(key).append("=").append(value);
    if (header == m_lines.size()) {
        std::string added;
        // An unterminated last line has to be closed first, or the header would be joined to it.
        if (!m_bytes.empty() && m_bytes.back() != '\n') {
            added.append(lineBreak());
        }
        // A blank line keeps sections apart for whoever reads the file.
        if (!m_lines.empty() && m_lines.back().end > m_lines.back().begin) {
            added.append(lineBreak());
        }
        // Adding x=2 in section b to "[a]", LF, "k=1" first closes the k line, then leaves one
        // empty line, then writes "[b]" and "x=2", each with its break.
        added.append("[").append(section).append("]").append(lineBreak());
        added.append(entry).append(lineBreak());
        replace(m_bytes.size(), m_bytes.size(), added);
        return true;
    }

    size_t end = sectionEnd(header);
    // Starting at the header puts the entry right below it when the section has no keys.
    size_t last = header;
    for (size_t i = header + 1; i < end; ++i) {
        if (m_lines[i].kind != Kind::Key) {
            continue;
        }
        // The splice runs from just after the '=' to the end of the line, so setting "Key = old"
        // to new gives "Key =new". The line break is kept.
        if (sameName(m_lines[i].name, key)) {
            // The key keeps its spelling; only the value is new.
            replace(m_lines[i].afterEquals, m_lines[i].end, value);
            return true;
        }
        last = i;
    }
    // After the section's last key, so comments and blank lines that lead into the next
    // section stay with it.
    const Line& after = m_lines[last];
    // False only when this is the file's last line and it has no line feed. The new entry then
    // goes in after a break and is left unterminated too, as the file was.
    bool ended = m_bytes[after.next - 1] == '\n';
    std::string added;
    if (!ended) {
        added.append(lineBreak());
    }
    added.append(entry);
    if (ended) {
        added.append(lineBreak());
    }
    replace(after.next, after.next, added);
    return true;
}

void ProfileText::removeKey(std::string_view section, std::string_view key) {
    key = trim(key);
    size_t header = findSection(section);
    if (header == m_lines.size()) {
        return;
    }
    // Every duplicate goes, or the next one would take the removed key's place.
    for (size_t i = sectionEnd(header); i-- > header + 1;) {
        if (m_lines[i].kind == Kind::Key && sameName(m_lines[i].name, key)) {
            // Working from the bottom up, an erase leaves the offsets of the lines above it right,
            // so one parse after the loop is enough.
            m_bytes.erase(m_lines[i].begin, m_lines[i].next - m_lines[i].begin);
        }
    }
    parse();
}

// Removes every section of that name, each with its comments and blank lines up to the next
// header. Each pass parses again, so the header is looked up afresh.
void ProfileText::removeSection(std::string_view section) {
    for (size_t header = findSection(section); header != m_lines.size();
         header = findSection(section)) {
        size_t end = sectionEnd(header);
        // The last section has no header after it and runs to the end of the bytes.
        size_t stop = end == m_lines.size() ? m_bytes.size() : m_lines[end].begin;
        replace(m_lines[header].begin, stop, {});
    }
}

}  // namespace platform
