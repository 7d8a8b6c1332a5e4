/*
 * Splits a dropped list into lines and turns each local file URI into a path. pathsFromUriList
 * trims and filters the lines, pathOfFileUri checks scheme, host and leading slash, and
 * percentDecode resolves the escapes last. A failure comes back as an empty optional, so one bad
 * line is skipped and the others keep their order.
 */
#include "platform/driver/x11/detail/uri_list.h"

// std
#include <optional>

namespace platform::x11 {

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A control character has no business in a file name from a drop: a NUL would cut the name
// short and name another file, line breaks and escapes mislead whoever shows it.
bool isControl(unsigned char c) {
    // The parameter is unsigned so that bytes from 0x80 up, as in UTF-8 names, pass; as a signed
    // char they would be negative and compare below 0x20.
    return c < 0x20 || c == 0x7F;
}

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}

std::optional<std::string> percentDecode(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '%') {
            out += s[i];
            continue;
        }
        // An escape needs three characters: in a%2 only two remain from the percent sign on, so
        // the whole string is rejected.
        if (s.size() - i < 3)
            return std::nullopt;
        int hi = hexValue(s[i + 1]), lo = hexValue(s[i + 2]);
        if (hi < 0 || lo < 0)
            return std::nullopt;
        char c = char(hi * 16 + lo);
        // Checked again here because the raw scan in pathOfFileUri sees %0A only as three
        // printable characters.
        if (isControl(static_cast<unsigned char>(c)))
            return std::nullopt;
        out += c;
        // Decoded text is not scanned again: %2523 gives %23 and stays so.
        i += 2;
    }
    return out;
}

std::optional<std::string> pathOfFileUri(std::string_view uri, std::string_view localHost) {
    if (!equalsNoCase(uri.substr(0, 5), "file:"))
        return std::nullopt;
    for (char c : uri)
        if (isControl(static_cast<unsigned char>(c)))
            return std::nullopt;
    std::string_view rest = uri.substr(5);
    if (rest.substr(0, 2) == "//") {
        rest.remove_prefix(2);
        size_t slash = rest.find('/');
        if (slash == std::string_view::npos)
            return std::nullopt;
        std::string_view host = rest.substr(0, slash);
        bool local = host.empty() || equalsNoCase(host, "localhost") ||
                     (!localHost.empty() && equalsNoCase(host, localHost));
        if (!local)
            return std::nullopt;
        // Only the host goes; the slash stays as the start of the path.
        rest.remove_prefix(slash);
    }
    if (rest.empty() || rest.front() != '/')
        return std::nullopt;
    // A query or fragment is not part of the file's name; senders escape a literal ? or #.
    size_t end = rest.find_first_of("?#");
    if (end != std::string_view::npos)
        rest = rest.substr(0, end);
    // Decoding after the cut keeps an escaped %23 or %3F as a literal # or ? in the name.
    return percentDecode(rest);
}

}  // namespace

std::vector<std::string> pathsFromUriList(std::string_view text, std::string_view localHost) {
    std::vector<std::string> paths;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        // The CR goes first, so blanks in front of it become the line's end and are trimmed.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
        if (line.empty() || line.front() == '#')
            continue;
        if (std::optional<std::string> path = pathOfFileUri(line, localHost))
            paths.push_back(std::move(*path));
    }
    return paths;
}

}  // namespace platform::x11
