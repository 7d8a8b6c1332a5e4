/*
 * Gives out numbers for named clipboard formats and translates between formats and the host's type
 * names. The registry is a list in which a name's position plus kFirstRegisteredFormat is its
 * number, and both directions of lookup rest on that. For text there are two lists:
 * hostTypesForFormat says what is offered, hostTextTypes what is accepted, and offered names are
 * normalised before they are compared.
 */
#include "platform/user/detail/clipboard_formats.h"

// platform
#include "platform/user/clipboard.h"

namespace platform::user {

namespace {

// 0x10000 - 0xC000 leaves 16384 names, so the last number is 0xFFFF and still fits in a WORD.
constexpr size_t kMaxRegistered = 0x10000 - kFirstRegisteredFormat;

// Names are added at the end and never removed or moved, otherwise numbers already given out would
// change their meaning.
std::vector<std::string>& registry() {
    static std::vector<std::string> names;
    return names;
}

// Folds ASCII letters alone and ignores the locale, so the bytes of a UTF-8 character pass
// unchanged.
char foldAscii(char c) {
    return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c;
}

bool equalNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (foldAscii(a[i]) != foldAscii(b[i]))
            return false;
    return true;
}

bool isMimeNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '!' || c == '#' || c == '$' ||
           c == '&' || c == '-' || c == '^' || c == '_' || c == '.' || c == '+';
}

// "text/plain; charset=UTF-8" becomes "text/plain;charset=utf-8". Both sides of a comparison have
// to go through this.
std::string normalizedMime(const std::string& mime) {
    std::string out;
    for (char c : mime)
        if (c != ' ' && c != '\t')
            out += foldAscii(c);
    return out;
}

}  // namespace

UINT registerClipboardFormat(const char* name) {
    if (!name || !*name)
        return 0;
    std::string wanted = name;
    std::vector<std::string>& names = registry();
    // A name that differs just in case gets the number of the earlier one, and the first spelling
    // is kept. This search comes before the limit check, so known names still resolve when the
    // registry is full.
    for (size_t i = 0; i < names.size(); ++i)
        if (equalNoCase(names[i], wanted))
            return UINT(kFirstRegisteredFormat + i);
    if (names.size() >= kMaxRegistered)
        return 0;
    names.push_back(std::move(wanted));
    return UINT(kFirstRegisteredFormat + names.size() - 1);
}

std::optional<std::string> clipboardFormatName(UINT format) {
    const std::vector<std::string>& names = registry();
    if (format < kFirstRegisteredFormat || format - kFirstRegisteredFormat >= names.size())
        return std::nullopt;
    return names[format - kFirstRegisteredFormat];
}

std::vector<UINT> registeredClipboardFormats() {
    std::vector<UINT> formats;
    for (size_t i = 0; i < registry().size(); ++i)
        formats.push_back(UINT(kFirstRegisteredFormat + i));
    return formats;
}

std::string mimeTypeForFormatName(const std::string& name) {
    std::string mime = "application/x-";
    // Works byte by byte, so a character that takes two bytes in UTF-8 becomes two dashes.
    for (char c : name) {
        c = foldAscii(c);
        mime += isMimeNameChar(c) ? c : '-';
    }
    return mime;
}

std::vector<std::string> hostTypesForFormat(UINT format) {
    if (format == CF_TEXT)
        return {"UTF8_STRING", "text/plain;charset=utf-8", "STRING", "TEXT"};
    if (std::optional<std::string> name = clipboardFormatName(format))
        return {mimeTypeForFormatName(*name)};
    return {};
}

const std::vector<std::string>& hostTextTypes() {
    // TEXT leaves the encoding to its owner; it comes last and is taken as UTF-8.
    static const std::vector<std::string> types = {"UTF8_STRING", "text/plain;charset=utf-8",
                                                   "text/plain", "STRING", "TEXT"};
    return types;
}

// Returns the list's own spelling, not the one offered: "string" gives "STRING". Code that
// compares type names exactly can rely on that.
std::optional<std::string> canonicalHostTextType(const std::string& mime) {
    std::string n = normalizedMime(mime);
    for (const std::string& type : hostTextTypes())
        if (n == normalizedMime(type))
            return type;
    return std::nullopt;
}

bool isHostTextType(const std::string& mime) {
    return canonicalHostTextType(mime).has_value();
}

}  // namespace platform::user
