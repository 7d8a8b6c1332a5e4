/*
 * Answers the private profile calls by reading and parsing the file anew each time; nothing is
 * kept here between calls. Readers turn the name into a path, the path into bytes and the bytes
 * into a ProfileText, then convert the value or copy it, or a list of names, into the caller's
 * buffer. The writer instead passes an edit to updateProfileFile and returns its outcome. Each
 * entry point catches std::exception, so running out of memory, for example, gives a default or
 * FALSE and does not reach the caller.
 */
#include "platform/kernel/profile.h"

// platform
#include "platform/kernel/detail/profile_file.h"

// std
#include <algorithm>
#include <climits>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <vector>

namespace {

// The text of the file; empty when it is missing or unreadable, which reads as "no such key".
platform::ProfileText readText(LPCSTR szFile) {
    auto path = platform::profilePath(szFile);
    if (!path) {
        return platform::ProfileText();
    }
    auto bytes = platform::readProfileFile(*path);
    return platform::ProfileText(bytes ? std::move(*bytes) : std::string());
}

// Values are file bytes and may hold a zero byte; as C text they end there.
std::string_view asText(std::string_view s) {
    // Without a zero byte find gives npos, and the whole view comes back.
    return s.substr(0, s.find('\0'));
}

// nSize must be at least 1, because the subtraction is unsigned; GetPrivateProfileString checks
// that first. With nSize 5, "Fixedsys" is cut to "Fixe" and the terminator goes to index 4.
int copyText(std::string_view text, LPSTR szBuffer, int nSize) {
    size_t n = std::min(asText(text).size(), static_cast<size_t>(nSize) - 1);
    std::memcpy(szBuffer, text.data(), n);
    szBuffer[n] = '\0';
    return static_cast<int>(n);
}

int copyList(const std::vector<std::string_view>& names, LPSTR szBuffer, int nSize) {
    size_t size = static_cast<size_t>(nSize);
    if (size < 2) {
        szBuffer[0] = '\0';
        return 0;
    }
    // The next write position and also the count so far, separators included. It never passes size
    // - 1, so the closing zero byte always fits.
    size_t at = 0;
    for (std::string_view name : names) {
        name = asText(name);
        // An empty name would read as the end of the list.
        if (name.empty()) {
            continue;
        }
        // The 2 stands for the name's own zero byte and the closing one. Listing x and Y in 4
        // bytes: x takes at to 2, Y needs 2 + 1 + 2 = 5, so nothing of Y is copied, bytes 2 and 3
        // become zero and the result is 2.
        if (at + name.size() + 2 > size) {
            // When the names so far end one byte short of the end, the cut one is empty.
            size_t fit = at < size - 2 ? size - 2 - at : 0;
            std::memcpy(szBuffer + at, name.data(), fit);
            szBuffer[size - 2] = '\0';
            szBuffer[size - 1] = '\0';
            return nSize - 2;
        }
        std::memcpy(szBuffer + at, name.data(), name.size());
        at += name.size();
        szBuffer[at++] = '\0';
    }
    szBuffer[at] = '\0';
    // An empty list ends in two zero bytes too; size is at least 2 here.
    if (at == 0) {
        szBuffer[1] = '\0';
    }
    return static_cast<int>(at);
}

UINT parseInt(std::string_view s) {
    bool negative = false;
    size_t i = 0;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) {
        negative = s[i++] == '-';
    }
    long long n = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        // Further digits are passed over once n is beyond int, so n stays at or below 21474836489
        // and cannot overflow. 99999999999 stops at 9999999999 and is then held at INT_MAX.
        if (n <= static_cast<long long>(INT_MAX) + 1) {
            n = n * 10 + (s[i] - '0');
        }
    }
    n = negative ? -n : n;
    n = std::max<long long>(INT_MIN, std::min<long long>(INT_MAX, n));
    return static_cast<UINT>(static_cast<int>(n));
}

}  // namespace

UINT GetPrivateProfileInt(LPCSTR szSection, LPCSTR szKey, int nDefault, LPCSTR szFile) {
    if (!szSection || !szKey) {
        return static_cast<UINT>(nDefault);
    }
    try {
        platform::ProfileText text = readText(szFile);
        auto value = text.value(szSection, szKey);
        // A key that is present but empty gives 0; nDefault is for a key that was not found.
        return value ? parseInt(asText(*value)) : static_cast<UINT>(nDefault);
    } catch (const std::exception&) {
        return static_cast<UINT>(nDefault);
    }
}

int GetPrivateProfileString(LPCSTR szSection, LPCSTR szKey, LPCSTR szDefault, LPSTR szBuffer,
                            int nSize, LPCSTR szFile) {
    if (!szBuffer || nSize < 1) {
        return 0;
    }
    std::string_view fallback = szDefault ? szDefault : "";
    try {
        platform::ProfileText text = readText(szFile);
        // Tested before szKey, so two null names list the sections.
        if (!szSection) {
            return copyList(text.sections(), szBuffer, nSize);
        }
        if (!szKey) {
            return copyList(text.keys(szSection), szBuffer, nSize);
        }
        return copyText(text.value(szSection, szKey).value_or(fallback), szBuffer, nSize);
    } catch (const std::exception&) {
        return copyText(szKey ? fallback : std::string_view(), szBuffer, nSize);
    }
}

BOOL WritePrivateProfileString(LPCSTR szSection, LPCSTR szKey, LPCSTR szValue, LPCSTR szFile) {
    if (!szSection) {
        return FALSE;
    }
    try {
        auto path = platform::profilePath(szFile);
        if (!path) {
            return FALSE;
        }
        bool removing = !szKey || !szValue;
        // There is nothing to remove, and returning before updateProfileFile keeps a removal from
        // creating the file.
        if (removing && !platform::profileFileExists(*path)) {
            return TRUE;
        }
        // A name with a slash is a path used as given; a bare name belongs to the settings
        // directory, which a write may create.
        bool inSettings = std::strchr(szFile, '/') == nullptr;
        // False comes from a refused setValue alone: a removal that finds nothing still counts as
        // success.
        bool ok = platform::updateProfileFile(*path, inSettings, [&](platform::ProfileText& text) {
            if (!szKey) {
                text.removeSection(szSection);
            } else if (!szValue) {
                text.removeKey(szSection, szKey);
            } else {
                return text.setValue(szSection, szKey, szValue);
            }
            return true;
        });
        return ok ? TRUE : FALSE;
    } catch (const std::exception&) {
        return FALSE;
    }
}
