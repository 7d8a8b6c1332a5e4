// The profile reader against arbitrary file bytes: every value it finds must come back through
// the public calls, bounded and terminated, and every edit must change only what it names.

// platform
#include "platform/kernel/detail/profile_text.h"
#include "platform/kernel/profile.h"

// std
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

// test
#include <fuzzer/FuzzedDataProvider.h>
#include "fuzz/memory_profile_store.h"

namespace {

constexpr const char* kIni = "FUZZ.INI";

// The reader's rules for blanks and names, written out again independently.
std::string trim(std::string_view s) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!s.empty() && blank(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && blank(s.back())) {
        s.remove_suffix(1);
    }
    return std::string(s);
}

std::string normal(std::string_view s) {
    std::string out = trim(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c + 32);
        }
    }
    return out;
}

// The leading number, held within int, worked out on its digits as text.
int expectedInt(std::string_view s) {
    s = s.substr(0, s.find('\0'));
    bool negative = !s.empty() && s[0] == '-';
    if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
        s.remove_prefix(1);
    }
    s = s.substr(0, s.find_first_not_of("0123456789"));
    s.remove_prefix(std::min(s.size(), s.find_first_not_of('0')));
    if (s.size() > 10) {
        return negative ? INT_MIN : INT_MAX;
    }
    long long n = s.empty() ? 0 : std::stoll(std::string(s));
    n = negative ? -n : n;
    return static_cast<int>(std::clamp<long long>(n, INT_MIN, INT_MAX));
}

using Values = std::map<std::pair<std::string, std::string>, std::string>;

Values allValues(const platform::ProfileText& text) {
    Values values;
    for (std::string_view section : text.sections()) {
        for (std::string_view key : text.keys(section)) {
            auto value = text.value(section, key);
            if (!value) {
                std::abort();  // a listed key must be found
            }
            if (!value->empty() && (trim(*value).size() != value->size() ||
                                    value->find('\n') != std::string_view::npos)) {
                std::abort();  // values lose their blanks and never span lines
            }
            values[{normal(section), normal(key)}] = std::string(*value);
        }
    }
    return values;
}

// Every pair outside the touched section (and key, when there is one) reads as before.
void checkOthersKept(const Values& before, const platform::ProfileText& after,
                     const std::string& section, const std::string* key) {
    for (const auto& [names, value] : before) {
        bool touched = names.first == section && (!key || names.second == *key);
        if (touched) {
            continue;
        }
        auto now = after.value(names.first, names.second);
        if (!now || *now != value) {
            std::abort();
        }
    }
}

void checkEdits(const std::string& content, const std::string& section, const std::string& key,
                const std::string& value) {
    const platform::ProfileText original(content);
    const Values before = allValues(original);
    const std::string s = normal(section);
    const std::string k = normal(key);

    platform::ProfileText set = original;
    if (set.setValue(section, key, value)) {
        auto now = set.value(section, key);
        if (!now || *now != trim(value)) {
            std::abort();
        }
        checkOthersKept(before, set, s, &k);
    } else if (set.bytes() != content) {
        std::abort();
    }

    platform::ProfileText removedKey = original;
    removedKey.removeKey(section, key);
    if (removedKey.value(section, key)) {
        std::abort();
    }
    checkOthersKept(before, removedKey, s, &k);

    platform::ProfileText removedSection = original;
    removedSection.removeSection(section);
    if (!removedSection.keys(section).empty()) {
        std::abort();
    }
    checkOthersKept(before, removedSection, s, nullptr);
}

// The files live in memory; the calls still find them through the settings directory.
constexpr const char* kConfigHome = "/profile-fuzz";
constexpr const char* kPath = "/profile-fuzz/byteloom/FUZZ.INI";

MemoryProfileStore& store() {
    static MemoryProfileStore* files = [] {
        setenv("XDG_CONFIG_HOME", kConfigHome, 1);
        return new MemoryProfileStore;
    }();
    return *files;
}

// A write through the public call leaves exactly the bytes the edit gives, or, refused, the
// file as it was.
void checkWrite(const std::string& content, const char* section, const char* key,
                const char* value) {
    store().m_files[kPath] = content;
    platform::ProfileText expected(content);
    bool accepted = true;
    if (!key) {
        expected.removeSection(section);
    } else if (!value) {
        expected.removeKey(section, key);
    } else {
        accepted = expected.setValue(section, key, value);
    }
    const bool ok = WritePrivateProfileString(section, key, value, kIni);
    if (store().m_files.size() != 1 || ok != accepted ||
        store().m_files[kPath] != (ok ? expected.bytes() : content)) {
        std::abort();
    }
}

void checkCalls(const std::string& content, const std::string& section, const std::string& key,
                const std::string& value, int size) {
    platform::ProfileText model(content);
    store().m_files = {{kPath, content}};

    std::vector<char> buf(static_cast<size_t>(size) + 1);
    for (const char* k : {key.c_str(), static_cast<const char*>(nullptr)}) {
        buf.assign(buf.size(), 'Z');
        int n = GetPrivateProfileString(section.c_str(), k, "default", buf.data(), size, kIni);
        if (size == 0) {
            if (n != 0 || buf[0] != 'Z') {
                std::abort();
            }
            continue;
        }
        if (n < 0 || n >= size || buf[static_cast<size_t>(n)] != '\0' ||
            buf[static_cast<size_t>(size)] != 'Z') {
            std::abort();
        }
        if (k) {
            auto value = model.value(section, key);
            std::string expected(value ? *value : std::string_view("default"));
            expected = expected.substr(0, expected.find('\0'));
            expected = expected.substr(0, static_cast<size_t>(size - 1));
            if (std::string(buf.data(), static_cast<size_t>(n)) != expected) {
                std::abort();
            }
        } else if (size >= 2) {
            // A list ends in two zero bytes: the last name's and the list's.
            size_t at = static_cast<size_t>(n);
            bool ended = (at > 0 && buf[at - 1] == '\0') || (n + 1 < size && buf[at + 1] == '\0');
            if (!ended) {
                std::abort();
            }
        }
    }
    auto number = model.value(section, key);
    if (static_cast<int>(GetPrivateProfileInt(section.c_str(), key.c_str(), 7, kIni)) !=
        (number ? expectedInt(*number) : 7)) {
        std::abort();
    }

    checkWrite(content, section.c_str(), key.c_str(), value.c_str());
    checkWrite(content, section.c_str(), key.c_str(), nullptr);
    checkWrite(content, section.c_str(), nullptr, nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    std::string section = in.ConsumeRandomLengthString(16);
    std::string key = in.ConsumeRandomLengthString(16);
    std::string value = in.ConsumeRandomLengthString(32);
    int bufferSize = in.ConsumeIntegralInRange<int>(0, 48);
    std::string content = in.ConsumeRemainingBytesAsString();
    checkEdits(content, section, key, value);
    // C strings end at a zero byte; the public calls see the names up to there.
    section = section.substr(0, section.find('\0'));
    key = key.substr(0, key.find('\0'));
    value = value.substr(0, value.find('\0'));
    checkCalls(content, section, key, value, bufferSize);
    return 0;
}
